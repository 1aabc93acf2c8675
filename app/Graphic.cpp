// The entry's picture: the thumbnail in the picture box beside the list.

#include "app/MainWindow.h"
#include "data/Cp1252.h"

namespace vantrel {

void MainWindow::refreshThumbnail()
{
    const QString box = QStringLiteral("?IMAGE");
    const QRect at = m_window->position(box);
    IWIDTH = 60;
    IHEIGHT = 80;
    m_window->setPosition(box, at.x(), at.y(), IWIDTH, IHEIGHT);
    const QString file = cp1252::toQString(MOV.text(Field::GRAPHICFILE));
    m_window->setPicture(box, file.isEmpty() ? QStringLiteral("noimage.gif") : file);
    // Loading gives the box the picture's own size; a larger picture is cut to 80 x 100.
    const QRect loaded = m_window->position(box);
    IWIDTH = std::min(loaded.width(), 80);
    IHEIGHT = std::min(loaded.height(), 100);
    m_window->setPosition(box, at.x(), at.y(), IWIDTH, IHEIGHT);
}

// Choosing a picture file and the full-size viewer arrive with the picture viewer.
void MainWindow::pickGraphic() {}

void MainWindow::viewGraphic() {}

} // namespace vantrel
