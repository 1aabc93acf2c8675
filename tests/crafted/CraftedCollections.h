#pragma once

#include <QString>

#include <vector>

// Damaged and hostile collection files, each made in a folder as another tool, a crash or
// a bad disk could leave it, with what opening it must give.

namespace crafted {

enum class Outcome {
    Refused,    // a clear message; the file is left as it was
    Opens,      // opens after its repair (a lock left over, a journal rolled back)
    AsksRebuild // the keys need rebuilding: the window asks
};

struct CraftedFile {
    const char *name; // also the file's name in the folder
    Outcome outcome;
    const char *says; // a part of the message (or of the command line's error)
};

const std::vector<CraftedFile> &craftedFiles();

// Makes `file` at folder/name; false when it cannot be made here (no read permission as
// root, no FIFO support). Its path in `path`.
bool make(const CraftedFile &file, const QString &folder, QString &path);

// Hostile targets: what may stand at the name a writer is about to write (a CSV, a PDF, a
// collection imported or copied), or beside it.
enum class TargetOutcome {
    Refused,  // the writer fails saying why; the folder is left exactly as it was
    Replaced, // a new regular file takes the name; what a link pointed at is untouched, and
              // the work files and journals left beside the name are gone
};

struct CraftedTarget {
    const char *name;           // what stands there
    const char *suffix;         // the target's name ends with it ("" for any name)
    TargetOutcome asFile;       // for a writer of a CSV or a PDF
    TargetOutcome asCollection; // for a writer of a collection
    const char *says;           // a part of a refusal's message
};

const std::vector<CraftedTarget> &craftedTargets();

// Makes `target` at `path` (which ends with its suffix) and whatever it needs beside it in
// the same folder; false when it cannot be made here (a device node without root).
bool makeTarget(const CraftedTarget &target, const QString &path);

} // namespace crafted
