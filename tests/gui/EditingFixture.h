#pragma once

// A main window over a fresh copy of a small collection, driven by use name: the
// fixture of the editing, undo and find tests.

#include "MainWindowFixture.h"
#include "data/record/Cp1252.h"
#include "data/services/FieldCaptions.h"
#include "dialogs/FindDialog.h"
#include "platform/store/RecordStore.h"
#include "platform/store/SettingsFile.h"
#include "platform/gui/Window.h"
#include "support/CollectionFiles.h"
#include "support/ScriptedPlatform.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace vantrel::testing {

// The command buttons by use name.
inline const QString kAdd = QStringLiteral("?NEW");
inline const QString kDuplicate = QStringLiteral("?DUPLICATE");
inline const QString kSave = QStringLiteral("?SAVE");
inline const QString kDelete = QStringLiteral("?DELETE");
inline const QString kUndo = QStringLiteral("?UNDO");

// Two suppliers, two categories; "Word (Acme)" and "Paint (Acme)" share both.
inline std::vector<Entry> threeEntries()
{
    return {{"Word", "Acme", "Office"}, {"Chess", "Bits", "Games"}, {"Paint", "Acme", "Office"}};
}

class MainWindowTest : public MainWindowFixture {
protected:
    using MainWindowFixture::clickRow;
    using MainWindowFixture::clickTab;

    // Writes the collection (a header, then `entries`) and opens the main window on it.
    void open(const std::vector<Entry> &entries, const EntryRecord *header = nullptr)
    {
        m_path = folder.file(QStringLiteral("Test.vtl"));
        writeCollection(m_path, entries, header ? *header : EntryRecord());
        setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), m_path);
        start(QSize(420, 260));
        settle();
        modalsShown.clear();
    }

    const QString &path() const { return m_path; }
    std::vector<EntryRecord> records() const { return readCollection(m_path); }

    // Lets posted events and focus changes run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // A button or menu item, as the user presses it.
    void press(const QString &useName)
    {
        trigger(useName);
        settle();
    }

    bool enabled(const QString &useName) { return !window().isDisabled(useName); }

    QAbstractItemView *list()
    {
        return window().controlAs<QAbstractItemView>(QStringLiteral("?KESTRUMLIST"));
    }

    std::vector<std::string> listRows()
    {
        std::vector<std::string> out;
        for (const QString &row : rows())
            out.push_back(row.toStdString());
        return out;
    }

    // Row number (from 1) of the first row with this text, 0 when none.
    int rowOf(const std::string &text)
    {
        const std::vector<std::string> all = listRows();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] == text)
                return static_cast<int>(i) + 1;
        return 0;
    }

    std::string selectedText()
    {
        const std::int64_t row = window().selectedRow(QStringLiteral("?KESTRUMLIST"));
        const std::vector<std::string> all = listRows();
        return row >= 1 && row <= static_cast<std::int64_t>(all.size()) ? all[row - 1] : "";
    }

    // Clicks the first row with this text: the row change runs.
    void clickRow(const std::string &text)
    {
        const int row = rowOf(text);
        ASSERT_NE(row, 0) << "no row " << text;
        clickRow(row);
        settle();
    }

    QWidget *control(Field field)
    {
        return window().control(QStringLiteral("?MOV:") +
                                QString::fromLatin1(fieldInfo(field).name));
    }
    QLineEdit *edit(Field field)
    {
        if (auto *combo = qobject_cast<QComboBox *>(control(field)))
            return combo->lineEdit();
        return qobject_cast<QLineEdit *>(control(field));
    }

    // Clicks into a field (editing starts) without typing.
    void focusField(Field field)
    {
        QTest::mouseClick(edit(field), Qt::LeftButton);
        settle();
    }

    // Clicks into a field, replaces its text by typing.
    void type(Field field, const QString &text)
    {
        focusField(field);
        QLineEdit *e = edit(field);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        settle();
    }

    std::string shown(Field field) { return edit(field)->text().toStdString(); }

    // Clicks the tab with this text: the tab change runs.
    void clickTab(const QString &text)
    {
        for (int i = 1; i <= window().tabCount(QStringLiteral("?SHEET")); ++i)
            if (window().tabText(QStringLiteral("?SHEET"), i) == text) {
                clickTab(i);
                settle();
                return;
            }
        ADD_FAILURE() << "no tab " << text.toStdString();
    }

    std::vector<std::string> sheetTabs()
    {
        std::vector<std::string> out;
        for (const QString &tab : tabs())
            out.push_back(tab.toStdString());
        return out;
    }
    std::string selectedTab()
    {
        return window()
            .tabText(QStringLiteral("?SHEET"), window().selectedTab(QStringLiteral("?SHEET")))
            .toStdString();
    }

    QString m_path;
};

} // namespace vantrel::testing
