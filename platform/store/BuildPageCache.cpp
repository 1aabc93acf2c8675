#include "platform/store/BuildPageCache.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vantrel::store {

namespace {

sqlite3_pcache_methods2 libraryCache{};

// The pages a cache keeps at least on this thread (0: as asked), and where the widened
// caches are noted. A connection is used by one thread at a time, and its cache sizes are
// only set on the thread that runs its statements.
thread_local int leastPages = 0;
thread_local std::vector<BuildPageCache::Widened> *widened = nullptr;

void setCacheSize(sqlite3_pcache *cache, int pages)
{
    if (leastPages > pages) { // only while a BuildPageCache stands, which set `widened`
        const auto known = std::find_if(widened->begin(), widened->end(),
                                        [cache](const auto &w) { return w.cache == cache; });
        if (known == widened->end())
            widened->push_back({cache, pages});
        else
            known->asked = pages;
        pages = leastPages;
    }
    libraryCache.xCachesize(cache, pages);
}

void destroyCache(sqlite3_pcache *cache)
{
    if (widened)
        std::erase_if(*widened, [cache](const auto &w) { return w.cache == cache; });
    libraryCache.xDestroy(cache);
}

} // namespace

void installBuildPageCache()
{
    // Both are refused once the library has started; the cache then stays the library's.
    if (sqlite3_config(SQLITE_CONFIG_GETPCACHE2, &libraryCache) != SQLITE_OK ||
        !libraryCache.xCachesize)
        return;
    sqlite3_pcache_methods2 wrapped = libraryCache;
    wrapped.xCachesize = setCacheSize;
    wrapped.xDestroy = destroyCache;
    if (sqlite3_config(SQLITE_CONFIG_PCACHE2, &wrapped) != SQLITE_OK)
        libraryCache = {};
}

void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

BuildPageCache::BuildPageCache(int pages) : m_previousPages(leastPages), m_previousWidened(widened)
{
    if (!libraryCache.xCachesize)
        return;
    leastPages = pages;
    widened = &m_widened;
}

BuildPageCache::~BuildPageCache()
{
    if (!libraryCache.xCachesize)
        return;
    leastPages = m_previousPages;
    widened = m_previousWidened;
    for (const Widened &w : m_widened)
        libraryCache.xCachesize(w.cache, w.asked);
}

} // namespace vantrel::store
