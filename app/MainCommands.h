#pragma once

#include "app/FormPanel.h"
#include "data/gui/CsvConversionWindows.h"
#include "data/gui/SpreadsheetWindows.h"
#include "data/session/Collection.h"
#include "platform/gui/Window.h"
#include "reports/CustomReport.h"
#include "reports/ReportRun.h"

#include <QString>

#include <vector>

// The main window's commands: the table that maps each menu item, button and control event
// to what it does, the commands that open other windows (printouts, conversions, captions,
// help), and which commands are offered (updateCommandState).

namespace vantrel {

class MainWindow;

namespace labels {
struct LabelLayout;
}

class MainCommands {
public:
    explicit MainCommands(MainWindow &main);

    void dispatch(const gui::Event &event);
    // Every command's enabled state from what it depends on: an open collection, the find
    // results, a pending add, edits, undo steps. Called whenever one of them changes.
    void updateCommandState();

    // Runs a printout, then reloads the collection; an entry being edited keeps what was
    // typed into it.
    void printReport(const reports::ReportMember &member);
    void printLabels(const labels::LabelLayout &layout);
    void customReport(); // the custom report's options, then the report; no reload on Cancel
    const reports::CustomReportOptions &customReportOptions() const { return m_customOptions; }

    // The menu texts that name fields.
    void FIELDPRINTMENU();
    void BUILDTEMPFIELDQUEUE();
    // The sort fields the custom report offers: captions of slots 1 to 7, 9 to 13 and
    // 15 to 18, sorted (filled just before the report's options open).
    const std::vector<QString> &sortFieldCaptions() const { return TEMPFIELDQUEUE; }

private:
    gui::Window &window() const;
    void reloadAfterPrintout(const FormPanel::FormEdits &edits);
    void convertToCsv();
    void convertFromCsv();
    void exportSpreadsheet();
    void importSpreadsheet();
    void customFields();

    struct Command;
    static const std::vector<Command> &commands();

    MainWindow &m_main;
    CsvConversionState m_conversion; // the conversion commands' last files
    SpreadsheetState m_spreadsheets; // the spreadsheet commands' last files
    // What report runs share with the window: the collection's use count, GLOBALRESPONSE, ...
    reports::ReportSession m_reportSession;
    // The custom report's fields, sort field and range: kept while the program runs.
    reports::CustomReportOptions m_customOptions;
    std::vector<QString> TEMPFIELDQUEUE;
};

} // namespace vantrel
