#include "reports/gui/PrintPages.h"

#include "platform/gui/Window.h"

namespace vantrel::reports::gui {

namespace {

using namespace vantrel::gui;

WindowSpec printPagesLayout()
{
    WindowSpec layout;
    layout.label = QStringLiteral("PRINTPAGES");
    layout.caption = QStringLiteral("Choose Pages to Print");
    layout.width = 150;
    layout.height = 130;
    layout.font = font(QStringLiteral("MS Sans Serif"), 8);
    layout.icon = QStringLiteral("dareveda.ico");
    layout.controls = {
        Control::text({}, 15, 10, kAuto, kAuto, QStringLiteral("Choose Print Range"))
            .withFont(font(QStringLiteral("MS Sans Serif"), 14, true, kNavy)),
        Control::optionGroup(QStringLiteral("?PRINTRANGE"), 15, 30, 120, 72, QStringLiteral("Print Range"))
            .withBox(),
        Control::option(QStringLiteral("?ALLPAGES"), QStringLiteral("?PRINTRANGE"), 20, 42, 50, 12,
                        QStringLiteral("All Pages")),
        Control::option(QStringLiteral("?RANGE"), QStringLiteral("?PRINTRANGE"), 20, 66, 50, 12,
                        QStringLiteral("Range")),
        Control::entry(QStringLiteral("?FROMPAGE"), 80, 66, 40, 12, Picture::number(6)),
        Control::entry(QStringLiteral("?TOPAGE"), 80, 84, 40, 12, Picture::number(6)),
        Control::button(QStringLiteral("?OK"), 38, 110, 35, 14, QStringLiteral("Print")).defaultButton(),
        Control::button(QStringLiteral("?CANCEL"), 78, 110, 35, 14, QStringLiteral("Cancel")),
    };
    return layout;
}

} // namespace

void PRINTPAGES(ReportSession &session, QWidget *parent)
{
    std::uint8_t ALLPAGES = 1;
    std::int32_t FROMPAGE = 0;
    std::int32_t TOPAGE = 0;
    Window window(printPagesLayout(), parent);
    window.bind(QStringLiteral("?FROMPAGE"), bindNumber(FROMPAGE));
    window.bind(QStringLiteral("?TOPAGE"), bindNumber(TOPAGE));
    session.PRINTOK = 0; // closing the dialog any other way than by Print cancels

    auto chooseAll = [&](bool all) {
        ALLPAGES = all ? 1 : 0;
        window.setDisabled(QStringLiteral("?FROMPAGE"), all);
        window.setDisabled(QStringLiteral("?TOPAGE"), all);
    };
    window.setProcedure([&](const Event &event) {
        const bool selected = event.kind == EventKind::Selected || event.kind == EventKind::Accepted;
        if (selected && event.control == QLatin1String("?ALLPAGES")) {
            chooseAll(true);
        } else if (selected && event.control == QLatin1String("?RANGE")) {
            chooseAll(false);
        } else if (event.kind == EventKind::Accepted && event.control == QLatin1String("?PRINTRANGE")) {
            chooseAll(window.selectedOption(QStringLiteral("?PRINTRANGE")) != 2);
        } else if (event.kind == EventKind::Accepted && event.control == QLatin1String("?OK")) {
            window.update(QStringLiteral("?FROMPAGE"));
            window.update(QStringLiteral("?TOPAGE"));
            session.PRINTOK = 1;
            session.PRINTPROPFROM = ALLPAGES == 1 ? -1 : FROMPAGE;
            session.PRINTPROPTO = ALLPAGES == 1 ? -1 : TOPAGE;
            window.post(EventKind::CloseWindow);
        } else if (event.kind == EventKind::Accepted && event.control == QLatin1String("?CANCEL")) {
            session.PRINTOK = 0;
            window.post(EventKind::CloseWindow);
        }
    });
    window.selectOption(QStringLiteral("?PRINTRANGE"), 1);
    chooseAll(true);
    window.display();
    window.open();
    window.focus(QStringLiteral("?ALLPAGES"));
    window.run();
}

} // namespace vantrel::reports::gui
