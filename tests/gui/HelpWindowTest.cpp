#include "platform/gui/HelpWindow.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QKeySequence>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using vantrel::gui::HelpWindow;

namespace {

const QString kGuide = QStringLiteral(VANTREL_HELP_DIR "/vantrel.qch");

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        help = std::make_unique<HelpWindow>(kGuide, folder.path());
        ASSERT_TRUE(help->isReady()) << help->engine()->error().toStdString();
    }

    QString pageName() const { return help->currentPage().fileName(); }

    TestFolder folder;
    std::unique_ptr<HelpWindow> help;
};

} // namespace

TEST_F(HelpWindowTest, OpensAtTheContentsOfTheGuide)
{
    help->showContents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !help->engine()->contentModel()->isCreatingContents() &&
                                             help->engine()->contentModel()->rowCount() > 0; }));
    EXPECT_EQ(pageName(), "index.html");
    const QModelIndex guide = help->engine()->contentModel()->index(0, 0);
    EXPECT_EQ(guide.data().toString(), "Vantrel User's Guide");
    QStringList chapters;
    for (int i = 0; i < help->engine()->contentModel()->rowCount(guide); ++i)
        chapters << help->engine()->contentModel()->index(i, 0, guide).data().toString();
    for (const char *chapter : {"Getting started", "Entries", "Undo and find", "Reports",
                                "Labels and cards", "CSV exchange", "Field names",
                                "The settings file", "The command line"})
        EXPECT_TRUE(chapters.contains(QString::fromLatin1(chapter))) << chapter;
}

TEST_F(HelpWindowTest, FullTextSearchFindsAPageByAWordInIt)
{
    help->showFullTextSearch();
    auto *tabs = help->findChild<QTabWidget *>(QStringLiteral("helpTabs"));
    ASSERT_EQ(tabs->tabText(tabs->currentIndex()), "&Search");
    auto *words = help->engine()->searchEngine()->queryWidget()->findChild<QLineEdit *>();
    ASSERT_NE(words, nullptr);
    QTest::keyClicks(words, QStringLiteral("Paintbrush"));
    QTest::keyClick(words, Qt::Key_Return);
    QHelpSearchEngine *engine = help->engine()->searchEngine();
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->searchResultCount() > 0; }, 20000));
    const QList<QHelpSearchResult> found = engine->searchResults(0, engine->searchResultCount());
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.constFirst().url().fileName(), "pictures.html");
}

TEST_F(HelpWindowTest, IndexFindsAKeywordAsItIsTyped)
{
    help->showIndex();
    auto *filter = help->findChild<QLineEdit *>(QStringLiteral("helpIndexFilter"));
    ASSERT_NE(filter, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return help->engine()->indexModel()->rowCount() > 0; }));
    QTest::keyClicks(filter, QStringLiteral("--rebuild-keys"));
    QTest::keyClick(filter, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageName() == "commandline.html"; }));
}

// What Help > Search Vantrel Help asks for: the keyword index with the focus in "Look for:",
// typed into straight away; the full-text search is the next tab, reached from the keyboard.
TEST_F(HelpWindowTest, SearchRequestOpensTheIndexReadyForTyping)
{
    help->openAt(vantrel::HelpRequest::Contents); // the window was open at the contents before
    help->openAt(vantrel::HelpRequest::Search);
    ASSERT_TRUE(QTest::qWaitForWindowActive(help.get()));
    auto *tabs = help->findChild<QTabWidget *>(QStringLiteral("helpTabs"));
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "&Index");
    auto *filter = help->findChild<QLineEdit *>(QStringLiteral("helpIndexFilter"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == filter; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return help->engine()->indexModel()->rowCount() > 0; }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Windows-1252"));
    EXPECT_EQ(filter->text(), "Windows-1252");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageName() == "csv.html"; }));

    // Ctrl+Tab moves on to the full-text search, with the focus in its words field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->tabText(tabs->currentIndex()) == "&Search"; }));
    auto *words = help->engine()->searchEngine()->queryWidget()->findChild<QLineEdit *>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == words; }));
}

TEST_F(HelpWindowTest, EscapeAndCtrlWCloseTheWindowFromAnyPart)
{
    struct Case {
        const char *focus; // the part the keys are typed in
        QKeyCombination keys;
    };
    const Case cases[] = {
        {"helpIndexFilter", QKeyCombination(Qt::Key_Escape)},
        {"helpPage", QKeyCombination(Qt::Key_Escape)},
        {"helpIndexFilter", QKeyCombination(Qt::ControlModifier, Qt::Key_W)},
        {"helpPage", QKeyCombination(Qt::ControlModifier, Qt::Key_W)},
        {"search words", QKeyCombination(Qt::Key_Escape)},
        {"search words", QKeyCombination(Qt::ControlModifier, Qt::Key_W)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.focus) + " " +
                     QKeySequence(c.keys).toString().toStdString());
        QWidget *part = nullptr;
        if (std::string_view(c.focus) == "search words") {
            help->showFullTextSearch();
            part = help->engine()->searchEngine()->queryWidget()->findChild<QLineEdit *>();
        } else {
            help->showIndex();
            part = help->findChild<QWidget *>(QString::fromLatin1(c.focus));
        }
        ASSERT_NE(part, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(help.get()));
        part->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == part; }));
        QTest::keyClick(part, c.keys.key(), c.keys.keyboardModifiers());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !help->isVisible(); }));
    }
    // Typing in the open window leaves it open.
    help->showIndex();
    ASSERT_TRUE(QTest::qWaitForWindowActive(help.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->findChild<QLineEdit *>(QStringLiteral("helpIndexFilter"))->text(), "w");
}

TEST(HelpDocumentation, OnlyAGuideThatExistsIsFound)
{
    EXPECT_TRUE(vantrel::gui::findHelpDocumentation(QStringLiteral("Zazar.hlp")).isEmpty());
    EXPECT_TRUE(vantrel::gui::findHelpDocumentation(QString()).isEmpty());
}
