#include "MainWindowFixture.h"
#include "app/MainLayout.h"
#include "platform/gui/Window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace vantrel;

namespace {

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The text of the label a control is labelled by (on Linux a combo's name is its value and
// its label comes through this relation).
QString labelOf(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        return {};
    for (const auto &[other, relation] : face->relations(QAccessible::Label))
        if (other)
            return other->text(QAccessible::Name);
    return {};
}

// The controls of a window a user can operate: what takes the keyboard or a click.
std::vector<QWidget *> operableControls(QWidget *window)
{
    std::vector<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->objectName().startsWith(QLatin1Char('?')) || w->isHidden())
            continue;
        if (w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(w))
            controls.push_back(w);
    }
    return controls;
}

// Names every operable control of `window` lacks a name for a screen reader.
QStringList unnamed(QWidget *window)
{
    QStringList missing;
    for (QWidget *w : operableControls(window))
        if (accessibleName(w).trimmed().isEmpty() && labelOf(w).trimmed().isEmpty())
            missing << w->objectName();
    return missing;
}

// The main window's layout with a procedure that only records what it is given.
class RecordingWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<gui::Window>(mainWindowSpec());
        window->setProcedure([this](const gui::Event &e) {
            if (e.kind == gui::EventKind::Accepted)
                accepted << e.control;
        });
        window->resize(1200, 800);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    std::unique_ptr<gui::Window> window;
    QStringList accepted;
};

} // namespace

TEST_F(MainWindowFixture, EveryControlOfTheMainWindowAndItsDialogsHasANameForScreenReaders)
{
    makeCollection(QStringLiteral("List.vtl"), {{QStringLiteral("Word"), QStringLiteral("Acme")}});
    setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"),
               folder.file(QStringLiteral("List.vtl")));
    start();
    EXPECT_EQ(unnamed(&window()), QStringList());

    // Names come from captions: a picture button's, an entry's prompt (renamed with it).
    EXPECT_EQ(accessibleName(window().control(QStringLiteral("?NEW"))), QStringLiteral("ADD"));
    EXPECT_EQ(accessibleName(window().control(QStringLiteral("?MOV:TITLE"))),
              QStringLiteral("Title:"));
    EXPECT_EQ(labelOf(window().control(QStringLiteral("?MOV:ARTIST"))),
              QStringLiteral("Supplier:"));
    window().setText(QStringLiteral("?FC4"), QStringLiteral("Shelf:"));
    window().setText(QStringLiteral("?FC3"), QStringLiteral("Vendor:"));
    EXPECT_EQ(accessibleName(window().control(QStringLiteral("?MOV:LOCATION"))),
              QStringLiteral("Shelf:"));
    EXPECT_EQ(labelOf(window().control(QStringLiteral("?MOV:ARTIST"))), QStringLiteral("Vendor:"));
    EXPECT_EQ(accessibleName(window().control(QStringLiteral("?KA"))), QStringLiteral("K"));

    // The dialogs the window opens.
    setAutoCloseModals(false);
    for (const char *command : {"?CUSTOMFIELDS", "?KESTRUMFIND", "?HELPABOUT", "?COMMENT"}) {
        QStringList missing = {QStringLiteral("<not opened>")};
        whenModal([&missing](QWidget *modal) {
            missing = unnamed(modal);
            modal->close();
        });
        trigger(QString::fromLatin1(command));
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
        EXPECT_EQ(missing, QStringList()) << command;
    }
}

TEST_F(RecordingWindow, EveryMenuItemCanBeChosenWithTheKeyboard)
{
    QStringList expected;
    for (const gui::MenuSpec &menu : mainWindowSpec().menus) {
        const qsizetype amp = menu.text.indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << qPrintable(menu.text) << " has no key";
        const auto key = Qt::Key(menu.text.at(amp + 1).toUpper().unicode());
        int down = 0;
        for (const gui::MenuItemSpec &item : menu.items) {
            if (item.text.isEmpty() || item.list)
                continue; // separators; a list menu stays disabled until it has items
            QTest::keyClick(window.get(), key, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([] {
                return QApplication::activePopupWidget() != nullptr;
            })) << qPrintable(menu.text);
            QWidget *popup = QApplication::activePopupWidget();
            for (int i = 0; i < down; ++i)
                QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
            ASSERT_TRUE(
                QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
            QApplication::setActiveWindow(window.get()); // no window manager hands it back
            expected << item.useName;
            ++down;
        }
    }
    EXPECT_EQ(accepted, expected);
}

TEST_F(RecordingWindow, TabReachesEveryButtonCheckBoxListAndEntryAndSpaceGivesTheirCommands)
{
    // The letter bar is one stop, as a group of options is: Tab reaches one letter, the
    // arrow keys the others.
    const auto isLetter = [](const QString &name) {
        return name.size() == 2 || name == QLatin1String("?KA");
    };
    std::vector<QWidget *> controls;
    for (QWidget *w : operableControls(window.get()))
        if (!isLetter(w->objectName()))
            controls.push_back(w);
    window->focus(QStringLiteral("?NEW"));
    QSet<QString> reached;
    for (int i = 0; i < 200 && QApplication::focusWidget(); ++i) {
        QString name;
        for (QWidget *w = QApplication::focusWidget(); w && !name.startsWith(QLatin1Char('?'));
             w = w->parentWidget())
            name = w->objectName(); // a combo's line edit, a sheet's tab bar
        reached.insert(name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QStringList missed;
    for (QWidget *w : controls)
        if (!reached.contains(w->objectName()))
            missed << w->objectName();
    EXPECT_EQ(missed, QStringList());
    EXPECT_TRUE(std::any_of(reached.begin(), reached.end(), isLetter));

    window->focus(QStringLiteral("?C"));
    QTest::keyClick(window->control(QStringLiteral("?C")), Qt::Key_Right);
    EXPECT_EQ(window->focusedControl(), QStringLiteral("?D"));

    // Buttons, the check box and the letter bar answer the space bar.
    for (const char *name : {"?COMMENT", "?SONGSWINDOW", "?IMAGEBUTTON", "?LISTBYSTARS", "?C"}) {
        QWidget *control = window->control(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        control->setFocus(Qt::TabFocusReason);
        accepted.clear();
        QTest::keyClick(control, Qt::Key_Space);
        const QString expected = QLatin1String(name) == QLatin1String("?C")
                                     ? QStringLiteral("?LETTER")
                                     : QString::fromLatin1(name);
        EXPECT_EQ(accepted, QStringList{expected}) << name;
    }
}
