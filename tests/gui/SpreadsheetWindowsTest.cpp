// The File menu's spreadsheet commands as a user goes through them: the sheet chosen, the
// column window driven by clicks, the values that cannot be read answered, and the
// collection, the sheet and the remembered settings they leave.

#include "data/gui/SpreadsheetWindows.h"

#include "MainWindowFixture.h"
#include "data/record/DisplayFormats.h"
#include "data/services/FieldCaptions.h"
#include "data/record/StandardDate.h"
#include "platform/store/SettingsFile.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace vantrel;

namespace {

// Opens the drop-down with a click and clicks the item of that text in its list.
void chooseByClicks(QComboBox *box, const QString &itemText)
{
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView *list = box->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
    const int row = box->findText(itemText);
    ASSERT_GE(row, 0) << qPrintable(itemText);
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index); // as the wheel would
    // A release too soon after the opening click counts as part of it, and a busy machine
    // may take a while to lay the list out: the click is repeated until the list closes.
    for (int attempt = 0; attempt < 10 && list->isVisible(); ++attempt) {
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        static_cast<void>(QTest::qWaitFor([&] { return !list->isVisible(); }, 500));
    }
    ASSERT_FALSE(list->isVisible());
    ASSERT_EQ(box->currentText(), itemText);
}

template <typename T> T *child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

class SpreadsheetWindowsTest : public MainWindowFixture {
protected:
    // The import chosen from the File menu on `sheet`; `act` drives the column window.
    void importThroughMenu(const QString &sheet, std::function<void(QWidget *)> act)
    {
        setAutoCloseModals(false);
        bool seen = false;
        whenModal([&](QWidget *window) {
            seen = true;
            ASSERT_EQ(window->objectName(), QStringLiteral("SPREADSHEETCOLUMNS"));
            act(window);
        });
        scripted.answerFile(sheet);
        trigger(QStringLiteral("?IMPORTSPREADSHEET"));
        EXPECT_TRUE(seen) << "the column window did not open";
        whenModal({});
        setAutoCloseModals(true);
    }

    QString titles(const QString &path)
    {
        QStringList out;
        for (const auto &[title, deleted] : records(path))
            out << title;
        return out.join(QLatin1Char('|'));
    }
};

TEST_F(SpreadsheetWindowsTest, ColumnsChosenByClicksAreImportedAndOfferedAgainForTheNextSheet)
{
    start();
    const QString sheet = folder.file(QStringLiteral("Sheet.csv"));
    // No heading row: the window maps nothing until the user says.
    writeBytes(sheet, "Word,Acme,12.50,3/4/2024\nPaint,Brush Co,\"1.234,50\",13/4/2024\n");
    importThroughMenu(sheet, [&](QWidget *window) {
        EXPECT_FALSE(child<QCheckBox>(window, "?HEADINGROW")->isChecked());
        EXPECT_EQ(child<QComboBox>(window, "?COLUMN1")->currentText(),
                  QStringLiteral("(not imported)"));
        // 13/4 shows the day comes first.
        EXPECT_EQ(child<QComboBox>(window, "?DATEORDER")->currentIndex(), 1);
        chooseByClicks(child<QComboBox>(window, "?COLUMN1"), QStringLiteral("Title"));
        chooseByClicks(child<QComboBox>(window, "?COLUMN2"), QStringLiteral("Supplier"));
        chooseByClicks(child<QComboBox>(window, "?COLUMN3"), QStringLiteral("Buy Price"));
        chooseByClicks(child<QComboBox>(window, "?COLUMN4"), QStringLiteral("Buy Date"));
        QTest::mouseClick(child<QPushButton>(window, "?OKBUTTON"), Qt::LeftButton);
    });
    const QString made = folder.file(QStringLiteral("Sheet.VTL"));
    ASSERT_EQ(titles(made), QStringLiteral("|Word|Paint")); // the header record first
    ASSERT_FALSE(scripted.messages.empty());
    EXPECT_TRUE(scripted.messages.back().text.startsWith(QStringLiteral("2 entries")))
        << qPrintable(scripted.messages.back().text);

    EntryRecord rec;
    RecordFile file(rec);
    file.setPath(made);
    ASSERT_EQ(file.open(kOpenReadOnlyDenyNone), 0);
    ASSERT_EQ(file.setFileOrder(), 0);
    ASSERT_EQ(file.next(), 0);
    ASSERT_EQ(file.next(), 0);
    EXPECT_EQ(rec.text(Field::ARTIST), "Acme");
    EXPECT_EQ(rec.decimal(Field::BUYPRICE), 1250);
    EXPECT_EQ(rec.text(Field::TITLEKEY), "Word (Acme)");
    ASSERT_EQ(file.next(), 0);
    EXPECT_EQ(rec.decimal(Field::BUYPRICE), 123450);
    EXPECT_EQ(dateFromStandard(picture::dayFromField(rec.raw(Field::LENDDATE))),
              QDate(2024, 4, 13));
    static_cast<void>(file.close());

    // A sheet of the same columns opens on the choices made; Cancel writes nothing.
    const QString second = folder.file(QStringLiteral("Second.csv"));
    writeBytes(second, "Draw,Acme,5,1/1/2020\n");
    importThroughMenu(second, [&](QWidget *window) {
        EXPECT_EQ(child<QComboBox>(window, "?COLUMN1")->currentText(), QStringLiteral("Title"));
        EXPECT_EQ(child<QComboBox>(window, "?COLUMN3")->currentText(), QStringLiteral("Buy Price"));
        EXPECT_EQ(child<QComboBox>(window, "?DATEORDER")->currentIndex(), 1);
        QTest::mouseClick(child<QPushButton>(window, "?CANCELBUTTON"), Qt::LeftButton);
    });
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Second.VTL"))));
}

TEST_F(SpreadsheetWindowsTest, UnreadableValuesAreListedAndNoWritesNothing)
{
    start();
    const QString sheet = folder.file(QStringLiteral("Prices.csv"));
    writeBytes(sheet, "Name,Vendor,Price\nWord,Acme,12.50\nPaint,Brush,twelve\n");
    const auto acceptAsMatched = [&](QWidget *window) {
        EXPECT_TRUE(child<QCheckBox>(window, "?HEADINGROW")->isChecked());
        EXPECT_EQ(child<QComboBox>(window, "?COLUMN2")->currentText(), QStringLiteral("Supplier"));
        EXPECT_EQ(child<QComboBox>(window, "?COLUMN3")->currentText(), QStringLiteral("Buy Price"));
        QTest::mouseClick(child<QPushButton>(window, "?OKBUTTON"), Qt::LeftButton);
    };
    scripted.answerMessage(Button::No);
    importThroughMenu(sheet, acceptAsMatched);
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_TRUE(scripted.messages[0].text.contains(
        QStringLiteral("Line 3, column 3 \"twelve\": not an amount")))
        << qPrintable(scripted.messages[0].text);
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Prices.VTL"))));

    scripted.answerMessage(Button::Yes);
    importThroughMenu(sheet, acceptAsMatched);
    EXPECT_EQ(titles(folder.file(QStringLiteral("Prices.VTL"))), QStringLiteral("|Word|Paint"));
}

TEST_F(SpreadsheetWindowsTest, ExportWritesTheOpenCollectionWhereTheUserSays)
{
    makeCollection(QStringLiteral("Newfile.vtl"),
                   {{QStringLiteral("Zeta"), QStringLiteral("Acme")},
                    {QStringLiteral("Alpha"), QStringLiteral("Brush")},
                    {QStringLiteral("Gone"), {}, {}, 1}});
    start();
    const QString out = folder.file(QStringLiteral("Out.csv"));
    scripted.answerFile(out);
    trigger(QStringLiteral("?EXPORTSPREADSHEET"));
    ASSERT_FALSE(scripted.fileDialogs.empty());
    EXPECT_TRUE(scripted.fileDialogs.back().save);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("\xEF\xBB\xBF\"Title\",\"Category\",\"Supplier\""));
    EXPECT_TRUE(lines[1].startsWith("\"Alpha\"")) << lines[1].constData();
    EXPECT_TRUE(lines[2].startsWith("\"Zeta\"")) << lines[2].constData();
    EXPECT_EQ(lines.size(), 4); // and the empty rest after the last line break
}

TEST_F(SpreadsheetWindowsTest, CtrlOOpensACollectionAndCtrlQLeaves)
{
    start();
    QTest::keyClick(&window(), Qt::Key_O, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(scripted.fileDialogs.size(), 1u);
    EXPECT_EQ(scripted.fileDialogs[0].title, QStringLiteral("Open a Different Vantrel File"));
    QTest::keyClick(&window(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window().isVisible(); }));
}

} // namespace
