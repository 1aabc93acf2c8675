#pragma once

#include "data/services/FieldCaptions.h"
#include "platform/store/RecordStore.h"
#include "reports/ReportRun.h"
#include "support/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A collection in a fresh folder with a header record and the entries a test gives, held
// open as the main window holds it, and a report session over it with the default captions.
class ReportFixture : public ::testing::Test {
protected:
    using Fill = std::function<void(vantrel::EntryRecord &)>;

    ReportFixture();

    // The collection made anew: only its header record.
    void freshCollection();

    // Adds live entries (keys built) after the header.
    void addEntries(const std::vector<Fill> &entries);
    // `count` entries titled "Entry 0001" ... with the given field filled in.
    void addNumbered(int count, vantrel::Field field = vantrel::Field::TITLE);

    // Runs a member without windows and keeps a copy of every page made; the run's result
    // (its faults among it) stays in lastRun.
    int run(const vantrel::reports::ReportMember &member, int from = -1, int to = -1);

    TestFolder folder;
    vantrel::ScriptedPlatform scripted;
    vantrel::EntryRecord MOV;
    vantrel::RecordFile KESTRUM{MOV};
    vantrel::FieldCaptions captions;
    vantrel::reports::ReportSession session{KESTRUM, captions};

    struct MadePage {
        vantrel::reports::Page page;
        bool kept;
    };
    std::vector<MadePage> made;
    int keptCount = 0;
    vantrel::reports::RunResult lastRun;
};
