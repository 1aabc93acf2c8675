#pragma once

#include "data/services/FieldCaptions.h"
#include "data/services/SpreadsheetImport.h"

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

// The File menu's two spreadsheet commands and the window in which the user says which
// field each column of a sheet fills.

namespace vantrel {

// What the commands remember from one use to the next, kept by their caller.
struct SpreadsheetState {
    QString exportPath; // the sheet written last
    QString importPath; // the sheet read last
    int importEncoding = 0;
};

// "Export for Spreadsheet...": the open collection to a sheet the user names.
void exportForSpreadsheet(const QString &collectionPath, const FieldCaptions &captions,
                          SpreadsheetState &state, QWidget *parent);
// "Import from Spreadsheet...": a sheet to a new collection beside it, through the column
// window; the mapping chosen is remembered in the settings file for the next sheet of the
// same columns.
void importFromSpreadsheet(const FieldCaptions &captions, SpreadsheetState &state, QWidget *parent);

// The first rows of the sheet under a drop-down per column ("?COLUMN1", ...) naming the
// field it fills, whether the first row names the columns ("?HEADINGROW"), and the order
// of dates written with slashes ("?DATEORDER"; asked outright, "?DATEQUESTION", when the
// sheet's dates read both ways). "?OKBUTTON" imports, "?CANCELBUTTON" does not.
class SpreadsheetColumnsWindow : public QDialog {
public:
    SpreadsheetColumnsWindow(const QString &sheetPath, const sheet::SheetPreview &preview,
                             const FieldCaptions &captions, QWidget *parent = nullptr);

    sheet::ImportSettings settings() const;

private:
    void headingRowToggled(bool on);
    void markHeadingRow(bool on);
    void showMap(const sheet::ColumnMap &map);

    const sheet::SheetPreview &m_preview;
    const FieldCaptions &m_captions;
    QCheckBox *m_headingRow = nullptr;
    QComboBox *m_dateOrder = nullptr;
    QTableWidget *m_table = nullptr;
    std::vector<QComboBox *> m_columns;
};

} // namespace vantrel
