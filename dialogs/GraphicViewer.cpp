#include "dialogs/GraphicViewer.h"

#include "platform/gui/Window.h"

#include <algorithm>

namespace vantrel {

using namespace gui;

ViewerLayout viewerLayout(const QSize &picture)
{
    const int width = std::max(picture.isValid() ? picture.width() : 0, 100);
    const int height = std::max(picture.isValid() ? picture.height() : 0, 60);
    // Half a dialog unit of an odd width is dropped: the button sits at most half a unit left.
    return {width, height + 30, width / 2 - 15, height + 8};
}

void VIEWGRAPHIC(const QString &pictureFile, QWidget *parent)
{
    WindowSpec windowLayout;
    windowLayout.label = "P1$GRAPHIC";
    windowLayout.caption = "Display Graphic";
    windowLayout.font = font("MS Sans Serif", 8);
    windowLayout.icon = "dareveda.ico";
    windowLayout.controls = {
        Control::image("?IMAGE", 0, 0, kAuto, kAuto, {}),
        Control::button("?OK", 0, 0, kAuto, kAuto, "OK").defaultButton(),
    };

    Window window(windowLayout, parent);
    window.setIcon(QStringLiteral("dareveda.ico"));
    // Only a file the entry names is read: a blank path shows nothing, not a built-in picture.
    if (!pictureFile.trimmed().isEmpty())
        window.setPicture(QStringLiteral("?IMAGE"), pictureFile.trimmed());
    const ViewerLayout at = viewerLayout(window.pictureSize(QStringLiteral("?IMAGE")));
    window.setClientSize(at.width, at.height);
    window.setPosition(QStringLiteral("?OK"), at.okX, at.okY);
    window.setProcedure([&window](const Event &event) {
        if (event.kind == EventKind::Accepted && event.control == QLatin1String("?OK"))
            window.post(EventKind::CloseWindow);
    });
    window.open();
    window.focus(QStringLiteral("?OK"));
    window.run();
}

} // namespace vantrel
