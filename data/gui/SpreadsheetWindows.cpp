/*
 * Carries out the spreadsheet export and import commands and builds the window in which columns
 * are matched to fields. An export runs from the save dialog through one conversion to a closing
 * message. An import goes further: file and character set, preview, recalled settings, column
 * window, checks on the target, then the conversion, and a refusal or a No along the way ends the
 * command. The caller's SpreadsheetState carries the last paths and character set between uses.
 * The column window works on references to the preview and captions, so both must outlive it.
 */
#include "data/gui/SpreadsheetWindows.h"

#include "data/gui/SpreadsheetControls.h"
#include "data/session/SpreadsheetExport.h"
#include "platform/services/PlatformServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vantrel {

namespace {

const QString kImportCaption = QStringLiteral("Import from Spreadsheet");
const QString kExportCaption = QStringLiteral("Export for Spreadsheet");
// Problems listed in the box; the rest are counted.
constexpr std::size_t kProblemsShown = 12;

// The return value is the button pressed. Callers that ask a question compare it with Button::Yes,
// so any other answer counts as No.
int showBox(const QString &text, const QString &caption, MessageIcon icon = MessageIcon::None,
            int buttons = Button::Ok, int defaultButton = Button::Ok)
{
    MessageRequest box;
    box.text = text;
    box.caption = caption;
    box.icon = icon;
    box.buttons = buttons;
    box.defaultButton = defaultButton;
    return platform().message(box);
}

// A busy cursor while a sheet is read or written.
class BusyCursor {
public:
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore. Copying is
    // deleted because a copy would restore a second time.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

struct EncodingChoice {
    const char *text;
    csv::Encoding encoding;
};
// The position in this table is also the item number in the file dialog's choice list and the
// number kept in SpreadsheetState::importEncoding. Reordering the rows would change what a
// remembered number means; the starting value 0 is the automatic choice.
constexpr EncodingChoice kEncodings[] = {
    {"Automatic (UTF-8 where the file is UTF-8, else Windows-1252)", csv::Encoding::Automatic},
    {"UTF-8", csv::Encoding::Utf8},
    {"Windows-1252", csv::Encoding::Windows1252},
};

// "Import without them?" with the values that cannot be read, by line and column.
bool mayLeaveOut(const sheet::SheetImportResult &checked)
{
    QStringList lines;
    for (std::size_t i = 0; i < checked.problems.size() && i < kProblemsShown; ++i)
        lines << checked.problems[i].describe();
    // Counted from the total, not from the size of the list: with problemCount 40 and 12 lines
    // shown, the box adds "... and 28 more."
    const std::int64_t more = checked.problemCount - static_cast<std::int64_t>(lines.size());
    if (more > 0)
        lines << QStringLiteral("... and %1 more.").arg(more);
    // The problem lines go in with the last arg() call, so a "%1" inside a cell's text is not
    // taken for a placeholder.
    const QString text = QStringLiteral("%1 of the values cannot be imported as they are:\n\n%2\n\n"
                                        "Import without them? Nothing is written otherwise.")
                             .arg(checked.problemCount)
                             .arg(lines.join(QLatin1Char('\n')));
    return showBox(text, kImportCaption, MessageIcon::Question, Button::Yes | Button::No,
                   Button::No) == Button::Yes;
}

} // namespace

SpreadsheetColumnsWindow::SpreadsheetColumnsWindow(const QString &sheetPath,
                                                   const sheet::SheetPreview &preview,
                                                   const FieldCaptions &captions, QWidget *parent)
    : QDialog(parent), m_preview(preview), m_captions(captions)
{
    setObjectName(QStringLiteral("SPREADSHEETCOLUMNS"));
    setWindowTitle(kImportCaption);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(
        QStringLiteral("The first rows of %1. Choose the field each column fills; a column "
                       "left at \"(not imported)\" is passed over.")
            .arg(QFileInfo(sheetPath).fileName()),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    m_headingRow = new QCheckBox(QStringLiteral("&First row names the columns"), this);
    m_headingRow->setObjectName(spreadsheet::HeadingRow);
    layout->addWidget(m_headingRow);

    // A sheet without columns still gets one table column, so the table is never built empty. The
    // row count may be 0.
    const int columns = std::max(preview.columnCount, 1);
    const int rows = static_cast<int>(preview.rows.size());
    // One row more than the preview: table row 0 holds the drop-downs, so preview row r stands in
    // table row r + 1. markHeadingRow() relies on this shift.
    m_table = new QTableWidget(rows + 1, columns, this);
    m_table->setObjectName(spreadsheet::Preview);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(true);
    QStringList columnNames;
    for (int c = 0; c < columns; ++c)
        columnNames << QStringLiteral("Column %1").arg(c + 1);
    m_table->setHorizontalHeaderLabels(columnNames);
    QStringList rowNames{QStringLiteral("Field")};
    for (int r = 0; r < rows; ++r)
        rowNames << QString::number(r + 1);
    m_table->setVerticalHeaderLabels(rowNames);
    for (int c = 0; c < columns; ++c) {
        auto *field = new QComboBox(m_table);
        field->setObjectName(QLatin1String(spreadsheet::ColumnPrefix) + QString::number(c + 1));
        field->setAccessibleName(QStringLiteral("Field of column %1").arg(c + 1));
        // "(not imported)" must stay the first item: headingRowToggled() reads an index above 0 as
        // a choice made, and showMap() falls back to index 0. Field i therefore stands at index i
        // + 1, with its number as item data.
        field->addItem(QStringLiteral("(not imported)"), sheet::kNoField);
        for (int i = 0; i < sheet::kSheetFieldCount; ++i)
            field->addItem(sheet::sheetFieldName(i, captions), i);
        // The table takes ownership of the drop-down. m_columns only points to it, with the column
        // number as index.
        m_table->setCellWidget(0, c, field);
        m_columns.push_back(field);
    }
    for (int r = 0; r < rows; ++r) {
        const QStringList &cells = preview.rows[static_cast<std::size_t>(r)];
        // Rows may be shorter than the table is wide. Cells past their end get no item, which is
        // why markHeadingRow() tests for null.
        for (int c = 0; c < cells.size() && c < columns; ++c) {
            QString shown = cells[c];
            // Keeps a cell with line breaks on one line: "a\r\nb" is shown as "a↵b". This and the
            // cut at 200 characters touch only the displayed copy, not the preview.
            shown.replace(QLatin1Char('\n'), QChar(0x21B5)).remove(QLatin1Char('\r'));
            m_table->setItem(r + 1, c, new QTableWidgetItem(shown.left(200)));
        }
    }
    m_table->resizeColumnsToContents();
    layout->addWidget(m_table, 1);

    auto *dates = new QHBoxLayout;
    auto *datesLabel = new QLabel(QStringLiteral("&Dates with slashes:"), this);
    m_dateOrder = new QComboBox(this);
    m_dateOrder->setObjectName(spreadsheet::DateOrder);
    // The order of these two items matters: index 1 is read as day first, both when the window
    // opens and in settings().
    m_dateOrder->addItem(QStringLiteral("Month first (3/4/2024 is 4 March 2024)"));
    m_dateOrder->addItem(QStringLiteral("Day first (3/4/2024 is 3 April 2024)"));
    // With the buddy set, the label's shortcut letter moves the focus to the drop-down.
    datesLabel->setBuddy(m_dateOrder);
    dates->addWidget(datesLabel);
    dates->addWidget(m_dateOrder);
    dates->addStretch(1);
    layout->addLayout(dates);
    if (preview.dateOrderAmbiguous()) {
        auto *question = new QLabel(
            QStringLiteral("The dates of this sheet read either way: say which comes first."),
            this);
        question->setObjectName(spreadsheet::DateQuestion);
        layout->addWidget(question);
    }

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("&Import"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(spreadsheet::OkButton);
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(spreadsheet::CancelButton);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The starting values are set before the toggled signal is connected, so ticking the box here
    // does not run headingRowToggled(). That is why markHeadingRow() is called directly.
    const sheet::ImportSettings &start = preview.settings;
    m_headingRow->setChecked(start.headingRow);
    m_dateOrder->setCurrentIndex(start.dateOrder == sheet::DateOrder::DayFirst ? 1 : 0);
    showMap(start.map);
    markHeadingRow(start.headingRow);
    connect(m_headingRow, &QCheckBox::toggled, this, [this](bool on) { headingRowToggled(on); });
    // The width grows by 120 for each column up to a limit of 900: 3 columns give 500, while 7
    // would give 980 and are held at 900.
    resize(std::min(900, 140 + 120 * columns), 420);
}

// Sets each drop-down from the map. Columns beyond the end of a shorter map become "(not
// imported)", and so does a field number the list does not hold, since findData() then gives -1
// and max() lifts it to 0.
void SpreadsheetColumnsWindow::showMap(const sheet::ColumnMap &map)
{
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const int field = c < map.size() ? map[c] : sheet::kNoField;
        m_columns[c]->setCurrentIndex(std::max(0, m_columns[c]->findData(field)));
    }
}

// Saying the first row names the columns matches them afresh, unless the user chose some.
void SpreadsheetColumnsWindow::headingRowToggled(bool on)
{
    const bool anyChosen = std::any_of(m_columns.begin(), m_columns.end(),
                                       [](QComboBox *box) { return box->currentIndex() > 0; });
    // The test for rows guards front(), which must not be called on an empty list. Unticking the
    // box changes no drop-down; only the marking follows.
    if (on && !anyChosen && !m_preview.rows.empty())
        showMap(sheet::matchHeadings(m_preview.rows.front(), m_captions));
    markHeadingRow(on);
}

// The heading row is shown crossed out: it names the columns and is not imported.
void SpreadsheetColumnsWindow::markHeadingRow(bool on)
{
    // With fewer than two rows there is only the row of drop-downs and no sheet row to mark.
    if (m_table->rowCount() < 2)
        return;
    for (int c = 0; c < m_table->columnCount(); ++c) {
        if (QTableWidgetItem *cell = m_table->item(1, c)) {
            QFont font = cell->font();
            // Both attributes take the value of the flag, so unticking the box brings back the
            // plain font.
            font.setStrikeOut(on);
            font.setItalic(on);
            cell->setFont(font);
        }
    }
}

sheet::ImportSettings SpreadsheetColumnsWindow::settings() const
{
    // Starts from the preview's settings, so whatever they hold besides the three values set below
    // is passed on unchanged.
    sheet::ImportSettings chosen = m_preview.settings;
    chosen.headingRow = m_headingRow->isChecked();
    chosen.dateOrder = m_dateOrder->currentIndex() == 1 ? sheet::DateOrder::DayFirst
                                                        : sheet::DateOrder::MonthFirst;
    chosen.map.assign(m_columns.size(), sheet::kNoField);
    // Marks the fields already given to a column. If columns 1 and 3 both choose field 4 and
    // column 2 none, the map becomes {4, kNoField, kNoField}.
    std::vector<bool> taken(sheet::kSheetFieldCount, false);
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const int field = m_columns[c]->currentData().toInt();
        // A field chosen for two columns is filled from the first.
        if (field == sheet::kNoField || taken[static_cast<std::size_t>(field)])
            continue;
        taken[static_cast<std::size_t>(field)] = true;
        chosen.map[c] = field;
    }
    return chosen;
}

void exportForSpreadsheet(const QString &collectionPath, const FieldCaptions &captions,
                          SpreadsheetState &state, QWidget *parent)
{
    Q_UNUSED(parent);
    FileDialogRequest dialog;
    dialog.title = kExportCaption;
    dialog.filter =
        QStringLiteral("Spreadsheet (comma-delimited)|*.csv|Excel workbook|*.xlsx|ALL|*.*");
    dialog.save = true;
    // The dialog starts from the last exported path, or from a name made from the collection's
    // path when there is none. The same variable then holds the user's choice.
    QString chosen = state.exportPath.isEmpty() ? sheet::spreadsheetTargetName(collectionPath)
                                                : state.exportPath;
    if (!platform().fileDialog(dialog, chosen))
        return;
    // Kept before the export runs, so a failed attempt still offers the same path next time.
    state.exportPath = chosen;
    ConversionOptions options;
    options.replaceExisting = true; // the save dialog asked
    ConversionResult result;
    {
        // The inner block ends the busy cursor before a message box opens.
        BusyCursor busy;
        result = sheet::exportSheet(collectionPath, chosen, captions, options);
    }
    if (!result.ok()) {
        showBox(result.message(), kExportCaption, MessageIcon::Exclamation);
        return;
    }
    showBox(QStringLiteral("%1 entries were written to %2.")
                .arg(result.records)
                .arg(QDir::toNativeSeparators(chosen)),
            kExportCaption, MessageIcon::Information);
}

void importFromSpreadsheet(const FieldCaptions &captions, SpreadsheetState &state, QWidget *parent)
{
    FileDialogRequest dialog;
    dialog.title = QStringLiteral("Select Spreadsheet to Import");
    dialog.filter = QStringLiteral("Spreadsheet (comma-delimited)|*.csv|ALL|*.*");
    dialog.mustExist = true;
    dialog.choiceLabel = QStringLiteral("Character set:");
    for (const EncodingChoice &choice : kEncodings)
        dialog.choices << QString::fromLatin1(choice.text);
    // The dialog works on copies, so cancelling it leaves the remembered path and character set as
    // they were.
    QString chosen = state.importPath;
    int item = state.importEncoding;
    if (!platform().fileDialogWithChoice(dialog, chosen, item))
        return;
    // An item number outside the list is ignored and the earlier character set stays, which keeps
    // the index into kEncodings below valid.
    if (item >= 0 && item < dialog.choices.size())
        state.importEncoding = item;
    state.importPath = chosen;

    sheet::SheetPreview preview;
    {
        BusyCursor busy;
        preview = sheet::previewSheet(chosen, kEncodings[state.importEncoding].encoding, captions);
    }
    if (!preview.ok()) {
        // A refusal is shown in its own words; without one, the error's text is shown behind
        // "Error: ".
        showBox(preview.refusal.isEmpty() ? QStringLiteral("Error: ") + preview.error.text
                                          : preview.refusal,
                kImportCaption, MessageIcon::Exclamation);
        return;
    }
    // Has to come before the window is built, because its constructor fills the controls from
    // preview.settings.
    sheet::recallSettings(preview, preview.settings);
    SpreadsheetColumnsWindow columns(chosen, preview, captions, parent);
    if (columns.exec() != QDialog::Accepted)
        return;
    const sheet::ImportSettings settings = columns.settings();
    // Done before the target is checked, so the mapping is kept even if the user then declines to
    // replace a file.
    static_cast<void>(sheet::rememberSettings(preview, settings)); // a failure loses only that

    const QString target = collectionTargetName(chosen);
    // Comes before the question about replacing: a Yes there would let the import write over the
    // sheet it is reading.
    if (sameFile(chosen, target)) {
        showBox(QStringLiteral("%1 cannot be imported onto itself.")
                    .arg(QDir::toNativeSeparators(chosen)),
                kImportCaption, MessageIcon::Exclamation);
        return;
    }
    if (QFileInfo::exists(target) &&
        showBox(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                    .arg(QDir::toNativeSeparators(target)),
                kImportCaption, MessageIcon::Question, Button::Yes | Button::No,
                Button::No) != Button::Yes)
        return;
    ConversionOptions options;
    options.replaceExisting = true; // asked above
    // Held in an optional so that the callback can end the busy cursor while it asks and start a
    // new one afterwards. It is built in place because BusyCursor cannot be copied.
    std::optional<BusyCursor> busy(std::in_place);
    const sheet::SheetImportResult result =
        sheet::importSheet(chosen, target, settings, captions, options,
                           [&busy](const sheet::SheetImportResult &checked) {
                               // The ordinary cursor must be back while the question is open. The
                               // answer returned here tells the import whether to go on without
                               // the unreadable values.
                               busy.reset();
                               const bool yes = mayLeaveOut(checked);
                               busy.emplace();
                               return yes;
                           });
    busy.reset();
    // Tested before ok(), so a user who has just said No gets no further box.
    if (result.cancelled)
        return;
    if (!result.ok()) {
        showBox(result.message(), kImportCaption, MessageIcon::Exclamation);
        return;
    }
    showBox(QStringLiteral("%1 entries were imported into %2.\nFile > Open Vantrel File opens it.")
                .arg(result.conversion.records)
                .arg(QDir::toNativeSeparators(target)),
            kImportCaption, MessageIcon::Information);
}

} // namespace vantrel
