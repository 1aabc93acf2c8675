// Makes every crafted collection in a folder and lists them, one a line: the file's name
// and whether opening it must refuse it ("refused"), repair it ("opens") or ask to
// rebuild its keys ("asks"). Files that cannot be made here are left out.
//   vantrel_crafted FOLDER

#include "CraftedCollections.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantrel_crafted FOLDER\n");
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
