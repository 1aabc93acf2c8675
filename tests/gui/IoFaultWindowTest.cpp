// A Save in the window with the Nth read, write, sync or lock failing, or the disk full,
// for N counted up from 1 until the save no longer meets the fault: each failed save is
// reported in a box, leaves the file as it was and the edits in the form, and the next
// Save goes through; a fault after the commit leaves the saved state.

#include "EditingFixture.h"

#include "faults/FaultVfs.h"

#include <algorithm>
#include <cstdio>

using namespace vantrel;
using namespace vantrel::testing;
using faults::Kind;

namespace {

class IoFaultWindowTest : public MainWindowTest, public ::testing::WithParamInterface<Kind> {
protected:
    static void SetUpTestSuite() { faults::install(); }
    void TearDown() override
    {
        faults::disarm();
        MainWindowTest::TearDown();
    }
};

bool sameRecords(const std::vector<EntryRecord> &a, const std::vector<EntryRecord> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i]))
            return false;
    }
    return true;
}

TEST_P(IoFaultWindowTest, AFailedSaveIsReportedChangesNothingAndTheNextSaveWorks)
{
    open(threeEntries());
    clickRow("Paint (Acme)");
    int tried = 0;
    for (int n = 1; n <= 2000; ++n) {
        SCOPED_TRACE(std::string(faults::name(GetParam())) + " " + std::to_string(n));
        const QString title = QStringLiteral("Brush %1").arg(n);
        type(Field::TITLE, title);
        const std::vector<EntryRecord> before = records();
        scripted.reset();
        faults::arm(GetParam(), n);
        press(kSave);
        const bool hit = faults::fired();
        faults::disarm();
        if (!hit) {
            EXPECT_TRUE(scripted.messages.empty());
            break;
        }
        ++tried;
        const std::vector<EntryRecord> after = records();
        const std::vector<std::string> live = titlesOf(after, 0);
        if (!sameRecords(after, before)) {
            // Saved: the fault met a later step (the read that shows the saved entry), which
            // its own box names; the file holds the state after the save.
            EXPECT_NE(std::find(live.begin(), live.end(), title.toStdString()), live.end());
            EXPECT_EQ(live.size(), 3u);
            continue;
        }
        // Not saved: said so, nothing changed, the edits kept, and the next Save works.
        ASSERT_EQ(scripted.messages.size(), 1u);
        EXPECT_TRUE(scripted.messages[0].caption.startsWith(QStringLiteral("Can't")))
            << scripted.messages[0].caption.toStdString();
        EXPECT_EQ(shown(Field::TITLE), title.toStdString());
        press(kSave);
        EXPECT_EQ(selectedText(), title.toStdString() + " (Acme)");
        if (::testing::Test::HasFailure())
            break;
    }
    std::printf("I/O faults in the window's Save, %s: %d fault points tried\n",
                faults::name(GetParam()), tried);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, IoFaultWindowTest,
                         ::testing::Values(Kind::Read, Kind::Write, Kind::Sync, Kind::Lock,
                                           Kind::DiskFull),
                         [](const ::testing::TestParamInfo<Kind> &info) {
                             std::string name = faults::name(info.param);
                             for (char &c : name)
                                 c = c == ' ' ? '_' : c;
                             return name;
                         });

} // namespace
