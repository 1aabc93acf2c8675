#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The one table bench/run prints: every benchmark beside its reference and its target.

namespace vantrel::bench {

struct Measurement {
    std::string name;    // benchmark function name, "BM_StoreReadFileOrder"
    double milliseconds; // median; negative when it failed
    std::string error;
};

// Generates the collection and the CSV file into `dir` and records them for the benchmarks.
// Returns the milliseconds it took, negative with `error` set on failure.
double prepareBenchFiles(const QString &dir, std::int64_t entries, std::string &error);

void printTable(const std::vector<Measurement> &results, std::int64_t entries, std::FILE *out);

} // namespace vantrel::bench
