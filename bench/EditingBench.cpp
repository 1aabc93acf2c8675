/*
 * Drives the shared main window through edits, saves, undos and searches, timing each action
 * together with the events it posts. Every window benchmark first calls readyToEdit, since the
 * window keeps its tab, selection and saved changes from whatever ran before. Preparation stays
 * outside the clock, and each pass then checks the undo list, the current record or the rows
 * found, so that an action that did nothing is not reported as a fast one.
 */
#include "app/MainWindow.h"
#include "bench/BenchSupport.h"
#include "bench/CollectionGenerator.h"
#include "bench/MainWindowSession.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <string>

// Save, Undo of a save and Find in the main window on the generated collection. Save is
// shown beside the store's bare save transaction (BM_StoreSave), Find beside the sqlite3
// shell looking for the same text in the searched columns.

using namespace vantrel;
using namespace vantrel::bench;

namespace {

const QString kList = QStringLiteral("?KESTRUMLIST");

// The "ALL" tab with its first row shown, no find results: where a user starts editing.
bool readyToEdit(benchmark::State &state, MainWindow &main)
{
    // Tab 1 is "ALL"; a findTab other than 0 means search results are still up. Either case is put
    // right by choosing tab 1 as a user would.
    if (main.list().findTab() != 0 || main.list().currentTab() != 1) {
        main.list().selectTabAsUser(1);
        QCoreApplication::processEvents();
    }
    // A pointer of 0 means no entry is shown. The row is selected and the selection event
    // delivered by hand, then pending events run so that the check below sees the outcome.
    if (main.collection().currentPointer() == 0) {
        main.window().selectRow(kList, 1);
        main.window().deliver(gui::Event{gui::EventKind::NewSelection, kList, 0});
        QCoreApplication::processEvents();
    }
    if (main.list().findTab() != 0 || main.collection().currentPointer() == 0) {
        state.SkipWithError("no entry shown to edit");
        return false;
    }
    return true;
}

// The user clicks into the condition field and types: the shown entry is changed.
void editShownEntry(MainWindow &main)
{
    // The counter is static and so runs on across passes and benchmarks. Two calls in a row never
    // write the same text: the first gives "Opened once", the second "Opened".
    static int edits = 0;
    main.form().startEditing();
    main.collection().editField(Field::CONDITION, ++edits % 2 == 0 ? "Opened" : "Opened once");
}

void BM_EditSave(benchmark::State &state)
{
    MainWindow *main = mainWindowSession(state);
    if (main == nullptr || !readyToEdit(state, *main))
        return;
    for (auto _ : state) {
        editShownEntry(*main);
        // Both values are read after the edit and before the save, because the save must move the
        // entry to another record position and add exactly one undo step.
        const RecordPosition before = main->collection().currentPointer();
        const std::size_t steps = main->collection().undoList().size();
        const std::int64_t start = nowNanoseconds();
        main->form().saveEntry();
        QCoreApplication::processEvents();
        state.SetIterationTime(secondsSince(start));
        if (main->collection().currentPointer() == before ||
            main->collection().undoList().size() != steps + 1) {
            state.SkipWithError("the save did not make a new version");
            break;
        }
    }
}
VANTREL_BENCHMARK(BM_EditSave, 15);

void BM_EditUndoSave(benchmark::State &state)
{
    MainWindow *main = mainWindowSession(state);
    if (main == nullptr || !readyToEdit(state, *main))
        return;
    for (auto _ : state) {
        editShownEntry(*main);
        main->form().saveEntry();
        QCoreApplication::processEvents();
        // Taken after the untimed save, so the undo must leave one step fewer. The test for 0
        // comes first because the count is unsigned and 0 - 1 would wrap to a huge number.
        const std::size_t steps = main->collection().undoList().size();
        const std::int64_t start = nowNanoseconds();
        main->form().undo();
        QCoreApplication::processEvents();
        state.SetIterationTime(secondsSince(start));
        if (steps == 0 || main->collection().undoList().size() != steps - 1) {
            state.SkipWithError("the undo did not take the save back");
            break;
        }
    }
}
VANTREL_BENCHMARK(BM_EditUndoSave, 15);

void BM_Find(benchmark::State &state)
{
    MainWindow *main = mainWindowSession(state);
    if (main == nullptr || !readyToEdit(state, *main))
        return;
    // Adding 57 before dividing counts a marked entry once its place in a hundred is reached: 42
    // entries give 99 / 100 = 0, 43 give 1, and 10,000 give 100.
    const std::size_t expected = static_cast<std::size_t>((benchFiles().entries + 57) / 100);
    for (auto _ : state) {
        const std::int64_t start = nowNanoseconds();
        main->list().find(QString::fromLatin1(kFindMarker), false);
        QCoreApplication::processEvents();
        state.SetIterationTime(secondsSince(start));
        // The row count and the find tab must be read before tab 1 is chosen, which replaces the
        // results.
        const std::size_t found = main->collection().lists().tabRows().size();
        const bool shown = main->list().findTab() != 0;
        main->list().selectTabAsUser(1); // leave the results, as the next search would find them
        QCoreApplication::processEvents();
        if (!shown || found != expected) {
            const std::string message =
                "found " + std::to_string(found) + " entries, not " + std::to_string(expected);
            state.SkipWithError(message.c_str());
            break;
        }
    }
}
VANTREL_BENCHMARK(BM_Find, 5);

void BM_RefFind(benchmark::State &state)
{
    timeShellCommand(state, [](std::string &) {
        // instr returns 0 when the marker is absent, so its result serves directly as the
        // condition. Joining the columns lets one call search all six.
        const std::string sql = "select rowid from entry where instr(title||lenddate||category||"
                                "artist||contents||songs, '" +
                                std::string(kFindMarker) + "')";
        return "sqlite3 " + shellQuote(benchFiles().collection) + " " + shellQuote(sql) +
               " >/dev/null";
    });
}
VANTREL_BENCHMARK(BM_RefFind, 5);

} // namespace
