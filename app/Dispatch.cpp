#include "app/MainLayout.h"
#include "app/MainWindow.h"
#include "data/gui/CsvConversionWindows.h"
#include "data/gui/CustomNames.h"
#include "data/gui/SpreadsheetWindows.h"
#include "dialogs/AboutBox.h"
#include "dialogs/NotesPages.h"
#include "dialogs/Notices.h"
#include "labels/LabelLayouts.h"
#include "labels/gui/LabelPrinting.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/WebLinks.h"
#include "reports/Printouts.h"
#include "reports/gui/CustomOptions.h"
#include "reports/gui/ReportProcedure.h"

#include <QHash>

namespace vantrel {

struct MainWindow::Command {
    const char *control;
    gui::EventKind kind;
    void (MainWindow::*handler)();
};

// Every command of the window. A command whose window is still to come is listed
// with no handler: its item is there, greyed.
const std::vector<MainWindow::Command> &MainWindow::commands()
{
    using K = gui::EventKind;
    using M = MainWindow;
    static const std::vector<Command> table = {
        {"?FILENEW", K::Accepted, &M::fileNew},
        {"?FILEOPEN", K::Accepted, &M::fileOpen},
        {"?FILESAVEAS", K::Accepted, &M::fileSaveAs},
        {"?CONVERTTOCSV", K::Accepted, &M::convertToCsv},
        {"?CONVERTFROMCSV", K::Accepted, &M::convertFromCsv},
        {"?EXPORTSPREADSHEET", K::Accepted, &M::exportSpreadsheet},
        {"?IMPORTSPREADSHEET", K::Accepted, &M::importSpreadsheet},
        {"?FILEEXIT", K::Accepted, &M::fileExit},
        {"?KESTRUMNEW", K::Accepted, &M::addEntry},
        {"?NEW", K::Accepted, &M::addEntry},
        {"?KESTRUMDUPLICATE", K::Accepted, &M::duplicateEntry},
        {"?DUPLICATE", K::Accepted, &M::duplicateEntry},
        // The Delete, Save, Undo, Find and Add Graphic buttons give these menu items' commands.
        {"?KESTRUMDELETE", K::Accepted, &M::deleteEntry},
        {"?KESTRUMSAVE", K::Accepted, &M::saveEntry},
        {"?KESTRUMUNDO", K::Accepted, &M::undo},
        {"?KESTRUMFIND", K::Accepted, &M::find},
        {"?GRAPHICVIEW", K::Accepted, &M::viewGraphic},
        {"?IMAGEBUTTON", K::Accepted, &M::viewGraphicOnly},
        {"?GRAPHICNEW", K::Accepted, &M::pickGraphic},
        // Labels and reports: each prints, then the collection is reloaded.
        {"?DISKETTE51961", K::Accepted, nullptr},
        {"?DISKETTE51962", K::Accepted, nullptr},
        {"?DISKETTE51963", K::Accepted, nullptr},
        {"?AVERY5160", K::Accepted, nullptr},
        {"?BUSINESSCARDS5371", K::Accepted, nullptr},
        {"?NOTECARD5315", K::Accepted, nullptr},
        {"?RETURNADDRESS5167", K::Accepted, nullptr},
        {"?FILEFOLDER5066", K::Accepted, nullptr},
        {"?CUSTOMREPORT", K::Accepted, &M::customReport},
        {"?PRINTTITLELIST", K::Accepted, nullptr},
        {"?TITLEREPORT", K::Accepted, nullptr},
        {"?TITLEREVIEWREPORT", K::Accepted, nullptr},
        {"?JUSTTITLEREPORT", K::Accepted, nullptr},
        {"?JUSTARTISTREPORT", K::Accepted, nullptr},
        {"?JUSTCATEGORYREPORT", K::Accepted, nullptr},
        {"?JUSTRATINGREPORT", K::Accepted, nullptr},
        {"?JUSTLOCATIONREPORT", K::Accepted, nullptr},
        {"?JUSTDATEREPORT", K::Accepted, nullptr},
        {"?JUSTMEDIAREPORT", K::Accepted, nullptr},
        {"?JUSTLABELREPORT", K::Accepted, nullptr},
        {"?JUSTCUSTOM1REPORT", K::Accepted, nullptr},
        {"?JUSTCUSTOM2REPORT", K::Accepted, nullptr},
        {"?JUSTLENTTOREPORT", K::Accepted, nullptr},
        {"?JUSTLENTDATEREPORT", K::Accepted, nullptr},
        {"?JUSTVALUEREPORT", K::Accepted, nullptr},
        {"?CUSTOMFIELDS", K::Accepted, &M::customFields},
        {"?VANTREL", K::Accepted, &M::openProductPage},
        {"?BRIMWELLSOFTWARE", K::Accepted, &M::openMakerPage},
        {"?HELPABOUT", K::Accepted, &M::about},
        {"?HELPCONTENTS", K::Accepted, &M::helpContents},
        {"?HELPSEARCH", K::Accepted, &M::helpSearch},
        {"?SHEET", K::NewSelection, &M::tabChange},
        {"?LETTER", K::Accepted, &M::letterJump},
        {"?KESTRUMLIST", K::NewSelection, &M::rowChange},
        {"?LISTBYSTARS", K::Accepted, &M::sortChange},
        {"?COMMENT", K::Accepted, &M::notesPage},
        {"?SONGSWINDOW", K::Accepted, &M::systemPage},
    };
    return table;
}

void MainWindow::dispatch(const gui::Event &event)
{
    using K = gui::EventKind;
    static const QHash<QString, const Command *> accepted = [] {
        QHash<QString, const Command *> byName;
        for (const Command &command : commands())
            byName.insert(QString::fromLatin1(command.control) + QLatin1Char('/') +
                              QString::number(static_cast<int>(command.kind)),
                          &command);
        return byName;
    }();

    switch (event.kind) {
    case K::CloseWindow:
        // Closing the window ends the run like Exit.
        if (!confirmUnsavedEntry()) {
            m_window->keepOpen();
            return;
        }
        m_exitRequested = true;
        return;
    case K::AlertKey:
        if (event.control == QStringLiteral("?KESTRUMLIST")) {
            // The key gives the menu item's command, and only while the item offers it.
            const QString item = event.key == Qt::Key_Insert   ? QStringLiteral("?KESTRUMNEW")
                                 : event.key == Qt::Key_Delete ? QStringLiteral("?KESTRUMDELETE")
                                                               : QString();
            if (!item.isEmpty() && !m_window->isDisabled(item))
                m_window->post(K::Accepted, item);
        }
        return;
    case K::Accepted:
        // File > Open Recent: the key says which of its items was chosen.
        if (event.control == QStringLiteral("?FILERECENT")) {
            openRecent(event.key);
            return;
        }
        break;
    case K::Selected:
        for (const FormField &f : formFields())
            if (event.control == fieldUseName(f.field)) {
                startEditing();
                return;
            }
        return;
    case K::Rejected:
        // A form field keeps the text it refused (the collection knows it): it says why.
        noticeRefusedTyping();
        return;
    default:
        break;
    }

    // The listings, the short reports and the labels: each menu item runs the printout of its
    // name.
    if (event.kind == K::Accepted) {
        if (const reports::ReportMember *report = reports::printoutOfMenuItem(event.control)) {
            printReport(*report);
            return;
        }
        if (const labels::LabelLayout *label = labels::labelLayoutOfMenuItem(event.control)) {
            printLabels(*label);
            return;
        }
    }

    const Command *command = accepted.value(
        event.control + QLatin1Char('/') + QString::number(static_cast<int>(event.kind)), nullptr);
    if (command && command->handler)
        (this->*command->handler)();
}

// A menu item with nothing to run yet is greyed rather than silent when chosen.
void MainWindow::disableCommandsToCome()
{
    for (const Command &command : commands()) {
        const QString control = QString::fromLatin1(command.control);
        if (!command.handler && !reports::printoutOfMenuItem(control) &&
            !labels::labelLayoutOfMenuItem(control))
            m_window->setDisabled(control, true);
    }
}

// ---------------------------------------------------------------------------
// Small handlers

void MainWindow::notesPage()
{
    if (m_collection.lists().allRows().empty()) {
        PRESSADD(m_window.get());
        return;
    }
    COMMENTWINDOW(m_collection.formBuffer(), m_window.get());
    leaveShownEntry(LeaveFor::SameEntry);
}

void MainWindow::systemPage()
{
    if (m_collection.lists().allRows().empty()) {
        PRESSADD(m_window.get());
        return;
    }
    SONGSWINDOW(m_collection.formBuffer(), m_window.get());
    leaveShownEntry(LeaveFor::SameEntry);
}

void MainWindow::printReport(const reports::ReportMember &member)
{
    // The run reads through a cursor of its own: an entry being edited needs no question,
    // and what was typed comes back after the reload.
    const FormEdits edits = formEdits();
    reports::gui::runReport(m_reportSession, member, m_window.get());
    reloadAfterPrintout(edits);
}

void MainWindow::customReport()
{
    BUILDTEMPFIELDQUEUE();
    const FormEdits edits = formEdits();
    reports::gui::CUSTOMOPTIONS(m_reportSession, m_customOptions, TEMPFIELDQUEUE, m_window.get());
    if (m_customOptions.CANCELPRINT == 1)
        return;
    reloadAfterPrintout(edits);
}

void MainWindow::reloadAfterPrintout(const FormEdits &edits)
{
    // The run may have closed the collection on its way out.
    OPENKESTRUM();
    restoreFormEdits(edits);
}

void MainWindow::printLabels(const labels::LabelLayout &layout)
{
    // As a report: the run reads through a cursor of its own.
    const FormEdits edits = formEdits();
    labels::gui::printLabels(m_reportSession, layout, m_window.get());
    reloadAfterPrintout(edits);
}

void MainWindow::convertToCsv()
{
    TOCSV(m_conversion);
}

void MainWindow::convertFromCsv()
{
    FROMCSV(m_conversion);
}

void MainWindow::exportSpreadsheet()
{
    // The sheet is made from the file: an entry changed in the form goes in once saved.
    if (!confirmUnsavedEntry())
        return;
    exportForSpreadsheet(m_collection.KESTRUMFILE.trimmed(), m_captions, m_spreadsheets,
                         m_window.get());
}

void MainWindow::importSpreadsheet()
{
    importFromSpreadsheet(m_captions, m_spreadsheets, m_window.get());
}

void MainWindow::customFields()
{
    CUSTOMNAMES(m_captions);
    FIELDCOMMA();
    FIELDPRINTMENU();
    // The captions only: the form's fields keep what is typed into them.
    for (int slot = 1; slot <= kCaptionSlots; ++slot)
        m_window->display(captionUseName(slot));
}

void MainWindow::openProductPage()
{
    openWebLink(WebLink::ProductPage);
}

void MainWindow::openMakerPage()
{
    openWebLink(WebLink::MakerPage);
}

void MainWindow::about()
{
    ABOUTKESTRUM(m_window.get());
}

void MainWindow::helpContents()
{
    platform().showHelp(HelpRequest::Contents);
}

void MainWindow::helpSearch()
{
    platform().showHelp(HelpRequest::Search);
}

} // namespace vantrel
