/*
 * Checks that field captions, default or read from the settings, reach the form labels, the menu
 * item texts and the list of sort fields. Each test writes its settings first, then calls
 * `start()`, since the window takes its captions while starting. Form texts are read through the
 * fixture's `text()` and menu texts through `item()`. The sort fields need a separate
 * `BUILDTEMPFIELDQUEUE()` call before their captions are read.
 */
#include "MainWindowFixture.h"
#include "data/services/FieldCaptions.h"

#include <QAction>

using namespace vantrel;

namespace {

const QString kDiskettePrefix =
    QStringLiteral("Print Diskette Labels (2.75\" x 2.75\") / Fields: ");

class CaptionsTest : public MainWindowFixture {
protected:
    // The use name must belong to a menu item, because the result of the lookup is dereferenced
    // without a null check.
    QString item(const char *useName)
    {
        return window().menuItem(QString::fromLatin1(useName))->text();
    }
};

TEST_F(CaptionsTest, DefaultCaptionsGiveTheFormAndMenuTexts)
{
    start();
    EXPECT_EQ(text(QStringLiteral("?FC1")), QStringLiteral("Title:"));
    EXPECT_EQ(text(QStringLiteral("?FC3")), QStringLiteral("Supplier:"));
    EXPECT_EQ(text(QStringLiteral("?FC10")), QStringLiteral("Install Date:"));
    EXPECT_EQ(item("?JUSTARTISTREPORT"), QStringLiteral("Print Sorted by Supplier - Short Report"));
    EXPECT_EQ(item("?PRINTTITLELIST"), QStringLiteral("Print Title List"));
    EXPECT_EQ(item("?JUSTRATINGREPORT"), QStringLiteral("Print Sorted by Support - Short Report"));
    EXPECT_EQ(item("?JUSTDATEREPORT"),
              QStringLiteral("Print Sorted by Install Date - Short Report"));
    EXPECT_EQ(item("?JUSTLENTDATEREPORT"),
              QStringLiteral("Print Sorted by Buy Date - Short Report"));
    EXPECT_EQ(item("?TITLEREVIEWREPORT"), QStringLiteral("Print Sorted by Title - Notes Included"));
    EXPECT_EQ(item("?TITLEREPORT"), QStringLiteral("Print Sorted by Title - All Fields Included"));
    EXPECT_EQ(item("?DISKETTE51961"),
              kDiskettePrefix + QStringLiteral("Title, Supplier, Serial #, Location"));
    EXPECT_EQ(item("?DISKETTE51962"),
              kDiskettePrefix + QStringLiteral("Title, Rev Level, Location"));
    EXPECT_EQ(item("?DISKETTE51963"),
              kDiskettePrefix + QStringLiteral("Title, User, Serial #, Location"));
    EXPECT_EQ(item("?AVERY5160"), QStringLiteral("Print Address Labels (1\" x 2.63\")"));

    // The queue is built here by hand, so the captions read next come from the settings in force
    // now.
    main->commands().BUILDTEMPFIELDQUEUE();
    // Order matters in this comparison: the captions are expected alphabetically, not by slot
    // number, so "Title" from slot 1 comes near the end.
    EXPECT_EQ(
        main->commands().sortFieldCaptions(),
        (std::vector<QString>{"Buy Date", "Category", "Condition", "Custom1", "Custom2", "Email",
                              "Install Date", "Location", "Media", "Rev Level", "Serial #",
                              "Supplier", "Support", "Title", "User", "Warranty"}));
}

TEST_F(CaptionsTest, CaptionsFromTheSettingsAreCutToTheirSlotsAndBlanksTakeTheDefault)
{
    // Slot 3 is read from section "field3", key "f3", and shown by the label ?FC3; the other slots
    // follow the same pattern.
    setSetting(QStringLiteral("field3"), QStringLiteral("f3"), QStringLiteral("Vendor"));
    // Twelve letters go in and nine come out, "ABCDEFGHI". The colon is added after the cut and
    // takes no room in the slot.
    setSetting(QStringLiteral("field2"), QStringLiteral("f2"), QStringLiteral("ABCDEFGHIJKL"));
    // The limit differs by slot: this caption has 16 characters and slot 10 keeps 15, losing only
    // the final "y".
    setSetting(QStringLiteral("field10"), QStringLiteral("f10"),
               QStringLiteral("Installation Day"));
    // Three spaces count as blank, so slot 4 falls back to its default "Location".
    setSetting(QStringLiteral("field4"), QStringLiteral("f4"), QStringLiteral("   "));
    setSetting(QStringLiteral("field1"), QStringLiteral("f1"), QStringLiteral("R&D Tool"));
    start();
    EXPECT_EQ(text(QStringLiteral("?FC3")), QStringLiteral("Vendor:"));
    EXPECT_EQ(text(QStringLiteral("?FC2")), QStringLiteral("ABCDEFGHI:"));
    EXPECT_EQ(text(QStringLiteral("?FC10")), QStringLiteral("Installation Da:"));
    EXPECT_EQ(text(QStringLiteral("?FC4")), QStringLiteral("Location:"));
    EXPECT_EQ(item("?JUSTARTISTREPORT"), QStringLiteral("Print Sorted by Vendor - Short Report"));
    EXPECT_EQ(item("?DISKETTE51961"),
              kDiskettePrefix + QStringLiteral("R&&D Tool, Vendor, Serial #, Location"));
    // A caption's "&" is shown, not taken as a mnemonic.
    EXPECT_EQ(item("?PRINTTITLELIST"), QStringLiteral("Print R&&D Tool List"));
}

TEST_F(CaptionsTest, TwoSlotsWithOneCaptionGiveTwoRowsOfTheSortFields)
{
    setSetting(QStringLiteral("field17"), QStringLiteral("f17"), QStringLiteral("Notes"));
    setSetting(QStringLiteral("field18"), QStringLiteral("f18"), QStringLiteral("Notes"));
    start();
    main->commands().BUILDTEMPFIELDQUEUE();
    const std::vector<QString> &sortFields = main->commands().sortFieldCaptions();
    // Still 16 rows, as with the default captions: equal captions are not merged into one.
    ASSERT_EQ(sortFields.size(), 16u);
    EXPECT_EQ(std::count(sortFields.begin(), sortFields.end(), QStringLiteral("Notes")), 2);
    // Equal neighbours pass `is_sorted`, so the two "Notes" rows may stand side by side.
    EXPECT_TRUE(std::is_sorted(sortFields.begin(), sortFields.end()));
}

} // namespace
