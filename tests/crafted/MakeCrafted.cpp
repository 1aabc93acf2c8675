// Makes every crafted collection in a folder and lists them, one a line: the file's name
// and whether opening it must refuse it ("refused"), repair it ("opens") or ask to
// rebuild its keys ("asks"). Files that cannot be made here are left out.
//   vantrel_crafted FOLDER
// The crafted targets: listed one a line (name, the suffix their name must end with or "-",
// and what a writer of a CSV or a PDF and a writer of a collection must do: "refused" or
// "replaced"), or one of them made at a path (exit 3 when it cannot be made here).
//   vantrel_crafted --targets
//   vantrel_crafted --target NAME PATH

#include "CraftedCollections.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

const char *outcomeWord(crafted::TargetOutcome outcome)
{
    return outcome == crafted::TargetOutcome::Refused ? "refused" : "replaced";
}

int targets(int argc, char **argv)
{
    if (argc == 2) {
        for (const crafted::CraftedTarget &t : crafted::craftedTargets())
            std::printf("%s %s %s %s\n", t.name, *t.suffix ? t.suffix : "-", outcomeWord(t.asFile),
                        outcomeWord(t.asCollection));
        return 0;
    }
    for (const crafted::CraftedTarget &t : crafted::craftedTargets()) {
        if (std::strcmp(t.name, argv[2]) == 0)
            return crafted::makeTarget(t, QString::fromLocal8Bit(argv[3])) ? 0 : 3;
    }
    std::fprintf(stderr, "no crafted target named %s\n", argv[2]);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if ((argc == 2 && std::strcmp(argv[1], "--targets") == 0) ||
        (argc == 4 && std::strcmp(argv[1], "--target") == 0))
        return targets(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantrel_crafted FOLDER | --targets | --target NAME PATH\n");
        return 2;
    }
    for (const crafted::CraftedFile &file : crafted::craftedFiles()) {
        QString path;
        if (!crafted::make(file, QString::fromLocal8Bit(argv[1]), path))
            continue;
        const char *outcome = file.outcome == crafted::Outcome::Refused ? "refused"
                              : file.outcome == crafted::Outcome::Opens ? "opens"
                                                                        : "asks";
        std::printf("%s %s\n", file.name, outcome);
    }
    return 0;
}
