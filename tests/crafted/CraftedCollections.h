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

} // namespace crafted
