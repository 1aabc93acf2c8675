/*
 * Turns the command line into a generated collection and, if a third argument is given, a CSV file
 * made from the same seed and count. It exits with 2 for bad arguments and 1 when a file cannot be
 * written.
 */
#include "bench/CollectionGenerator.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <string>

// vantrel_generate [--seed N] COUNT FILE.vtl [FILE.csv]
// Writes a generated collection (and the same records as comma-delimited text).

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    std::uint64_t seed = vantrel::bench::kDefaultSeed;
    if (args.size() >= 2 && args[0] == "--seed") {
        bool ok = false;
        // Base 0 lets the prefix choose the base: 16 and 0x10 are the same seed, and 010 is 8.
        seed = args[1].toULongLong(&ok, 0);
        if (!ok) {
            std::fprintf(stderr, "not a seed: %s\n", qPrintable(args[1]));
            return 2;
        }
        args = args.mid(2);
    }
    bool countOk = false;
    // With no arguments countOk stays false, which leads to the usage text. A count of 0 is
    // accepted and gives a collection holding just its header record.
    const qlonglong count = args.isEmpty() ? 0 : args[0].toLongLong(&countOk);
    if (args.size() < 2 || args.size() > 3 || !countOk || count < 0) {
        std::fprintf(stderr, "usage: vantrel_generate [--seed N] COUNT FILE.vtl [FILE.csv]\n");
        return 2;
    }
    const vantrel::bench::CollectionGenerator generator(seed);
    if (const int rc = vantrel::bench::writeCollection(args[1], count, generator)) {
        std::fprintf(stderr, "%s: store error %d\n", qPrintable(args[1]), rc);
        return 1;
    }
    if (args.size() == 3) {
        std::string error;
        if (!vantrel::bench::writeCsv(args[2], count, generator, error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(args[2]), error.c_str());
            return 1;
        }
    }
    return 0;
}
