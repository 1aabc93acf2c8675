#pragma once

#include <QString>

namespace vantrel::store {

// True when `path` is a collection of this program: an SQLite file whose header carries our
// application id. Writers of other kinds of files (a PDF, say) check it before they replace a
// file, since replacing a collection throws away every entry in it.
[[nodiscard]] bool isCollectionFile(const QString &path);

} // namespace vantrel::store
