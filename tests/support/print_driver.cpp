#include "reports/gui/PrintStoredPages.h"
#include "reports/gui/ReportPreview.h"
#include "support/SyntheticPages.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

// Prints made-up kept pages ("Page 1" ... "Page N") the way a report run does, for the tests
// that check what reaches the print system:
//   vantrel_print_driver [--preview] [--title NAME] PAGES
// With --preview the pages are shown first and printed only when Print is chosen; --title
// names the print job.
// Exit status 0 when the pages were printed, 1 when nothing was, 2 for a wrong command line.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool preview = arguments.removeAll(QStringLiteral("--preview")) > 0;
    QString title = QStringLiteral("Vantrel report");
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--title"));
        at >= 0 && at + 1 < arguments.size()) {
        title = arguments.at(at + 1);
        arguments.remove(at, 2);
    }
    bool ok = false;
    const int count = arguments.size() == 1 ? arguments.first().toInt(&ok) : 0;
    if (!ok || count < 0) {
        std::fputs("usage: vantrel_print_driver [--preview] [--title NAME] PAGES\n", stderr);
        return 2;
    }
    auto pages = vantrel::testing::syntheticPages(count);
    if (preview && !vantrel::reports::gui::REPORTPREVIEW(*pages))
        return 1;
    return vantrel::reports::gui::printStoredPages(*pages, title) ? 0 : 1;
}
