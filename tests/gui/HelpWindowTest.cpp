#include "platform/gui/HelpWindow.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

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
    help->showSearch();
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

TEST(HelpDocumentation, OnlyAGuideThatExistsIsFound)
{
    EXPECT_TRUE(vantrel::gui::findHelpDocumentation(QStringLiteral("Zazar.hlp")).isEmpty());
    EXPECT_TRUE(vantrel::gui::findHelpDocumentation(QString()).isEmpty());
}
