#include "data/session/Collection.h"

#include "data/record/CollectionKeys.h"
#include "data/record/StandardDate.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <iterator>
#include <thread>
#include <unordered_set>

namespace vantrel {

namespace {

// The distinct texts of a load, looked up without making a string of each: most are there
// already.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const
    {
        return std::hash<std::string_view>{}(text);
    }
};
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

void addText(TextSet &set, std::string_view text)
{
    if (!text.empty() && set.find(text) == set.end())
        set.emplace(text);
}

Field keyFieldOf(ListKey order)
{
    return order == ListKey::StarKey ? Field::ARTISTKEY : Field::TITLEKEY;
}

} // namespace

Collection::~Collection()
{
    static_cast<void>(KESTRUM.close());
}

void Collection::forget()
{
    clearUndo();
    setPendingAdd(0); // the load removes a pending add's record
    m_lists.clear();
    m_refused.clear();
}

void Collection::setPendingAdd(RecordPosition pointer)
{
    if (PENDINGADD == pointer)
        return;
    PENDINGADD = pointer;
    emit pendingAddChanged();
}

void Collection::clearUndo()
{
    if (m_undo.empty())
        return;
    m_undo.clear();
    emit undoChanged();
}

std::optional<UndoStep> Collection::takePendingAddStep()
{
    const UndoStep *step = m_undo.pendingAddStep(PENDINGADD);
    if (!step)
        return std::nullopt;
    UndoStep taken = *step;
    m_undo.dropLast();
    emit undoChanged();
    return taken;
}

void Collection::setSortKey(std::string key, std::uint8_t keyType)
{
    CURRENTSORTKEY = std::move(key);
    CURRENTKEYTYPE = keyType;
}

void Collection::editField(Field field, std::string_view text)
{
    MOV.setText(field, text);
}

void Collection::putInForm(const EntryRecord &values)
{
    MOV = values;
}

StoreError Collection::showEntry(const EntryRow &row, ListKey key)
{
    CURRENTPOINTER = row.pointer;
    StoreError error;
    if (KESTRUM.get(CURRENTPOINTER) != StoreCode::NoError)
        error = KESTRUM.error();
    CURRENTRECORD = MOV;
    CURRENTSORTKEY = displayedKey(row, key);
    CURRENTKEYTYPE = row.keyType;
    return error;
}

void Collection::showNothing()
{
    MOV.clear();
    CURRENTRECORD = MOV;
    CURRENTPOINTER = 0;
    CURRENTSORTKEY.clear();
    CURRENTKEYTYPE = 0;
}

int Collection::addHeaderRecord()
{
    MOV.clear();
    const StandardStamp stamp = standardNow();
    MOV.setMade(stamp.date, stamp.time);
    return KESTRUM.add();
}

void Collection::refuseTyping(Field field, const QString &typed)
{
    typingShown(field);
    m_refused.push_back(RefusedTyping{field, typed});
}

void Collection::typingShown(Field field)
{
    std::erase_if(m_refused, [field](const RefusedTyping &r) { return r.field == field; });
}

bool Collection::formHoldsTyping() const
{
    return !m_refused.empty() || !(MOV == CURRENTRECORD);
}

Leaving Collection::leaving(LeaveFor why, bool editing) const
{
    if (CURRENTPOINTER == 0)
        return Leaving::GoOn; // no entry shown: nothing typed belongs anywhere
    const bool typed = formHoldsTyping();
    const bool pending = PENDINGADD != 0;
    switch (why) {
    case LeaveFor::Delete:
        return pending ? Leaving::Discard : Leaving::GoOn;
    case LeaveFor::Undo:
        // A new entry's add is the newest step: undoing it takes back what was typed too.
        return !pending && typed ? Leaving::TakeBack : Leaving::GoOn;
    default:
        break;
    }
    // Nothing can be saved or copied while a field shows what MOV does not hold.
    if (!m_refused.empty())
        return Leaving::Unreadable;
    if (why == LeaveFor::Copy)
        return Leaving::GoOn;
    if (pending) {
        if (!MOV.isBlank(Field::TITLE))
            return Leaving::SaveFirst;
        if (why == LeaveFor::SameEntry)
            return Leaving::Keep;
        // Save without a title takes the new entry back; elsewhere only one holding nothing
        // typed goes.
        return why == LeaveFor::Save || !typed ? Leaving::Discard : Leaving::NeedsTitle;
    }
    if (why == LeaveFor::OtherEntry && !editing && !typed)
        return Leaving::GoOn;
    // An entry on file keeps its title: a version without one would be removed, with
    // everything else it holds, at the next load.
    if (!CURRENTRECORD.isBlank(Field::TITLE) && MOV.isBlank(Field::TITLE))
        return Leaving::NeedsTitle;
    return Leaving::SaveFirst;
}

EntryRow Collection::currentRecordRow() const
{
    EntryRow row;
    row.pointer = KESTRUM.position();
    row.starKey = MOV.text(Field::ARTISTKEY);
    row.titleKey = MOV.text(Field::TITLEKEY);
    row.keyType = 0;
    row.category = MOV.text(Field::CATEGORY);
    return row;
}

LoadResult Collection::load(ListKey order, const LoadWatch &watch)
{
    LoadResult result;
    m_lists.clear();
    m_refused.clear(); // the form shows the collection afresh
    if (!KESTRUM.isOpen())
        return result;
    // Every record is checked for damage on connections of its own, side by side with the
    // read below, which takes only the fields the lists need.
    // The read below takes a core of its own.
    const int parts = std::max(1, RecordFile::partsForReading() - 1);
    std::atomic<bool> stopped{false};
    std::future<StoreError> checked =
        std::async(std::launch::async, [path = KESTRUM.path(), parts, &stopped] {
            return RecordFile::checkRecords(path, parts, &stopped);
        });
    const RecordPosition last = watch ? KESTRUM.lastPosition() : 0;
    // The rows are collected as they come and sorted once; the texts likewise.
    std::vector<EntryRow> rows;
    std::vector<RecordPosition> unwanted;
    TextSet categories;
    TextSet suppliers;
    // The purge is one transaction, so that it is all done or not at all. When a step of it
    // fails the load still goes on, leaving the superseded and untitled records out of the
    // lists; the file keeps them and the next load removes them.
    const bool framed = KESTRUM.beginTransaction(1) == StoreCode::NoError;
    bool purging = framed;
    if (!framed)
        result.purgeFailure = KESTRUM.error();
    int code = KESTRUM.setFileOrder({Field::DELETED, Field::TITLE, Field::CATEGORY, Field::ARTIST,
                                     Field::TITLEKEY, Field::ARTISTKEY});
    if (code == StoreCode::NoError)
        code = KESTRUM.next();
    if (code == StoreCode::NoError) { // the header record
        while ((code = KESTRUM.next()) == StoreCode::NoError) {
            if (watch && !watch(KESTRUM.position(), last)) {
                stopped = true;
                break;
            }
            if (MOV.byteValue(Field::DELETED) != 0 || MOV.isBlank(Field::TITLE)) {
                unwanted.push_back(KESTRUM.position());
                continue;
            }
            addText(categories, MOV.text(Field::CATEGORY));
            addText(suppliers, MOV.supplier());
            rows.push_back(currentRecordRow());
        }
    }
    // Damage the check met comes first: it is where a read of whole records would have stopped.
    const StoreError damage = checked.get();
    if (stopped) {
        // Nothing of the load is kept; the purge it began is taken back with the close.
        static_cast<void>(KESTRUM.close());
        result.outcome = LoadOutcome::Stopped;
        return result;
    }
    if (code != StoreCode::RecordNotAvailable || damage.code != StoreCode::NoError) {
        // Damage met on the way (a value no field holds, a page that cannot be read): the
        // collection is not used, nothing of the load is kept, the file stays as it was.
        // The damage is what the user is told of; the close rolls back what a failed
        // rollback left, and without bulk mode it has nothing of its own to fail at.
        result.error = damage.code != StoreCode::NoError ? damage : KESTRUM.error();
        if (KESTRUM.inTransaction())
            static_cast<void>(KESTRUM.rollback());
        static_cast<void>(KESTRUM.close());
        result.outcome = LoadOutcome::Damaged;
        return result;
    }
    for (const RecordPosition position : unwanted) {
        if (!purging)
            break;
        if (KESTRUM.get(position) != StoreCode::NoError ||
            KESTRUM.deleteCurrent() != StoreCode::NoError) {
            result.purgeFailure = KESTRUM.error();
            purging = false; // what was removed so far is rolled back below
        }
    }
    if (purging && KESTRUM.commit() != StoreCode::NoError) {
        result.purgeFailure = KESTRUM.error();
        purging = false;
    }
    if (framed && !purging && KESTRUM.inTransaction() && KESTRUM.rollback() != StoreCode::NoError) {
        // Left open, the transaction would take the next edit's records with it; closed and
        // opened again, the file is as it was before the load.
        static_cast<void>(KESTRUM.close());
        if (KESTRUM.open(kOpenReadWriteDenyWrite) != StoreCode::NoError) {
            result.error = KESTRUM.error();
            result.outcome = LoadOutcome::Lost;
            return result;
        }
    }
    // The superseded versions the undo steps name are gone.
    clearUndo();
    m_lists.assign(std::move(rows), {categories.begin(), categories.end()},
                   {suppliers.begin(), suppliers.end()}, order);
    result.outcome = LoadOutcome::Loaded;
    return result;
}

void Collection::removeEntryRows(RecordPosition pointer, const EntryRecord &version,
                                 const ShownList &shown)
{
    m_lists.removeEntryRows(pointer, version.text(keyFieldOf(shown.order)), shown.order, PENDINGADD,
                            shown.categoryTab);
}

ListChanges Collection::replaceEntryRows(RecordPosition pointer, const EntryRecord &version,
                                         const ShownList &shown)
{
    const bool tabToo = shown.categoryTab && sameText(MOV.text(Field::CATEGORY), shown.category);
    m_lists.replaceEntryRows(pointer, version.text(keyFieldOf(shown.order)), currentRecordRow(),
                             shown.order, PENDINGADD, shown.categoryTab, tabToo);
    ListChanges changes;
    changes.newCategory = m_lists.INSERTCATEGORY(MOV.text(Field::CATEGORY));
    changes.newSupplier = m_lists.INSERTARTIST(MOV.supplier());
    return changes;
}

ListChanges Collection::listCurrentRecord(const ShownList &shown)
{
    const bool tabToo = shown.categoryTab && sameText(MOV.text(Field::CATEGORY), shown.category);
    m_lists.INSERTQUEUE(currentRecordRow(), shown.order, PENDINGADD, tabToo);
    ListChanges changes;
    changes.newCategory = m_lists.INSERTCATEGORY(MOV.text(Field::CATEGORY));
    changes.newSupplier = m_lists.INSERTARTIST(MOV.supplier());
    return changes;
}

StepResult Collection::ADDRECORD(UndoStep returnTo)
{
    // On file at once, marked deleted until it is saved with a title.
    MOV.setByte(Field::DELETED, 1);
    const StandardStamp stamp = standardNow();
    MOV.setMade(stamp.date, stamp.time);
    // Without a record of its own there is no pending add: nothing else may be taken for
    // it and later discarded.
    if (KESTRUM.add() != StoreCode::NoError)
        return {KESTRUM.error(), QStringLiteral("Can't Add New Record")};
    setPendingAdd(KESTRUM.position());
    m_lists.appendPendingRow(PENDINGADD);
    CURRENTPOINTER = PENDINGADD;
    returnTo.action = UndoAction::Add;
    returnTo.pointer = PENDINGADD;
    m_undo.push(std::move(returnTo));
    emit undoChanged();
    return {};
}

StepResult Collection::SAVERECORD(const ShownList &shown, ListChanges &changes)
{
    const RecordPosition oldPointer = CURRENTPOINTER;
    const bool wasPending = CURRENTRECORD.byteValue(Field::DELETED) != 0;
    // The pending add, when it is the entry shown, is saved below as a live entry of its own.
    const RecordPosition pendingBefore = PENDINGADD;
    if (PENDINGADD == oldPointer)
        PENDINGADD = 0;
    // A failed step takes back the whole save; the buffer keeps what was typed.
    const auto fail = [&](const QString &caption) {
        const StoreError error = abandonTransaction(KESTRUM);
        MOV = CHG;
        PENDINGADD = wasPending ? oldPointer : pendingBefore;
        if (PENDINGADD != pendingBefore)
            emit pendingAddChanged();
        return StepResult{error, caption};
    };

    // The edited entry aside.
    CHG = MOV;
    if (KESTRUM.beginTransaction(1) != StoreCode::NoError)
        return fail(QStringLiteral("Can't Begin Save"));

    // The shown version, as it was loaded, marked deleted.
    if (KESTRUM.get(oldPointer) != StoreCode::NoError)
        return fail(QStringLiteral("Can't Get Shown Record"));
    MOV = CURRENTRECORD;
    MOV.setByte(Field::DELETED, 1);
    if (KESTRUM.put() != StoreCode::NoError)
        return fail(QStringLiteral("Can't Put Shown Record"));

    // The edited version as a new record: fresh sort strings, a new change time.
    MOV = CHG;
    buildKeys(MOV);
    MOV.setByte(Field::DELETED, 0);
    const StandardStamp stamp = standardNow();
    MOV.setLong(Field::CHANGEDDATE, stamp.date);
    MOV.setLong(Field::CHANGEDTIME, stamp.time);
    if (KESTRUM.add() != StoreCode::NoError)
        return fail(QStringLiteral("Can't Add Saved Record"));

    if (KESTRUM.commit() != StoreCode::NoError)
        return fail(QStringLiteral("Can't Commit Saved Record"));

    // Only now do the lists change: the old rows leave, the new one comes in its sorted
    // place.
    changes = replaceEntryRows(oldPointer, CURRENTRECORD, shown);

    CURRENTPOINTER = KESTRUM.position();
    m_undo.push(
        UndoStep{UndoAction::Save, CURRENTSORTKEY, CURRENTKEYTYPE, CURRENTPOINTER, oldPointer});
    CURRENTSORTKEY = std::string(MOV.text(keyFieldOf(shown.order)));
    if (PENDINGADD != pendingBefore)
        emit pendingAddChanged();
    emit undoChanged();
    return {};
}

StepResult Collection::deleteShown(const ShownList &shown)
{
    // The record as read from the file, marked deleted and rewritten: never the form's
    // unsaved values, which a later undo would bring back under keys they do not match (or
    // without a title, for the next load to remove). Only a deletion that reached the file
    // changes the lists and can be undone; until then the form keeps what was typed.
    CHG = MOV;
    if (KESTRUM.get(CURRENTPOINTER) != StoreCode::NoError) {
        const StoreError error = KESTRUM.error();
        MOV = CHG;
        return {error, QStringLiteral("Can't Get Deleted Record")};
    }
    MOV.setByte(Field::DELETED, 1);
    if (KESTRUM.put() != StoreCode::NoError) {
        const StoreError error = KESTRUM.error();
        MOV = CHG;
        return {error, QStringLiteral("Can't Put Deleted Record")};
    }
    m_undo.push(UndoStep{UndoAction::Delete, CURRENTSORTKEY, CURRENTKEYTYPE, CURRENTPOINTER, 0});
    removeEntryRows(CURRENTPOINTER, CURRENTRECORD, shown);
    emit undoChanged();
    return {};
}

void Collection::DELETEPENDINGADD(const ShownList &shown)
{
    if (PENDINGADD == 0)
        return;
    const RecordPosition pending = PENDINGADD;
    // The pending record is marked deleted: should removing it fail, the next load
    // removes it. Its row goes in any case.
    const bool framed = KESTRUM.beginTransaction(1) == StoreCode::NoError;
    if (KESTRUM.get(pending) == StoreCode::NoError)
        static_cast<void>(KESTRUM.deleteCurrent()); // left marked deleted on failure: see above
    if (framed && KESTRUM.commit() != StoreCode::NoError && KESTRUM.inTransaction())
        static_cast<void>(KESTRUM.rollback()); // its failure leaves it to the close's rollback
    setPendingAdd(0);
    const EntryRecord blank;
    removeEntryRows(pending, blank, shown);
}

StepResult Collection::undoLast(const ShownList &shown, ListChanges &changes,
                                RecordPosition &select)
{
    const UndoStep step = m_undo.last();
    switch (step.action) {
    case UndoAction::Add: {
        // The added entry goes, whether it is still pending or was saved and its save taken
        // back (which made the added record live again, with the title of the entry it copied,
        // for a duplicate). The file first, in one transaction, then the lists, the pending add
        // and the undo list: a fault on the way leaves all of them as they were.
        EntryRecord added;
        bool wasThere = false;
        if (StepResult r = removeAddedRecord(KESTRUM, CHG, step, added, wasThere); !r.done())
            return r;
        if (wasThere)
            removeEntryRows(step.pointer, added, shown);
        if (PENDINGADD == step.pointer)
            setPendingAdd(0); // a pending add is the newest step's record
        CURRENTSORTKEY = step.sortKey;
        CURRENTKEYTYPE = step.keyType;
        select = step.oldPointer;
        break;
    }
    case UndoAction::Save: {
        EntryRecord newVersion;
        if (StepResult r = flipSaveMarks(KESTRUM, CHG, step, newVersion); !r.done())
            return r;
        // The new version's rows leave; the previous version's come back, with its category
        // and supplier.
        changes = replaceEntryRows(step.pointer, newVersion, shown);
        CURRENTPOINTER = step.oldPointer;
        // The entry restored is the one to show: its own text in the list's order.
        CURRENTSORTKEY = std::string(MOV.text(keyFieldOf(shown.order)));
        CURRENTKEYTYPE = 0;
        select = step.oldPointer;
        break;
    }
    case UndoAction::Delete:
        if (StepResult r = reviveDeleted(KESTRUM, CHG, step); !r.done())
            return r;
        changes = listCurrentRecord(shown);
        CURRENTSORTKEY = step.sortKey;
        CURRENTKEYTYPE = step.keyType;
        select = step.pointer;
        break;
    default:
        break;
    }
    m_undo.dropLast();
    emit undoChanged();
    return {};
}

std::vector<EntryRow> Collection::findEntries(const TextSearch &search)
{
    // Every live entry after the header, as saved, read in parts side by side: the form's
    // buffer is never touched. Each part's rows come in file order, and so do the parts.
    const int parts = RecordFile::partsForReading();
    std::vector<std::vector<EntryRow>> foundInPart(static_cast<std::size_t>(parts));
    RecordPosition header = 0;
    if (KESTRUM.setFileOrder({Field::DELETED}) == StoreCode::NoError &&
        KESTRUM.next() == StoreCode::NoError)
        header = KESTRUM.position();
    static_cast<void>(KESTRUM.setFileOrder());
    // A read that fails ends the search with what it found, as a search in one read would.
    static_cast<void>(RecordFile::readInParts(
        KESTRUM.path(), parts, [&](int part, RecordPosition position, const EntryRecord &record) {
            if (position == header || record.byteValue(Field::DELETED) != 0 ||
                !search.inRecord(record))
                return;
            EntryRow row;
            row.pointer = position;
            const bool byTitle = !record.isBlank(Field::TITLEKEY);
            row.sortKey = std::string(record.text(byTitle ? Field::TITLEKEY : Field::ARTISTKEY));
            row.keyType = byTitle ? 1 : 2;
            foundInPart[static_cast<std::size_t>(part)].push_back(std::move(row));
        }));
    std::vector<EntryRow> found;
    for (std::vector<EntryRow> &rows : foundInPart)
        std::move(rows.begin(), rows.end(), std::back_inserter(found));
    std::stable_sort(found.begin(), found.end(), [](const EntryRow &a, const EntryRow &b) {
        return compareText(a.sortKey, b.sortKey) < 0;
    });
    return found;
}

} // namespace vantrel
