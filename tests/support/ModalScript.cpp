/*
 * Answers modal windows from a timer, which keeps firing while a modal window runs its own event
 * loop and the code that opened it waits. Steps form a queue: a poll tries only the front one
 * against the active modal window, so a later step that would match waits its turn. The click and
 * typing helpers are what an act can use on the window it is given.
 */
#include "support/ModalScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

ModalScript::ModalScript()
{
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

void ModalScript::on(const QString &layout, Act act, Match ready)
{
    m_steps.push_back(
        {[layout, ready](QWidget *w) { return w->objectName() == layout && (!ready || ready(w)); },
         std::move(act)});
}

void ModalScript::onAny(Match match, Act act)
{
    m_steps.push_back({std::move(match), std::move(act)});
}

void ModalScript::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // Polls meet the same window many times, so a name is added only when it differs from the
    // last: A, A, B, A is kept as A, B, A.
    if (seen.isEmpty() || seen.back() != modal->objectName())
        seen << modal->objectName();
    if (!m_steps.empty() && m_steps.front().first(modal)) {
        // Moved out first because pop_front destroys the step; done() can therefore be true while
        // the last act is still running.
        const Act act = std::move(m_steps.front().second);
        m_steps.pop_front();
        act(modal);
    }
}

void click(QWidget *window, const char *useName)
{
    auto *button = window->findChild<QAbstractButton *>(QString::fromLatin1(useName));
    ASSERT_NE(button, nullptr) << useName;
    ASSERT_TRUE(button->isEnabled()) << useName;
    QTest::mouseClick(button, Qt::LeftButton);
}

void typeInto(QWidget *window, const char *useName, const char *text)
{
    auto *entry = window->findChild<QLineEdit *>(QString::fromLatin1(useName));
    ASSERT_NE(entry, nullptr) << useName;
    ASSERT_TRUE(entry->isEnabled()) << useName;
    QTest::mouseClick(entry, Qt::LeftButton);
    // Selects the old text so that the first key typed replaces it; an empty text types nothing
    // and leaves the old one in place.
    QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(entry, QString::fromLatin1(text));
}
