#pragma once

#include "data/record/CollectionKeys.h"
#include "data/services/FieldCaptions.h"
#include "reports/ReportRun.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// The custom report: the fields the user ticks, one line each (caption, then value), a
// separator under each entry, the entries in the order of a chosen field and within a range of
// its values. The options last while the program runs and are never written to the settings.

namespace vantrel::reports {

inline constexpr int kPrintFlagCount = 20;

// A print flag and the line it prints, in the order the lines print.
struct PrintFlagRow {
    const char *flag; // "PRINTTITLE": also the use name of its check box, with a "?"
    int slot;         // the caption that labels the line; 0 for notes and system requirements
    Field field;
    const char *picture; // nullptr: the whole text, wrapped
};
const std::array<PrintFlagRow, kPrintFlagCount> &printFlagRows();
// The row of a flag ("PRINTCAST", any case); -1 when there is none.
int printFlagIndex(const QString &flag);

// A field the report can be sorted by, with the key that orders it.
struct SortFieldRow {
    int slot;
    KeyId key;
    Field field;
};
// In the order a caption is looked up: the first slot whose caption it is decides.
const std::vector<SortFieldRow> &sortFieldRows();
// The row whose slot has `caption` (trailing blanks and case as typed not significant beyond
// the slot's own); nullptr when no slot has it.
const SortFieldRow *sortFieldOf(const QString &caption, const FieldCaptions &captions);

struct CustomReportOptions {
    std::array<std::uint8_t, kPrintFlagCount> flags{}; // PRINTTITLE ... PRINTCAST: 1 prints
    QString CUSTOMKEY;                                 // the caption sorted by
    QString RANGELOW; // as the user gave them: blank is no limit; dates as yyyy/mm/dd
    QString RANGEHIGH;
    std::uint8_t CANCELPRINT = 0;
};

// The entry's value as the range lists show it: the text, an amount's plain number, a date as
// yyyy/mm/dd; empty when blank or zero.
QString rangeValue(const SortFieldRow &row, const EntryRecord &record);

// CUSTOMQUEUE: each value of the sort field that a live entry of the collection at `path` has,
// once, in ascending order (amounts by number), without blanks. Read through a file of its own,
// so nothing the window holds is touched. Empty with `error` set when the file cannot be read.
std::vector<QString> rangeList(const QString &path, const SortFieldRow &row,
                               StoreError *error = nullptr);

// CUSTOMREPORT2 for these options: the ticked lines in the flags' order and a separator per
// entry, the key and range of the sort field (no key: file order; live entries only either way).
ReportMember customReport(const CustomReportOptions &options, const FieldCaptions &captions);

} // namespace vantrel::reports
