// A seeded random walk of mouse and keyboard actions over a small collection in the
// main window: rows, letters, tabs, the sort check box, typing, Add, Copy, Save,
// Delete, Undo, Find, the notes page, reloading and leaving the program. After every step the
// window is checked against a small model of the collection (its live entries, the undo steps, the
// pending new entry, the typed edits) and against itself: the highlighted row is the entry in the
// form, the lists mirror the file's live records.
//
// VANTREL_WALK_STEPS and VANTREL_WALK_SEED run a longer walk or replay a failed one;
// a failure prints the seed and the last actions.

#include "EditingFixture.h"
#include "dialogs/FindDialog.h"
#include "dialogs/FindDialogControls.h"

#include <QItemSelectionModel>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <sstream>

using namespace vantrel;
using namespace vantrel::testing;

namespace {

const QString kList = QStringLiteral("?KESTRUMLIST");
const QString kSheet = QStringLiteral("?SHEET");

// The fields the walk types into, and what it types. Value refuses "12,50": the form keeps
// the text, and nothing leaves the entry until it is typed over or taken back.
struct TypedField {
    Field field;
    std::vector<const char *> values;
};

const std::vector<TypedField> &typedFields()
{
    static const std::vector<TypedField> fields = {
        {Field::TITLE, {"Word", "Alpha", "Zed", "chess", "Mail", ""}},
        {Field::ARTIST, {"Acme", "Bits", "Zoo", ""}},
        {Field::CATEGORY, {"Office", "Games", "Tools", ""}},
        {Field::LOCATION, {"Attic", "Shelf", ""}},
        {Field::VALUE, {"$5.00", "12,50", ""}},
    };
    return fields;
}

const char *const kUnreadableValue = "12,50";

// What the model knows of an entry.
struct Fields {
    std::string title, supplier, category, location;
    Hundredths value = 0;
    auto operator<=>(const Fields &) const = default;
};

Fields fieldsOf(const EntryRecord &r)
{
    return {std::string(r.text(Field::TITLE)), std::string(r.text(Field::ARTIST)),
            std::string(r.text(Field::CATEGORY)), std::string(r.text(Field::LOCATION)),
            r.decimal(Field::VALUE)};
}

std::string describe(const Fields &f)
{
    return "{" + f.title + "|" + f.supplier + "|" + f.category + "|" + f.location + "|" +
           std::to_string(f.value) + "}";
}

// The collection as the user has changed it: every record on file by its position,
// with what the walk put into it and whether it is live. A save adds a version and marks
// the shown one; a delete marks the record as it stands on file; undo takes back typed
// edits first, then flips the marks back; a load removes what is marked or untitled.
struct Version {
    Fields fields;
    bool live = false;
};

struct Step {
    std::uint8_t kind = 0; // UndoAction
    RecordPosition pointer = 0;
    RecordPosition oldPointer = 0;
};

struct Model {
    std::map<RecordPosition, Version> versions;
    std::vector<Step> undo;
    RecordPosition pending = 0;         // a new entry not yet saved
    RecordPosition next = 0;            // the position the next record added gets
    std::map<Field, std::string> typed; // edits typed since the entry was shown
    bool editing = false;
    bool findShown = false;
    bool refusalExpected = false; // a save that would blank a title, refused
    bool unreadable = false;      // the form shows text its Value field refused

    Fields form(const Fields &shown) const
    {
        Fields f = shown;
        for (const auto &[field, text] : typed)
            switch (field) {
            case Field::TITLE:
                f.title = text;
                break;
            case Field::ARTIST:
                f.supplier = text;
                break;
            case Field::CATEGORY:
                f.category = text;
                break;
            case Field::VALUE:
                f.value = text.empty() ? 0 : 500; // "$5.00"; what Value refuses is not here
                break;
            default:
                f.location = text;
                break;
            }
        return f;
    }

    bool anyLive() const
    {
        return std::any_of(versions.begin(), versions.end(),
                           [](const auto &v) { return v.second.live; });
    }

    RecordPosition add(const Fields &fields, bool live)
    {
        versions[next] = Version{fields, live};
        return next++;
    }

    void shownAfresh()
    {
        typed.clear();
        editing = false;
        unreadable = false;
    }

    // The shown version (at `shown`) marked, the form added as a new version.
    void save(RecordPosition shown)
    {
        const Fields edited = form(versions[shown].fields);
        versions[shown].live = false;
        undo.push_back(Step{UndoAction::Save, add(edited, true), shown});
        shownAfresh();
    }

    // Values typed into the entry shown at `shown` that it does not hold on file.
    bool typedInto(RecordPosition shown) const
    {
        const auto at = versions.find(shown);
        return at != versions.end() && form(at->second.fields) != at->second.fields;
    }

    // Leaving the entry shown at `shown` (for the Save command when `saving`): a new entry
    // with a title and typed edits are saved; a new entry without a title goes when nothing
    // was typed into it (or Save takes it back), and otherwise stays, refused. False: the
    // save was refused.
    bool leave(RecordPosition shown, bool saving = false)
    {
        if (findShown) {
            shownAfresh(); // the results are a browse view: nothing typed there is kept
            return true;
        }
        if (unreadable) {
            refusalExpected = true;
            return false;
        }
        if (pending != 0) {
            const RecordPosition added = pending;
            if (form(versions[added].fields).title.empty()) {
                if (!saving && typedInto(added)) {
                    refusalExpected = true;
                    return false;
                }
                versions.erase(added);
                shownAfresh();
            } else {
                save(added);
            }
            pending = 0;
            return true;
        }
        if (!editing || shown == 0) {
            shownAfresh();
            return true;
        }
        if (!versions[shown].fields.title.empty() && form(versions[shown].fields).title.empty()) {
            refusalExpected = true;
            return false;
        }
        save(shown);
        return true;
    }

    // The notes page opened and closed on the entry shown at `shown`: saved as it is (an
    // entry on file even when nothing changed); a new entry without a title waits for one.
    void notesClosed(RecordPosition shown)
    {
        if (findShown || shown == 0)
            return; // a browse view, or no entry: nothing is saved
        if (unreadable) {
            refusalExpected = true;
            return;
        }
        if (pending != 0) {
            if (form(versions[pending].fields).title.empty()) {
                editing = true;
                return;
            }
            save(pending);
            pending = 0;
            return;
        }
        if (!versions[shown].fields.title.empty() && form(versions[shown].fields).title.empty()) {
            refusalExpected = true;
            return;
        }
        save(shown);
    }

    void newEntry(const Fields &fields, RecordPosition shown)
    {
        pending = add(fields, false);
        undo.push_back(Step{UndoAction::Add, pending, shown});
        shownAfresh();
        editing = true; // typing starts at the title
    }

    void takeBack(RecordPosition shown)
    {
        if (pending == 0 && (typedInto(shown) || unreadable)) {
            shownAfresh(); // the typed edits are the newest change
            return;
        }
        const Step step = undo.back();
        undo.pop_back();
        switch (step.kind) {
        case UndoAction::Add:
            // Pending or, once its save was taken back, live: the added record goes.
            versions.erase(step.pointer);
            pending = 0;
            break;
        case UndoAction::Save:
            versions[step.pointer].live = false;
            versions[step.oldPointer].live = true;
            break;
        default:
            versions[step.pointer].live = true;
            break;
        }
        shownAfresh();
    }

    void reload()
    {
        std::erase_if(versions, [](const auto &v) {
            return !v.second.live || v.second.fields.title.empty();
        });
        undo.clear();
        pending = 0;
        findShown = false;
        shownAfresh();
    }
};

class RandomWalkTest : public MainWindowTest {
protected:
    void runWalk(std::uint32_t seed, int steps);

private:
    void act(std::mt19937 &random);
    void check();
    void checkLists(const std::vector<EntryRecord> &file);
    void restart();

    template <typename T> const T &pick(std::mt19937 &random, const std::vector<T> &from)
    {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    }
    int number(std::mt19937 &random, int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(random);
    }
    // Presses a command that may ask about what was typed, with the answer for the question.
    void pressAnswering(const QString &command, int answer)
    {
        m_captionsAllowed.push_back(QStringLiteral("Update Cancelled"));
        scripted.answerMessage(answer);
        press(command);
        const bool asked = scripted.messages.size() > m_messagesSeen &&
                           scripted.messages.back().caption == QStringLiteral("Update Cancelled");
        if (!asked)
            scripted.reset(); // the answer was not needed
        m_messagesSeen = std::min(m_messagesSeen, scripted.messages.size());
    }

    void note(const std::string &action)
    {
        const bool skipped = action.find("disabled") != std::string::npos ||
                             action.rfind("no ", 0) == 0 || action.rfind("nothing", 0) == 0;
        ++m_counts[skipped ? std::string("(skipped)")
                           : action.substr(0, action.find_first_of(" ,"))];
        m_trail.push_back(std::to_string(m_step) + ": " + action);
        if (m_trail.size() > 40)
            m_trail.pop_front();
    }

    Fields shownNow() const { return fieldsOf(main->collection().shownAsRead()); }
    bool collectionEmpty() const { return !m_model.anyLive() && m_model.pending == 0; }

    Model m_model;
    std::deque<std::string> m_trail;
    std::map<std::string, int> m_counts; // actions by their first word
    std::size_t m_messagesSeen = 0;
    std::vector<QString> m_captionsAllowed;
    int m_step = 0;
};

void RandomWalkTest::restart()
{
    main->shutDown();
    main.reset();
    start(QSize(420, 260));
    settle();
    modalsShown.clear();
    m_messagesSeen = scripted.messages.size();
}

void RandomWalkTest::act(std::mt19937 &random)
{
    m_captionsAllowed.clear();
    m_model.refusalExpected = false;
    // While Value shows what it refused, any step may be told so, on the results too.
    if (edit(Field::VALUE)->text() == QLatin1String(kUnreadableValue))
        m_captionsAllowed.push_back(QStringLiteral("Value"));
    const RecordPosition shown = main->collection().currentPointer();
    int choice = number(random, 0, 99);
    // A small collection stays small: with few entries left, a delete becomes an add.
    const auto live = std::count_if(m_model.versions.begin(), m_model.versions.end(),
                                    [](const auto &v) { return v.second.live; });
    if (choice >= 58 && choice < 64 && live < 4)
        choice = 48;
    if (live == 0 && m_model.pending == 0 && choice < 38 && number(random, 0, 1) == 0)
        choice = 48; // nothing to click or type into: add something

    if (choice < 4) { // Up or Down in the list
        const int count = static_cast<int>(rows().size());
        const int current = static_cast<int>(window().selectedRow(kList));
        const bool down = number(random, 0, 1) == 0;
        if (count == 0 || current == 0)
            return note("no row to move to");
        note(down ? "key Down in the list" : "key Up in the list");
        if ((down && current < count) || (!down && current > 1))
            m_model.leave(shown);
        list()->setFocus(Qt::TabFocusReason);
        settle();
        QTest::keyClick(list(), down ? Qt::Key_Down : Qt::Key_Up);
        settle();
    } else if (choice < 16) { // a row of the list
        const int count = static_cast<int>(rows().size());
        const int current = static_cast<int>(window().selectedRow(kList));
        if (count == 0 || (count == 1 && current == 1))
            return note("no row to click");
        int row = number(random, 1, count);
        if (row == current)
            row = row % count + 1;
        note("click row " + std::to_string(row) + " \"" + rows()[row - 1].toStdString() + "\"");
        m_model.leave(shown);
        clickRow(row);
        settle();
    } else if (choice < 38) { // type into a field, or only click into it
        if (collectionEmpty())
            return note("nothing to type into");
        const TypedField &field = pick(random, typedFields());
        const QString useName =
            QStringLiteral("?MOV:") + QString::fromLatin1(fieldInfo(field.field).name);
        if (choice >= 35) {
            note(std::string("click into ") + fieldInfo(field.field).name);
            // Editing starts when a field gets the focus; it may have it already.
            if (!m_model.findShown && window().focusedControl() != useName)
                m_model.editing = true;
            focusField(field.field);
            return;
        }
        const std::string value = pick(random, field.values);
        note(std::string("type \"") + value + "\" into " + fieldInfo(field.field).name);
        // Clearing an empty field that has the focus already changes nothing at all.
        const bool nothing = value.empty() && edit(field.field)->text().isEmpty() &&
                             window().focusedControl() == useName;
        const bool unreadable = value == kUnreadableValue;
        if (!m_model.findShown && !nothing) {
            m_model.editing = true;
            if (unreadable)
                m_model.unreadable = true;
            else
                m_model.typed[field.field] = value;
            if (field.field == Field::VALUE && !unreadable)
                m_model.unreadable = false;
        }
        if (unreadable)
            m_captionsAllowed.push_back(QStringLiteral("Value"));
        type(field.field, QString::fromStdString(value));
    } else if (choice < 40) { // NOTES: the page opens and is closed again
        note("NOTES, closed");
        if (!collectionEmpty()) // else the notice to press Add first
            m_model.notesClosed(shown);
        press(QStringLiteral("?COMMENT"));
    } else if (choice < 48) { // Save
        if (!enabled(kSave))
            return note("Save is disabled");
        const bool key = number(random, 0, 1) == 0;
        note(key ? "Save by Ctrl+S" : "Save");
        m_model.leave(shown, true);
        if (key) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
            settle();
        } else {
            press(kSave);
        }
    } else if (choice < 53 || (choice < 58 && !enabled(kDuplicate))) { // Add
        if (!enabled(kAdd))
            return note("Add is disabled");
        note("Add");
        if (m_model.leave(shown)) {
            // On a category tab the new entry starts in that category, unless the save
            // took the tab's last entry away: then the tab has gone and "ALL" is shown.
            Fields blank;
            const std::string tab = main->list().currentText();
            if (!sameText(tab, "ALL") &&
                std::any_of(m_model.versions.begin(), m_model.versions.end(),
                            [&tab](const auto &v) {
                                return v.second.live && sameText(v.second.fields.category, tab);
                            }))
                blank.category = tab;
            // The entry shown once the edits are saved is the one the add returns to.
            m_model.newEntry(blank, shown);
        }
        press(kAdd);
    } else if (choice < 58) { // Copy
        note("Copy");
        if (m_model.unreadable && !m_model.findShown)
            m_model.refusalExpected = true; // a copy cannot take what Value refused
        else
            m_model.newEntry(m_model.form(fieldsOf(main->collection().shownAsRead())), shown);
        press(kDuplicate);
    } else if (choice < 64) { // Delete
        if (!enabled(kDelete))
            return note("Delete is disabled");
        note("Delete");
        if (m_model.pending != 0) {
            m_model.versions.erase(m_model.pending);
            m_model.pending = 0;
            m_model.shownAfresh();
        } else if (m_model.anyLive() && shown != 0) {
            // The record as on file is marked: undoing the delete brings that back, and what
            // was typed goes.
            m_model.versions[shown].live = false;
            m_model.undo.push_back(Step{UndoAction::Delete, shown, 0});
            m_model.shownAfresh();
        }
        press(kDelete);
    } else if (choice < 72) { // Undo
        if (!enabled(kUndo))
            return note("Undo is disabled");
        const bool key = number(random, 0, 1) == 0;
        note(key ? "Undo by Ctrl+U" : "Undo");
        m_model.takeBack(shown);
        if (key) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::ControlModifier);
            settle();
        } else {
            press(kUndo);
        }
    } else if (choice < 79) { // a tab
        const int count = window().tabCount(kSheet);
        const int selected = window().selectedTab(kSheet);
        if (count < 2)
            return note("no other tab");
        int tab = number(random, 1, count);
        if (tab == selected)
            tab = tab % count + 1;
        note("click tab \"" + window().tabText(kSheet, tab).toStdString() + "\"");
        if (m_model.findShown) {
            m_model.findShown = false;
            m_model.shownAfresh();
        } else {
            m_model.leave(shown);
        }
        clickTab(tab);
        settle();
    } else if (choice < 85) { // the letter bar
        const int letter = number(random, 1, 26);
        note(std::string("letter ") + static_cast<char>('A' + letter - 1));
        m_model.leave(shown);
        clickLetter(letter);
        settle();
    } else if (choice < 89) { // Sort by Supplier
        note("sort check box");
        if (m_model.findShown) {
            m_model.findShown = false;
            m_model.shownAfresh();
        } else {
            m_model.leave(shown);
        }
        clickCheck(QStringLiteral("?LISTBYSTARS"));
        settle();
    } else if (choice < 94) { // Find
        if (!enabled(QStringLiteral("?FIND")))
            return note("Find is disabled");
        static const std::vector<const char *> texts = {"Word", "Acme", "Zzz", "Off", "a", "Tools"};
        const bool escape = number(random, 0, 4) == 0;
        const QString text = QString::fromLatin1(pick(random, texts));
        note("Find \"" + text.toStdString() + (escape ? "\", Escape" : "\", OK"));
        whenModal([text, escape](QWidget *dialog) {
            auto *entry =
                dialog->findChild<QLineEdit *>(QString::fromLatin1(finddialog::FindString));
            entry->selectAll();
            QTest::keyClicks(entry, text);
            if (escape)
                QTest::keyClick(entry, Qt::Key_Escape);
            else
                QTest::mouseClick(dialog->findChild<QAbstractButton *>(QStringLiteral("?OK")),
                                  Qt::LeftButton);
        });
        const std::size_t messagesBefore = scripted.messages.size();
        const bool left = escape || m_model.leave(shown);
        press(QStringLiteral("?FIND"));
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
        settle();
        if (!escape && left) {
            m_captionsAllowed.push_back(QStringLiteral("Find Matching Software Entries"));
            const bool nothing = std::any_of(
                scripted.messages.begin() + static_cast<std::ptrdiff_t>(messagesBefore),
                scripted.messages.end(), [](const MessageRequest &m) {
                    return m.caption == QStringLiteral("Find Matching Software Entries");
                });
            m_model.findShown = !nothing;
            m_model.shownAfresh();
        }
    } else if (choice < 97) { // reload: File > Open of the same collection
        // What was typed is dropped: asked about it, the walk answers No.
        note("reopen the collection, No");
        scripted.answerFile(path());
        m_model.reload();
        pressAnswering(QStringLiteral("?FILEOPEN"), Button::No);
    } else { // Exit, answering No or Cancel if asked
        const bool cancel = number(random, 0, 1) == 0;
        note(cancel ? "Exit, Cancel" : "Exit, No");
        pressAnswering(QStringLiteral("?FILEEXIT"), cancel ? Button::Cancel : Button::No);
        if (main->exitRequested()) {
            m_model.reload();
            restart();
        }
    }
}

void RandomWalkTest::checkLists(const std::vector<EntryRecord> &file)
{
    MainWindow &m = *main;
    // Record positions are counted from 1 in file order through the store itself.
    std::map<RecordPosition, EntryRecord> byPosition;
    {
        EntryRecord buffer;
        RecordFile reader(buffer);
        reader.setPath(path());
        ASSERT_EQ(reader.open(kOpenReadOnlyDenyNone), 0);
        ASSERT_EQ(reader.setFileOrder(), 0);
        bool header = true;
        while (reader.next() == StoreCode::NoError) {
            if (!header)
                byPosition.emplace(reader.position(), buffer);
            header = false;
        }
        EXPECT_EQ(reader.close(), 0);
    }
    ASSERT_EQ(byPosition.size() + 1, file.size());

    // ALLQUEUE: one row per live record, with its keys, in the current order; a pending
    // add's blank row at the end.
    const ListKey order = m.list().listBySupplier() ? ListKey::StarKey : ListKey::TitleKey;
    std::vector<EntryRow> all = m.collection().lists().allRows();
    if (m.collection().pendingAdd() != 0 && !all.empty() &&
        all.back().pointer == m.collection().pendingAdd())
        all.pop_back();
    std::map<RecordPosition, int> listed;
    for (const EntryRow &row : all) {
        ++listed[row.pointer];
        const auto at = byPosition.find(row.pointer);
        ASSERT_NE(at, byPosition.end()) << "a row names no record: " << row.titleKey;
        EXPECT_EQ(at->second.byteValue(Field::DELETED), 0) << "a row of a deleted record";
        EXPECT_EQ(row.titleKey, at->second.text(Field::TITLEKEY));
        EXPECT_EQ(row.starKey, at->second.text(Field::ARTISTKEY));
        EXPECT_EQ(row.category, at->second.text(Field::CATEGORY));
    }
    for (const auto &[position, record] : byPosition)
        if (record.byteValue(Field::DELETED) == 0) {
            EXPECT_EQ(listed[position], 1) << "live record " << record.text(Field::TITLE)
                                           << " is listed " << listed[position] << " times";
        }
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(compareText(displayedKey(all[i - 1], order), displayedKey(all[i], order)), 0)
            << "rows out of order at " << i;

    // The tab's rows are the entries of its category in the same order.
    if (m.list().findTab() == 0 && m.collection().lists().active().list == ListId::Tab) {
        std::vector<RecordPosition> expected;
        for (const EntryRow &row : all)
            if (sameText(row.category, m.list().currentText()))
                expected.push_back(row.pointer);
        std::vector<RecordPosition> shownRows;
        for (const EntryRow &row : m.collection().lists().tabRows())
            if (row.pointer != m.collection().pendingAdd() || m.collection().pendingAdd() == 0)
                shownRows.push_back(row.pointer);
        EXPECT_EQ(shownRows, expected) << "the rows of tab " << m.list().currentText();
    }
    if (m.list().findTab() != 0)
        for (const EntryRow &row : m.collection().lists().tabRows()) {
            const auto at = byPosition.find(row.pointer);
            EXPECT_TRUE(at != byPosition.end() && at->second.byteValue(Field::DELETED) == 0)
                << "a found row of no live entry";
        }

    // The control shows the active list.
    std::vector<std::string> texts;
    for (const EntryRow &row : m.list().activeRows())
        texts.push_back(cp1252::toQString(displayedKey(row, m.collection().lists().active().key))
                            .toStdString());
    EXPECT_EQ(listRows(), texts);

    // The tabs: "ALL", a tab per category, the results last.
    std::vector<std::string> expectedTabs{"ALL"};
    for (const std::string &category : m.collection().lists().categories())
        expectedTabs.push_back(cp1252::toQString(category).toStdString());
    if (m.list().findTab() != 0)
        expectedTabs.push_back(sheetTabs().back());
    EXPECT_EQ(sheetTabs(), expectedTabs);
    for (const EntryRow &row : all)
        if (!row.category.empty()) {
            EXPECT_GE(findSortedText(m.collection().lists().categories(), row.category), 0)
                << "no tab for " << row.category;
        }
    EXPECT_TRUE(sameText(
        cp1252::fromQString(window().tabText(kSheet, window().selectedTab(kSheet))).value(),
        m.list().currentText()))
        << "tab shown " << selectedTab() << ", rows of " << m.list().currentText();

    // The highlight marks the entry in the form, which is the record as on file.
    const std::int64_t current = window().selectedRow(kList);
    std::vector<int> marked;
    for (const QModelIndex &index : list()->selectionModel()->selectedRows())
        marked.push_back(index.row() + 1);
    if (m.list().activeRows().empty()) {
        EXPECT_EQ(m.collection().currentPointer(), 0);
        EXPECT_TRUE(marked.empty());
        EXPECT_EQ(shown(Field::TITLE), "");
    } else {
        ASSERT_GE(current, 1) << "no row is current";
        ASSERT_LE(current, static_cast<std::int64_t>(m.list().activeRows().size()));
        EXPECT_EQ(marked, std::vector<int>{static_cast<int>(current)}) << "highlight";
        EXPECT_EQ(m.list().activeRows()[current - 1].pointer, m.collection().currentPointer())
            << "the highlighted row is not the entry in the form";
    }
    if (m.collection().currentPointer() != 0) {
        const auto at = byPosition.find(m.collection().currentPointer());
        ASSERT_NE(at, byPosition.end()) << "the form shows a record no longer on file";
        EXPECT_TRUE(at->second == m.collection().shownAsRead())
            << "the form's entry differs from the file";
    }
    if (!m.form().recordChanged() && m.list().findTab() == 0) { // typing on the results is not kept
        EXPECT_TRUE(m.collection().shown() == m.collection().shownAsRead())
            << "unchanged form differs from the loaded entry";
    }
    EXPECT_EQ(m.list().totalEntries(),
              static_cast<std::int32_t>(m.collection().lists().allRows().size()));
}

void RandomWalkTest::check()
{
    MainWindow &m = *main;
    // Only the messages the step may give.
    for (std::size_t i = m_messagesSeen; i < scripted.messages.size(); ++i) {
        const MessageRequest &message = scripted.messages[i];
        const bool refusal = message.caption == QStringLiteral("Save Software Contents");
        EXPECT_TRUE((refusal && m_model.refusalExpected) ||
                    std::find(m_captionsAllowed.begin(), m_captionsAllowed.end(),
                              message.caption) != m_captionsAllowed.end())
            << "unexpected message: " << message.caption.toStdString() << ": "
            << message.text.toStdString();
    }
    if (m_model.refusalExpected) {
        EXPECT_GT(scripted.messages.size(), m_messagesSeen) << "the refusal was not shown";
    }
    m_messagesSeen = scripted.messages.size();

    // The file holds the model's records, each live or marked as the model says.
    const std::vector<EntryRecord> file = records();
    std::map<RecordPosition, Version> onFile;
    {
        EntryRecord buffer;
        RecordFile reader(buffer);
        reader.setPath(path());
        ASSERT_EQ(reader.open(kOpenReadOnlyDenyNone), 0);
        ASSERT_EQ(reader.setFileOrder(), 0);
        bool header = true;
        while (reader.next() == StoreCode::NoError) {
            if (!header)
                onFile[reader.position()] =
                    Version{fieldsOf(buffer), buffer.byteValue(Field::DELETED) == 0};
            header = false;
        }
        EXPECT_EQ(reader.close(), 0);
    }
    if (onFile.size() != m_model.versions.size() ||
        !std::equal(onFile.begin(), onFile.end(), m_model.versions.begin(),
                    [](const auto &a, const auto &b) {
                        return a.first == b.first && a.second.fields == b.second.fields &&
                               a.second.live == b.second.live;
                    })) {
        auto list = [](const std::map<RecordPosition, Version> &versions) {
            std::string out;
            for (const auto &[position, v] : versions)
                out += "\n  " + std::to_string(position) + (v.live ? " live " : " marked ") +
                       describe(v.fields);
            return out;
        };
        ADD_FAILURE() << "file:" << list(onFile) << "\nmodel:" << list(m_model.versions);
    }
    EXPECT_EQ(m.collection().pendingAdd(), m_model.pending) << "pending add";
    if (m.collection().currentPointer() != 0) {
        EXPECT_EQ(describe(fieldsOf(m.collection().shownAsRead())),
                  describe(m_model.versions[m.collection().currentPointer()].fields))
            << "the shown entry";
    }
    EXPECT_EQ(m.collection().undoList().size(), m_model.undo.size()) << "undo steps";
    EXPECT_EQ(m.list().findTab() != 0, m_model.findShown) << "find results";
    if (!m_model.findShown) {
        EXPECT_EQ(m.form().recordChanged() != 0, m_model.editing) << "editing";
    }

    // Commands offered as the state says.
    EXPECT_EQ(enabled(kSave), m.form().recordChanged() != 0 && m.list().findTab() == 0) << "Save";
    EXPECT_EQ(enabled(kUndo), !m.collection().undoList().empty() && m.list().findTab() == 0)
        << "Undo";
    EXPECT_EQ(enabled(kAdd), m.collection().pendingAdd() == 0 && m.list().findTab() == 0) << "Add";
    EXPECT_EQ(enabled(kDelete), m.list().findTab() == 0) << "Delete";

    checkLists(file);
}

void RandomWalkTest::runWalk(std::uint32_t seed, int steps)
{
    open({{"Word", "Acme", "Office"},
          {"Chess", "Bits", "Games"},
          {"Paint", "Acme", "Office"},
          {"Atlas", "Maps", ""},
          {"Word", "Acme", "Office", "Shelf"}});
    // The header is the first record; the entries follow it, and the next record added
    // comes after them.
    const std::vector<EntryRecord> loaded = records();
    for (std::size_t i = 1; i < loaded.size(); ++i)
        m_model.versions[static_cast<RecordPosition>(i + 1)] = Version{fieldsOf(loaded[i]), true};
    m_model.next = static_cast<RecordPosition>(loaded.size() + 1);
    m_messagesSeen = scripted.messages.size();
    std::mt19937 random(seed);
    for (m_step = 1; m_step <= steps; ++m_step) {
        act(random);
        if (!HasFailure())
            check();
        if (HasFailure()) {
            std::ostringstream trail;
            for (const std::string &line : m_trail)
                trail << "  " << line << "\n";
            ADD_FAILURE() << "random walk failed at step " << m_step << " of seed " << seed
                          << " (replay: VANTREL_WALK_SEED=" << seed
                          << " VANTREL_WALK_STEPS=" << m_step << ")\n"
                          << trail.str();
            return;
        }
    }
    std::string counts;
    for (const auto &[action, count] : m_counts)
        counts += " " + action + " " + std::to_string(count);
    std::fprintf(stderr, "random walk: actions%s\n", counts.c_str());
}

std::uint32_t walkSetting(const char *name, std::uint32_t fallback)
{
    const char *value = std::getenv(name);
    return value && *value ? static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10))
                           : fallback;
}

TEST_F(RandomWalkTest, KeepsTheFormTheListsAndTheFileInStep)
{
    const std::uint32_t seed = walkSetting("VANTREL_WALK_SEED", 20261221);
    const int steps = static_cast<int>(walkSetting("VANTREL_WALK_STEPS", 500));
    std::fprintf(stderr, "random walk: seed %u, %d steps\n", seed, steps);
    runWalk(seed, steps);
}

} // namespace
