#include "MainWindowFixture.h"

#include <QLineEdit>

using namespace vantrel;

namespace {

class ListsTest : public MainWindowFixture {
protected:
    void open(const std::vector<TestEntry> &entries)
    {
        const QString path = makeCollection(QStringLiteral("c.vtl"), entries);
        setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), path);
        start();
    }
    std::int64_t selected() { return window().selectedRow(QStringLiteral("?KESTRUMLIST")); }
};

TEST_F(ListsTest, RowsInTitleAndSupplierOrderOfTheLanguage)
{
    open({{QStringLiteral("Word"), QStringLiteral("Acme")},
          {QStringLiteral("alpha"), QString()},
          {QStringLiteral("Zeta"), QStringLiteral("Beta Co")},
          {QStringLiteral("Word"), QStringLiteral("Acme")},
          {QStringLiteral("\u00c9clair"), QStringLiteral("acme")},
          {QStringLiteral("NoSupplier"), QString()}});
    // Letters without regard to case, an accented letter with its base letter.
    EXPECT_EQ(rows(), (QStringList{"alpha ()", "\u00c9clair (acme)", "NoSupplier ()", "Word (Acme)",
                                   "Word (Acme)", "Zeta (Beta Co)"}));

    clickCheck(QStringLiteral("?LISTBYSTARS"));
    EXPECT_EQ(main->list().listBySupplier(), 1);
    // Entries without a supplier are a block of blank rows at the top.
    EXPECT_EQ(rows(), (QStringList{"", "", "acme (\u00c9clair)", "Acme (Word)", "Acme (Word)",
                                   "Beta Co (Zeta)"}));
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(text(QStringLiteral("?TOTALENTRIES")), QStringLiteral("6"));

    clickCheck(QStringLiteral("?LISTBYSTARS"));
    EXPECT_EQ(rows().first(), QStringLiteral("alpha ()"));
}

TEST_F(ListsTest, ClickingARowShowsItsEntryInTheForm)
{
    open({{QStringLiteral("Alpha"), QStringLiteral("Acme"), QStringLiteral("Games")},
          {QStringLiteral("Beta"), QStringLiteral("Bolt"), QStringLiteral("Tools")}});
    EXPECT_EQ(text(QStringLiteral("?MOV:TITLE")), QStringLiteral("Alpha"));
    clickRow(2);
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(text(QStringLiteral("?MOV:TITLE")), QStringLiteral("Beta"));
    EXPECT_EQ(text(QStringLiteral("?MOV:CATEGORY")), QStringLiteral("Tools"));
    EXPECT_EQ(text(QStringLiteral("?MOV:ARTIST")), QStringLiteral("Bolt"));
    EXPECT_EQ(main->collection().sortKey(), "Beta (Bolt)");
    EXPECT_EQ(main->list().letter(), 2);
    EXPECT_TRUE(window().isDisabled(QStringLiteral("?SAVE")));
    EXPECT_EQ(window().selectedOption(QStringLiteral("?LETTER")), 2);
}

TEST_F(ListsTest, CategoriesHaveTabsInSortedOrderAndATabShowsItsEntries)
{
    open({{QStringLiteral("Chess"), QStringLiteral("Acme"), QStringLiteral("Games")},
          {QStringLiteral("Ledger"), QStringLiteral("Zed"), QStringLiteral("Business")},
          {QStringLiteral("Arcade"), QStringLiteral("Yew"), QStringLiteral("Games")},
          {QStringLiteral("Tetra"), QString(), QStringLiteral("games")},
          {QStringLiteral("Loose"), QString(), QString()}});
    // Letter case makes two categories (the small letters first); a blank category has no tab.
    EXPECT_EQ(tabs(), (QStringList{"ALL", "Business", "games", "Games"}));

    clickTab(4);
    EXPECT_EQ(main->list().currentText(), "Games");
    EXPECT_EQ(rows(), (QStringList{"Arcade (Yew)", "Chess (Acme)"}));
    EXPECT_EQ(text(QStringLiteral("?MOV:TITLE")), QStringLiteral("Arcade"));
    EXPECT_EQ(text(QStringLiteral("?TOTALENTRIES")), QStringLiteral("5"));

    // The sort order changes on the tab and stays there, from row 1.
    clickRow(2);
    clickCheck(QStringLiteral("?LISTBYSTARS"));
    EXPECT_EQ(window().selectedTab(QStringLiteral("?SHEET")), 4);
    EXPECT_EQ(rows(), (QStringList{"Acme (Chess)", "Yew (Arcade)"}));
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(text(QStringLiteral("?MOV:TITLE")), QStringLiteral("Chess"));

    clickTab(1);
    EXPECT_EQ(main->list().currentText(), "ALL");
    EXPECT_EQ(rows().size(), 5);
    EXPECT_EQ(rows().first(), QString()); // supplier order kept: blank suppliers first
}

TEST_F(ListsTest, ATabWhoseEntriesHaveGoneVanishesAndTheViewReturnsToAll)
{
    open({{QStringLiteral("Chess"), QString(), QStringLiteral("Games")},
          {QStringLiteral("Ledger"), QString(), QStringLiteral("Business")}});
    ASSERT_EQ(tabs(), (QStringList{"ALL", "Business", "Games"}));
    // The last Business entry left the lists (as a delete or a save elsewhere leaves them).
    const std::vector<EntryRow> before = main->collection().lists().allRows();
    for (const EntryRow &row : before)
        if (row.category == "Business") {
            EntryRecord version;
            version.setText(Field::TITLEKEY, row.titleKey);
            main->collection().removeEntryRows(row.pointer, version, ShownList{});
        }
    clickTab(2);
    EXPECT_EQ(tabs(), (QStringList{"ALL", "Games"}));
    EXPECT_EQ(window().selectedTab(QStringLiteral("?SHEET")), 1);
    EXPECT_EQ(main->list().currentText(), "ALL");
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Chess ()")});

    // Tabs come back with the collection's categories when it is loaded.
    main->OPENKESTRUM();
    EXPECT_EQ(tabs(), (QStringList{"ALL", "Business", "Games"}));
}

TEST_F(ListsTest, LetterBarJumpsToTheFirstRowAtOrAfterTheLetter)
{
    open({{QStringLiteral("3D Planner"), QString()},
          {QStringLiteral("Banana"), QStringLiteral("One")},
          {QStringLiteral("Banana"), QStringLiteral("One")},
          {QStringLiteral("Cherry"), QString()},
          {QStringLiteral("Pear"), QString()}});
    ASSERT_EQ(rows(), (QStringList{"3D Planner ()", "Banana (One)", "Banana (One)", "Cherry ()",
                                   "Pear ()"}));
    struct Case {
        int letter;
        int row;
        int shownLetter; // the letter bar then marks the shown row's first letter
    };
    const Case cases[] = {
        {3, 4, 3},   // C: Cherry
        {1, 2, 2},   // A: a row starting with a digit is never chosen by a letter
        {2, 2, 2},   // B: of two equal rows, the first
        {17, 5, 16}, // Q: nothing at or after Q, so the last row
        {4, 5, 16},  // D: the first row after the letter
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.letter);
        clickLetter(c.letter);
        EXPECT_EQ(selected(), c.row);
        EXPECT_EQ(main->list().letter(), c.shownLetter);
        EXPECT_EQ(window().selectedOption(QStringLiteral("?LETTER")), c.shownLetter);
    }
    // The digit row itself marks no letter.
    clickRow(1);
    EXPECT_EQ(window().selectedOption(QStringLiteral("?LETTER")), 0);
}

TEST_F(ListsTest, AccentedTitlesAndSuppliersSortAndJumpWithTheirBaseLetter)
{
    open({{QStringLiteral("Zeta"), QStringLiteral("\u00d6sterreich Soft")},
          {QStringLiteral("\u00d6mega"), QStringLiteral("Zylon")},
          {QStringLiteral("Stra\u00dfe"), QStringLiteral("\u00c9diteur")},
          {QStringLiteral("\u00c9ditions"), QStringLiteral("Acme")},
          {QStringLiteral("Orbit"), QStringLiteral("edge")},
          {QStringLiteral("\u00e9t\u00e9"), QStringLiteral("Ombra")}});
    ASSERT_EQ(rows(), (QStringList{"\u00c9ditions (Acme)", "\u00e9t\u00e9 (Ombra)",
                                   "\u00d6mega (Zylon)", "Orbit (edge)",
                                   "Stra\u00dfe (\u00c9diteur)", "Zeta (\u00d6sterreich Soft)"}));
    struct Case {
        int letter;
        int row;
        int shownLetter;
    };
    const Case tests[] = {
        {5, 1, 5},   // E: the accented É is the first E
        {15, 3, 15}, // O: Ömega, before the plain O
        {6, 3, 15},  // F: nothing under F to N, so the first O
        {26, 6, 26},
    };
    for (const Case &c : tests) {
        SCOPED_TRACE(c.letter);
        clickLetter(c.letter);
        EXPECT_EQ(selected(), c.row);
        EXPECT_EQ(main->list().letter(), c.shownLetter);
        EXPECT_EQ(window().selectedOption(QStringLiteral("?LETTER")), c.shownLetter);
    }
    EXPECT_EQ(text(QStringLiteral("?MOV:TITLE")), QStringLiteral("Zeta"));

    clickCheck(QStringLiteral("?LISTBYSTARS"));
    EXPECT_EQ(rows(), (QStringList{"Acme (\u00c9ditions)", "edge (Orbit)",
                                   "\u00c9diteur (Stra\u00dfe)", "Ombra (\u00e9t\u00e9)",
                                   "\u00d6sterreich Soft (Zeta)", "Zylon (\u00d6mega)"}));
    clickLetter(15);
    EXPECT_EQ(selected(), 4);
    EXPECT_EQ(text(QStringLiteral("?MOV:TITLE")), QStringLiteral("\u00e9t\u00e9"));
    clickLetter(5);
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(window().selectedOption(QStringLiteral("?LETTER")), 5);
    // The supplier list of the form's drop-down follows the same order.
    EXPECT_EQ(main->collection().lists().suppliers(), (std::vector<std::string>{"Acme", "edge",
                                                                                "\xC9"
                                                                                "diteur",
                                                                                "Ombra",
                                                                                "\xD6"
                                                                                "sterreich Soft",
                                                                                "Zylon"}));
}

TEST_F(ListsTest, ReloadReturnsToAllInTitleOrderAndRemovesAFindTab)
{
    open({{QStringLiteral("Chess"), QStringLiteral("Zed"), QStringLiteral("Games")},
          {QStringLiteral("Ledger"), QStringLiteral("Acme"), QStringLiteral("Business")}});
    clickTab(3);
    clickCheck(QStringLiteral("?LISTBYSTARS"));
    main->list().find(QStringLiteral("ch"), true);
    ASSERT_EQ(main->list().findTab(), 4);

    main->OPENKESTRUM();
    EXPECT_EQ(tabs(), (QStringList{"ALL", "Business", "Games"}));
    EXPECT_EQ(main->list().findTab(), 0);
    EXPECT_EQ(window().selectedTab(QStringLiteral("?SHEET")), 1);
    EXPECT_EQ(main->list().listBySupplier(), 0);
    EXPECT_FALSE(window().isChecked(QStringLiteral("?LISTBYSTARS")));
    EXPECT_EQ(rows(), (QStringList{"Chess (Zed)", "Ledger (Acme)"}));
    EXPECT_EQ(selected(), 1);
}

TEST_F(ListsTest, FormEntriesTakeNoMoreThanTheirFieldsHold)
{
    open({{QStringLiteral("One"), QString()}});
    EXPECT_EQ(window().controlAs<QLineEdit>(QStringLiteral("?MOV:TITLE"))->maxLength(), 100);
    // The user field's picture allows 80 but the record holds 50.
    EXPECT_EQ(window().controlAs<QLineEdit>(QStringLiteral("?MOV:LENTTO"))->maxLength(), 50);
    EXPECT_EQ(window().controlAs<QLineEdit>(QStringLiteral("?MOV:RATING"))->maxLength(), 50);
}

} // namespace
