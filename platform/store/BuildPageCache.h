#pragma once

#include <sqlite3.h>
#include <vector>

// While indexes are built, the connection's page cache is kept small, since the library makes
// each sorted run of keys as large as that cache (runs that fit a core's cache sort fastest,
// and on worker threads). Every index build scans the whole table, though: through a small
// cache each scan reads every page from the file again. The library's page cache is wrapped
// so that, on the thread that holds a BuildPageCache, a cache asked for fewer pages still
// keeps `pages`, while the run size the library derives from the setting stays small.

namespace vantrel::store {

// Puts the wrapper in place of the library's page cache: once, before the library starts (the
// library refuses it afterwards, and its own cache stays).
void installBuildPageCache();

// Hands the memory freed in the process back to the system: after the builds, the pages they
// kept would otherwise stay with the process as free space of its heap.
void giveBackFreedMemory();

class BuildPageCache {
public:
    explicit BuildPageCache(int pages);
    ~BuildPageCache(); // every cache it widened goes back to what was asked for it
    BuildPageCache(const BuildPageCache &) = delete;
    BuildPageCache &operator=(const BuildPageCache &) = delete;

    struct Widened {
        sqlite3_pcache *cache;
        int asked;
    };

private:
    int m_previousPages;
    std::vector<Widened> *m_previousWidened;
    std::vector<Widened> m_widened;
};

} // namespace vantrel::store
