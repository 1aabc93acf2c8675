#include "dialogs/AboutBox.h"

#include "dialogs/AboutBoxControls.h"
#include "platform/gui/Window.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/WebLinks.h"

#include <QUrl>

namespace vantrel {

using namespace gui;

namespace {

// The maker's address as the button shows it: the host and path, without the scheme.
QString makerSiteText()
{
    const QUrl url(webLinkAddress(WebLink::MakerPage));
    QString text = url.host() + url.path();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

} // namespace

void ABOUTKESTRUM(QWidget *parent)
{
    WindowSpec windowLayout;
    windowLayout.label = "P1$ABOUT";
    windowLayout.caption = "About Vantrel";
    windowLayout.width = 240;
    windowLayout.height = 160;
    windowLayout.font = font("MS Sans Serif", 8);
    windowLayout.icon = "dareveda.ico";

    const FontSpec bold = font("MS Sans Serif", 8, true);
    windowLayout.controls = {
        Control::panel({}, 5, 5, 230, 132, Bevel::Sunken).fill(kWhite),
        Control::text(aboutbox::Version, 40, 12, kAuto, kAuto, "Vantrel v5.1")
            .withFont(font("Ariel", 14, true, kNavy))
            .fill(kWhite),
        Control::image({}, 15, 35, kAuto, kAuto, "brimwell.gif"),
        Control::text(aboutbox::WrittenBy, 129, 48, kAuto, kAuto, "Written by:")
            .withFont(bold)
            .fill(kWhite),
        Control::text({}, 129, 60, kAuto, kAuto, "Brimwell Software").withFont(bold).fill(kWhite),
        Control::button(aboutbox::Link, 53, 110, 150, kAuto, makerSiteText())
            .withFont(font("MS Sans Serif", 12, true, kRed))
            .noTabStop(),
        // The line reaches below the white panel: a white ground of its own would cover
        // the panel's edge, and on the panel it shows white anyway.
        Control::text({}, 58, 133, kAuto, kAuto, kCopyright).withFont(bold),
        Control::button(aboutbox::Ok, 105, 142, kAuto, kAuto, "OK").defaultButton(),
    };

    Window window(windowLayout, parent);
    window.setProcedure([&window](const Event &event) {
        window.setIcon(QStringLiteral("dareveda.ico"));
        if (event.kind != EventKind::Accepted)
            return;
        if (event.control == aboutbox::Link)
            openWebLink(WebLink::MakerPage);
        else if (event.control == aboutbox::Ok)
            window.post(EventKind::CloseWindow);
    });
    window.open();
    window.focus(aboutbox::Ok);
    window.run();
}

} // namespace vantrel
