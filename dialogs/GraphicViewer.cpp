#include "dialogs/GraphicViewer.h"

#include "dialogs/GraphicViewerControls.h"
#include "platform/gui/PictureLoader.h"
#include "platform/gui/Window.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace vantrel {

using namespace gui;

namespace {

constexpr int kButtonRow = 30; // below the picture: the OK button and its margins

// The most of the screen the viewer's client area may take, in dialog units: the working area
// (without panels) less the frame a window manager puts around the window, as measured on the
// window that opens the viewer.
QSize availableUnits(const Window &window, QWidget *parent)
{
    QWidget *opener = parent ? parent->window() : nullptr;
    QScreen *screen = opener ? opener->screen() : QApplication::primaryScreen();
    if (!screen)
        return {};
    QSize frame;
    if (opener && opener->isVisible())
        frame = opener->frameGeometry().size() - opener->geometry().size();
    const QSize pixels = screen->availableGeometry().size() - frame.expandedTo(QSize(0, 0));
    return window.units().toUnits(pixels);
}

// Keeps the whole window, frame and all, on the screen's working area.
void keepOnScreen(Window &window)
{
    QScreen *screen = window.screen() ? window.screen() : QApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    const QPoint to(
        std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())),
        std::clamp(frame.y(), area.top(),
                   std::max(area.top(), area.bottom() + 1 - frame.height())));
    if (to != frame.topLeft())
        window.move(window.pos() + (to - frame.topLeft()));
}

} // namespace

ViewerLayout viewerLayout(const QSize &picture, const QSize &available, int scrollBar)
{
    const int width = std::max(picture.isValid() ? picture.width() : 0, 100);
    const int height = std::max(picture.isValid() ? picture.height() : 0, 60);
    ViewerLayout at;
    int shownWidth = width, shownHeight = height;
    if (available.isValid()) {
        const int mostWidth = std::max(available.width(), 100);
        const int mostHeight = std::max(available.height() - kButtonRow, 60);
        at.scrollsAcross = width > mostWidth;
        at.scrollsDown = height > mostHeight;
        // A scroll bar one way takes room the other way, which may then scroll too.
        if (at.scrollsAcross && !at.scrollsDown)
            at.scrollsDown = height + scrollBar > mostHeight;
        if (at.scrollsDown && !at.scrollsAcross)
            at.scrollsAcross = width + scrollBar > mostWidth;
        shownWidth = at.scrollsAcross ? mostWidth : width + (at.scrollsDown ? scrollBar : 0);
        shownHeight = at.scrollsDown ? mostHeight : height + (at.scrollsAcross ? scrollBar : 0);
    }
    // Half a dialog unit of an odd width is dropped: the button sits at most half a unit left.
    at.width = shownWidth;
    at.height = shownHeight + kButtonRow;
    at.okX = shownWidth / 2 - 15;
    at.okY = shownHeight + 8;
    return at;
}

void VIEWGRAPHIC(const QString &pictureFile, QWidget *parent)
{
    WindowSpec windowLayout;
    windowLayout.label = "P1$GRAPHIC";
    windowLayout.caption = "Display Graphic";
    windowLayout.font = font("MS Sans Serif", 8);
    windowLayout.icon = "dareveda.ico";
    windowLayout.controls = {
        Control::image(graphicviewer::Image, 0, 0, kAuto, kAuto, {}),
        Control::button(graphicviewer::Ok, 0, 0, kAuto, kAuto, "OK").defaultButton(),
    };

    Window window(windowLayout, parent);
    window.setIcon(QStringLiteral("dareveda.ico"));

    // The picture at its natural size inside a view that scrolls when the screen is smaller.
    QWidget *image = window.control(graphicviewer::Image);
    auto *view = new QScrollArea(image->parentWidget());
    view->setObjectName(QStringLiteral("pictureView"));
    view->setFrameShape(QFrame::NoFrame);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setWidget(image);
    view->lower();

    const QSize available = availableUnits(window, parent);
    const int scrollBar = window.units().toUnitsX(window.style()->pixelMetric(
                              QStyle::PM_ScrollBarExtent, nullptr, view)) +
                          1;
    const auto layOut = [&window, view, image, available, scrollBar] {
        // Whole pixels, which the picture's size in dialog units may round away.
        if (auto *label = qobject_cast<QLabel *>(image); label && !label->pixmap().isNull())
            label->resize(label->pixmap().deviceIndependentSize().toSize());
        const ViewerLayout at =
            viewerLayout(window.pictureSize(graphicviewer::Image), available, scrollBar);
        window.setClientSize(at.width, at.height);
        window.setPosition(graphicviewer::Ok, at.okX, at.okY);
        const gui::DialogUnits &units = window.units();
        view->setGeometry(0, 0, units.toPixelsX(at.width), units.toPixelsY(at.height - kButtonRow));
        view->setHorizontalScrollBarPolicy(at.scrollsAcross ? Qt::ScrollBarAlwaysOn
                                                            : Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(at.scrollsDown ? Qt::ScrollBarAlwaysOn
                                                        : Qt::ScrollBarAlwaysOff);
        if (window.isVisible())
            keepOnScreen(window);
    };

    // Only a file the entry names is read: a blank path shows nothing, not a built-in picture.
    // It is decoded off the window's thread; one not ready after a moment fills the window
    // once it is.
    const QString file = pictureFile.trimmed();
    PictureDecoder &decoder = PictureDecoder::instance();
    if (!file.isEmpty()) {
        if (decoder.request(file, {}))
            window.setPicture(graphicviewer::Image, file);
        else
            QObject::connect(&decoder, &PictureDecoder::decoded, &window,
                             [&window, &layOut, file](const QString &path, const QSize &centre) {
                                 if (path != file || centre.isValid())
                                     return;
                                 window.setPicture(graphicviewer::Image, file);
                                 layOut();
                             });
    }
    layOut();
    window.setProcedure([&window](const Event &event) {
        if (event.kind == EventKind::Accepted && event.control == graphicviewer::Ok)
            window.post(EventKind::CloseWindow);
    });
    window.open();
    keepOnScreen(window);
    window.focus(graphicviewer::Ok);
    window.run();
    if (!file.isEmpty())
        decoder.forget(file, {});
}

} // namespace vantrel
