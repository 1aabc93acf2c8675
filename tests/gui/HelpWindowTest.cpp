#include "platform/gui/HelpWindow.h"

#include "data/services/FieldCaptions.h"
#include "dialogs/FindDialog.h"
#include "dialogs/FindDialogControls.h"
#include "platform/gui/Window.h"
#include "support/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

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
    QTextBrowser *page() const
    {
        return help->findChild<QTextBrowser *>(QStringLiteral("helpPage"));
    }

    // Where the `nth` link (from 0) to `href` lies on the page, in the page's viewport,
    // scrolled into view; a null point when the page has no such link.
    QPoint linkPoint(const QString &href, int nth = 0) const
    {
        QTextBrowser *browser = page();
        QTextDocument *document = browser->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().anchorHref() != href || nth-- > 0)
                    continue;
                QTextCursor at(document);
                at.setPosition(fragment.position() + fragment.length() / 2);
                browser->setTextCursor(at);
                browser->ensureCursorVisible();
                return browser->cursorRect(at).center();
            }
        return {};
    }

    // A click on the link as the user makes it: through the window system, so that a window
    // blocked by a modal one would not get it.
    void clickLink(const QString &href, int nth = 0)
    {
        const QPoint at = linkPoint(href, nth);
        ASSERT_FALSE(at.isNull()) << href.toStdString() << " is not on "
                                  << pageName().toStdString();
        QWindow *window = help->window()->windowHandle();
        ASSERT_NE(window, nullptr);
        const QPoint inWindow = page()->viewport()->mapTo(help->window(), at);
        QTest::mouseClick(window, Qt::LeftButton, {}, inWindow);
        QApplication::processEvents();
    }

    vantrel::ScriptedPlatform scripted;
    TestFolder folder;
    std::unique_ptr<HelpWindow> help;
};

} // namespace

TEST_F(HelpWindowTest, OpensAtTheContentsOfTheGuide)
{
    help->showContents();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !help->engine()->contentModel()->isCreatingContents() &&
               help->engine()->contentModel()->rowCount() > 0;
    }));
    EXPECT_EQ(pageName(), "index.html");
    const QModelIndex guide = help->engine()->contentModel()->index(0, 0);
    EXPECT_EQ(guide.data().toString(), "Vantrel User's Guide");
    QStringList chapters;
    for (int i = 0; i < help->engine()->contentModel()->rowCount(guide); ++i)
        chapters << help->engine()->contentModel()->index(i, 0, guide).data().toString();
    for (const char *chapter :
         {"Getting started", "Entries", "Undo and find", "Reports", "Labels and cards",
          "CSV exchange", "Field names", "The settings file", "The command line"})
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
        SCOPED_TRACE(std::string(c.focus) + " " + QKeySequence(c.keys).toString().toStdString());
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

// The guide's own links: the chapter list of the start page, the Contents, Back and Next links
// at the top of every page and the "see ..." links in the text all show their page here; none
// goes to the desktop. Alt+Left goes back as in any browser.
TEST_F(HelpWindowTest, TheGuidesOwnLinksShowTheirPagesHere)
{
    help->showContents();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help.get()));
    ASSERT_EQ(pageName(), "index.html");
    struct Step {
        const char *link;
        int nth; // the link's place among those to the same page
        const char *shows;
    };
    const Step steps[] = {
        {"entries.html", 0, "entries.html"}, // the start page's chapter list
        {"undo.html", 0, "undo.html"},       // Next
        {"entries.html", 0, "entries.html"}, // Back
        {"fields.html", 0, "fields.html"},   // "see Field names" in the text
        {"index.html", 0, "index.html"},     // Contents
        {"start.html", 0, "start.html"},
        {"window.html", 1, "window.html"}, // "See The main window", after the Next link
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(std::string("from ") + pageName().toStdString() + " by " + step.link);
        clickLink(QString::fromLatin1(step.link), step.nth);
        EXPECT_EQ(pageName(), step.shows);
    }
    QTest::keyClick(page(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(pageName(), "start.html");
    EXPECT_TRUE(scripted.urlsOpened.empty());
}

// A link is outside input: only a web address goes to the desktop (its URL service); a file,
// mail, a script, another guide's page or an address without a host is not followed at all.
TEST_F(HelpWindowTest, OnlyWebLinksLeaveTheGuideForTheBrowser)
{
    help->showContents();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help.get()));
    const struct {
        const char *href;
        bool opened;
    } links[] = {
        {"https://www.example.org/vantrel/?page=1", true},
        {"http://example.org/", true},
        {"file:///etc/passwd", false},
        {"mailto:someone@example.org", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/file", false},
        {"qthelp://org.other.guide/doc/index.html", false},
        {"https:///no-host", false},
        {"vantrel:--print", false},
    };
    QString html = QStringLiteral("<p>");
    for (const auto &link : links)
        html += QStringLiteral("<a href=\"%1\">%1</a><br>").arg(QString::fromLatin1(link.href));
    for (const auto &link : links) {
        SCOPED_TRACE(link.href);
        page()->setHtml(html + QStringLiteral("</p>"));
        scripted.urlsOpened.clear();
        clickLink(QString::fromLatin1(link.href));
        EXPECT_EQ(scripted.urlsOpened, link.opened
                                           ? std::vector<QString>{QString::fromLatin1(link.href)}
                                           : std::vector<QString>{});
        EXPECT_EQ(pageName(), "index.html");
    }
}

// Asked for while a modal window is open, the guide opens over it and takes clicks and keys;
// when the modal window closes (and is gone), the guide stays open and still takes them.
TEST_F(HelpWindowTest, OpensOverAModalWindowAndOutlivesIt)
{
    using namespace vantrel::gui;
    WindowSpec layout;
    layout.label = QStringLiteral("P1$MODAL");
    layout.caption = QStringLiteral("Modal");
    layout.width = 100;
    layout.height = 40;
    layout.controls = {
        Control::button(QStringLiteral("?OK"), 10, 10, 40, 14, QStringLiteral("OK"))};
    QString shownOverModal;
    {
        Window modal(layout);
        modal.setProcedure([&modal](const Event &e) {
            if (e.kind == EventKind::Accepted)
                modal.end();
        });
        QTimer::singleShot(0, [&] {
            ASSERT_EQ(QApplication::activeModalWidget(), &modal);
            help->showContents();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(help.get()));
            clickLink(QStringLiteral("csv.html"));
            shownOverModal = pageName();
            QTest::mouseClick(modal.controlAs<QPushButton>(QStringLiteral("?OK")), Qt::LeftButton);
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &modal, [&modal] { modal.end(); });
        guard.start(10000);
        modal.run();
    }
    EXPECT_EQ(shownOverModal, "csv.html");
    ASSERT_TRUE(QTest::qWaitFor([&] { return help->isVisible(); }));
    EXPECT_EQ(help->parentWidget(), nullptr);
    clickLink(QStringLiteral("index.html"));
    EXPECT_EQ(pageName(), "index.html");
}

// The guide quotes the windows as they read: the Find dialog's check box by its text, an example
// caption that the field names take whole, the keys that close the picture viewer.
TEST_F(HelpWindowTest, TheGuideQuotesTheWindowsAsTheyRead)
{
    const auto pageText = [this](const char *name) {
        const QByteArray html = help->engine()->fileData(
            QUrl(QStringLiteral("qthelp://org.vantrel.guide/guide/html/") + QLatin1String(name)));
        QTextDocument document;
        document.setHtml(QString::fromUtf8(html));
        return document.toPlainText().simplified();
    };

    QString ignoreCase;
    QTimer::singleShot(0, [&ignoreCase] {
        QWidget *find = QApplication::activeModalWidget();
        ASSERT_NE(find, nullptr);
        auto *box =
            find->findChild<QCheckBox *>(QString::fromLatin1(vantrel::finddialog::IgnoreCase));
        ASSERT_NE(box, nullptr);
        ignoreCase = vantrel::gui::withoutMnemonics(box->text());
        find->close();
    });
    vantrel::FindState state;
    vantrel::GETFINDSTRING(state);
    ASSERT_FALSE(ignoreCase.isEmpty());
    EXPECT_TRUE(pageText("undo.html").contains(QStringLiteral("Tick ") + ignoreCase))
        << pageText("undo.html").toStdString();

    const QString settings = pageText("settings.html");
    const qsizetype at = settings.indexOf(QStringLiteral("f5="));
    ASSERT_GE(at, 0);
    const QString example = settings.mid(at + 3).section(u' ', 0, 1).trimmed();
    EXPECT_LE(example.size(), vantrel::captionWidth(5)) << example.toStdString();

    const QString pictures = pageText("pictures.html");
    for (const char *key : {"Enter", "Escape"})
        EXPECT_TRUE(pictures.contains(QLatin1String(key))) << key;
}

TEST(HelpDocumentation, OnlyAGuideThatExistsIsFound)
{
    EXPECT_TRUE(vantrel::gui::findHelpDocumentation(QStringLiteral("Zazar.hlp")).isEmpty());
    EXPECT_TRUE(vantrel::gui::findHelpDocumentation(QString()).isEmpty());
}
