#include "reports/gui/ReportPreview.h"

#include "reports/PagePainter.h"

#include <QAction>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QToolBar>

namespace vantrel::reports::gui {

bool REPORTPREVIEW(const StoredPages &pages, QWidget *parent)
{
    QMainWindow window(parent);
    window.setWindowTitle(QStringLiteral("Report Preview"));
    window.setWindowModality(Qt::ApplicationModal);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    bool printChosen = false;
    QEventLoop loop;

    auto *print = new QAction(QStringLiteral("&Print"), &window);
    print->setObjectName(QStringLiteral("?PRINT"));
    auto *exit = new QAction(QStringLiteral("E&xit"), &window);
    exit->setObjectName(QStringLiteral("?EXIT"));
    QObject::connect(print, &QAction::triggered, &window, [&] {
        printChosen = true;
        window.close();
    });
    QObject::connect(exit, &QAction::triggered, &window, &QWidget::close);
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(print);
    file->addSeparator();
    file->addAction(exit);
    QToolBar *tools = window.addToolBar(QStringLiteral("Preview"));
    tools->addAction(print);
    tools->addAction(exit);

    auto *label = new QLabel;
    if (!pages.isEmpty()) {
        QImage image(850, 1100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        drawPage(painter, pages.page(0), pages.pageSizeThou(), QRectF(0, 0, 850, 1100));
        painter.end();
        label->setPixmap(QPixmap::fromImage(image));
    }
    auto *scroll = new QScrollArea;
    scroll->setWidget(label);
    window.setCentralWidget(scroll);

    window.show();
    while (window.isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return printChosen;
}

} // namespace vantrel::reports::gui
