// The main window's commands: the dispatch table, which commands are offered, and the
// commands that open other windows and come back to the main window.

#include "app/MainCommands.h"

#include "app/EntryPicture.h"
#include "app/FormPanel.h"
#include "app/ListPanel.h"
#include "app/MainControls.h"
#include "app/MainLayout.h"
#include "app/MainWindow.h"
#include "data/gui/CustomNames.h"
#include "data/record/Cp1252.h"
#include "data/services/FieldCaptions.h"
#include "dialogs/AboutBox.h"
#include "labels/LabelLayouts.h"
#include "labels/gui/LabelPrinting.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/WebLinks.h"
#include "reports/Printouts.h"
#include "reports/gui/CustomOptions.h"
#include "reports/gui/ReportProcedure.h"

#include <QHash>

#include <algorithm>

namespace vantrel {

using namespace mainctl;

namespace {

QString shortReport(const FieldCaptions &captions, int slot)
{
    return QStringLiteral("Print Sorted by ") + captions.caption(slot) +
           QStringLiteral(" - Short Report");
}

} // namespace

struct MainCommands::Command {
    const char *control;
    gui::EventKind kind;
    void (*handler)(MainWindow &main);
};

// Every command of the table. The listings, the short reports and the labels are not in it:
// each of their menu items runs the printout of its name (dispatch below).
const std::vector<MainCommands::Command> &MainCommands::commands()
{
    using K = gui::EventKind;
    using M = MainWindow;
    static const std::vector<Command> table = {
        {FileNew, K::Accepted, [](M &m) { m.fileNew(); }},
        {FileOpen, K::Accepted, [](M &m) { m.fileOpen(); }},
        {FileSaveAs, K::Accepted, [](M &m) { m.fileSaveAs(); }},
        {ConvertToCsv, K::Accepted, [](M &m) { m.commands().convertToCsv(); }},
        {ConvertFromCsv, K::Accepted, [](M &m) { m.commands().convertFromCsv(); }},
        {ExportSpreadsheet, K::Accepted, [](M &m) { m.commands().exportSpreadsheet(); }},
        {ImportSpreadsheet, K::Accepted, [](M &m) { m.commands().importSpreadsheet(); }},
        {FileExit, K::Accepted, [](M &m) { m.fileExit(); }},
        {KestrumNew, K::Accepted, [](M &m) { m.form().addEntry(); }},
        {New, K::Accepted, [](M &m) { m.form().addEntry(); }},
        {KestrumDuplicate, K::Accepted, [](M &m) { m.form().duplicateEntry(); }},
        {Duplicate, K::Accepted, [](M &m) { m.form().duplicateEntry(); }},
        // The Delete, Save, Undo, Find and Add Graphic buttons give these menu items' commands.
        {KestrumDelete, K::Accepted, [](M &m) { m.form().deleteEntry(); }},
        {KestrumSave, K::Accepted, [](M &m) { m.form().saveEntry(); }},
        {KestrumUndo, K::Accepted, [](M &m) { m.form().undo(); }},
        {KestrumFind, K::Accepted, [](M &m) { m.list().find(); }},
        {GraphicView, K::Accepted, [](M &m) { m.picture().viewGraphic(); }},
        {ImageButton, K::Accepted, [](M &m) { m.picture().viewGraphicOnly(); }},
        {GraphicNew, K::Accepted, [](M &m) { m.picture().pickGraphic(); }},
        // The custom report prints, then the collection is reloaded, unless it was cancelled.
        {CustomReport, K::Accepted, [](M &m) { m.commands().customReport(); }},
        {CustomFields, K::Accepted, [](M &m) { m.commands().customFields(); }},
        {Vantrel, K::Accepted, [](M &) { openWebLink(WebLink::ProductPage); }},
        {BrimwellSoftware, K::Accepted, [](M &) { openWebLink(WebLink::MakerPage); }},
        {HelpAbout, K::Accepted, [](M &m) { ABOUTKESTRUM(&m.window()); }},
        {HelpContents, K::Accepted, [](M &) { platform().showHelp(HelpRequest::Contents); }},
        {HelpSearch, K::Accepted, [](M &) { platform().showHelp(HelpRequest::Search); }},
        {Sheet, K::NewSelection, [](M &m) { m.list().tabChange(); }},
        {Letter, K::Accepted, [](M &m) { m.list().letterJump(); }},
        {KestrumList, K::NewSelection, [](M &m) { m.list().rowChange(); }},
        {ListByStars, K::Accepted, [](M &m) { m.list().sortChange(); }},
        {Comment, K::Accepted, [](M &m) { m.form().notesPage(); }},
        {SongsWindow, K::Accepted, [](M &m) { m.form().systemPage(); }},
    };
    return table;
}

MainCommands::MainCommands(MainWindow &main)
    : m_main(main), m_reportSession(main.collection().file(), main.captions())
{}

gui::Window &MainCommands::window() const
{
    return m_main.window();
}

void MainCommands::dispatch(const gui::Event &event)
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
        if (!m_main.form().confirmUnsavedEntry()) {
            window().keepOpen();
            return;
        }
        m_main.requestExit();
        return;
    case K::AlertKey:
        if (event.control == QString::fromLatin1(KestrumList)) {
            // The key gives the menu item's command, and only while the item offers it.
            const QString item = event.key == Qt::Key_Insert   ? QString::fromLatin1(KestrumNew)
                                 : event.key == Qt::Key_Delete ? QString::fromLatin1(KestrumDelete)
                                                               : QString();
            if (!item.isEmpty() && !window().isDisabled(item))
                window().post(K::Accepted, item);
        }
        return;
    case K::Accepted:
        // File > Open Recent: the key says which of its items was chosen.
        if (event.control == QString::fromLatin1(FileRecent)) {
            m_main.openRecent(event.key);
            return;
        }
        break;
    case K::Selected:
        for (const FormField &f : formFields())
            if (event.control == fieldUseName(f.field)) {
                m_main.form().startEditing();
                return;
            }
        return;
    case K::Rejected:
        // A form field keeps the text it refused (the collection knows it): it says why.
        m_main.form().noticeRefusedTyping();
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
    if (command)
        command->handler(m_main);
}

void MainCommands::updateCommandState()
{
    if (!m_main.hasWindow())
        return;
    gui::Window &w = window();
    const Collection &collection = m_main.collection();
    const bool open = collection.file().isOpen();
    // Without a collection there is nothing to add to, save or search: the File menu's New and
    // Open are what is left to do.
    for (const char *name : {KestrumFind, Comment, SongsWindow})
        w.setDisabled(name, !open);
    // The find results are a browse view: nothing is added, saved, deleted or undone there.
    const bool changeable = open && m_main.list().findTab() == 0;
    const bool adding = collection.pendingAdd() != 0;
    w.setDisabled(KestrumDelete, !changeable);
    // Add and Duplicate are two commands each: the buttons', offered while no new entry is
    // pending, and the menu items', which stay offered while a copy is (a second add replaces
    // it).
    for (const char *name : {New, Duplicate})
        w.setDisabled(name, !(changeable && !adding));
    for (const char *name : {KestrumNew, KestrumDuplicate})
        w.setDisabled(name, !(changeable && (!adding || m_main.form().pendingCopy())));
    // The Save and Undo buttons and menu items are one command each.
    w.setDisabled(KestrumSave, !(changeable && m_main.form().recordChanged()));
    w.setDisabled(KestrumUndo, !(changeable && !collection.undoList().empty()));
    w.setDisabled(ListByStars, false);
}

void MainCommands::printReport(const reports::ReportMember &member)
{
    // The run reads through a cursor of its own: an entry being edited needs no question,
    // and what was typed comes back after the reload.
    const FormPanel::FormEdits edits = m_main.form().formEdits();
    reports::gui::runReport(m_reportSession, member, &window());
    reloadAfterPrintout(edits);
}

void MainCommands::customReport()
{
    BUILDTEMPFIELDQUEUE();
    const FormPanel::FormEdits edits = m_main.form().formEdits();
    reports::gui::CUSTOMOPTIONS(m_reportSession, m_customOptions, TEMPFIELDQUEUE, &window());
    if (m_customOptions.CANCELPRINT == 1)
        return;
    reloadAfterPrintout(edits);
}

void MainCommands::reloadAfterPrintout(const FormPanel::FormEdits &edits)
{
    // The run may have closed the collection on its way out. A large collection is read
    // beside the window, which shows its progress; what was typed comes back once the lists
    // are there, and closing the window meanwhile asks about it as closing it after would.
    const bool typing = edits.typed && m_main.collection().formHoldsTyping();
    m_main.loading().openCollection([this, edits] { m_main.form().restoreFormEdits(edits); },
                                    typing);
}

void MainCommands::printLabels(const labels::LabelLayout &layout)
{
    // As a report: the run reads through a cursor of its own.
    const FormPanel::FormEdits edits = m_main.form().formEdits();
    labels::gui::printLabels(m_reportSession, layout, &window());
    reloadAfterPrintout(edits);
}

void MainCommands::convertToCsv()
{
    TOCSV(m_conversion);
}

void MainCommands::convertFromCsv()
{
    FROMCSV(m_conversion);
}

void MainCommands::exportSpreadsheet()
{
    // The sheet is made from the file: an entry changed in the form goes in once saved.
    if (!m_main.form().confirmUnsavedEntry())
        return;
    exportForSpreadsheet(m_main.collection().KESTRUMFILE.trimmed(), m_main.captions(),
                         m_spreadsheets, &window());
}

void MainCommands::importSpreadsheet()
{
    importFromSpreadsheet(m_main.captions(), m_spreadsheets, &window());
}

void MainCommands::customFields()
{
    CUSTOMNAMES(m_main.captions());
    m_main.form().FIELDCOMMA();
    FIELDPRINTMENU();
    // The captions only: the form's fields keep what is typed into them.
    m_main.form().showCaptions();
}

void MainCommands::FIELDPRINTMENU()
{
    const FieldCaptions &c = m_main.captions();
    const QString diskette = QStringLiteral("Print Diskette Labels (2.75\" x 2.75\") / Fields: ");
    const QString comma = QStringLiteral(", ");
    const std::pair<const char *, QString> texts[] = {
        {PrintTitleList, QStringLiteral("Print ") + c.caption(1) + QStringLiteral(" List")},
        {JustTitleReport, shortReport(c, 1)},
        {JustArtistReport, shortReport(c, 3)},
        {JustCategoryReport, shortReport(c, 2)},
        {JustDateReport, shortReport(c, 10)},
        {JustLocationReport, shortReport(c, 4)},
        {JustRatingReport, shortReport(c, 7)},
        {JustMediaReport, shortReport(c, 5)},
        {JustLabelReport, shortReport(c, 9)},
        {JustCustom1Report, shortReport(c, 17)},
        {JustCustom2Report, shortReport(c, 18)},
        {TitleReport, QStringLiteral("Print Sorted by ") + c.caption(1) +
                          QStringLiteral(" - All Fields Included")},
        {TitleReviewReport,
         QStringLiteral("Print Sorted by ") + c.caption(1) + QStringLiteral(" - Notes Included")},
        {JustValueReport, shortReport(c, 8)},
        {JustLentDateReport, shortReport(c, 16)},
        {JustLentToReport, shortReport(c, 15)},
        {Diskette51961, diskette + c.caption(1) + comma + c.caption(3) + comma + c.caption(5) +
                            comma + c.caption(4)},
        {Diskette51962, diskette + c.caption(1) + comma + c.caption(6) + comma + c.caption(4)},
        {Diskette51963, diskette + c.caption(1) + comma + c.caption(15) + comma + c.caption(5) +
                            comma + c.caption(4)},
    };
    // Menu texts take "&" as a mnemonic; a caption's own "&" is shown as it is.
    for (const auto &[useName, text] : texts)
        window().setText(QString::fromLatin1(useName), gui::escapeMnemonics(text));
}

void MainCommands::BUILDTEMPFIELDQUEUE()
{
    TEMPFIELDQUEUE.clear();
    for (int slot : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 15, 16, 17, 18}) {
        const QString caption = m_main.captions().caption(slot);
        // In the order every list of the program sorts in (compareText).
        const auto bytes = [](const QString &text) {
            return cp1252::fromQString(text).value_or(std::string());
        };
        const auto at = std::upper_bound(TEMPFIELDQUEUE.begin(), TEMPFIELDQUEUE.end(), caption,
                                         [&bytes](const QString &a, const QString &b) {
                                             return compareText(bytes(a), bytes(b)) < 0;
                                         });
        TEMPFIELDQUEUE.insert(at, caption);
    }
}

} // namespace vantrel
