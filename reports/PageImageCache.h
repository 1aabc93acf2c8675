#pragma once

#include "reports/StoredPages.h"

#include <QCache>
#include <QImage>
#include <QSize>

// Kept pages drawn as images for the screen, each page drawn once per size: paging back and
// forth, repaints and resizes to a size seen before reuse the drawn image. The oldest images
// give way once the cache holds more than its budget of bytes.

namespace vantrel::reports {

class PageImageCache {
public:
    static constexpr qsizetype kDefaultBudgetBytes = qsizetype(256) * 1024 * 1024;

    explicit PageImageCache(const StoredPages &pages, qsizetype budgetBytes = kDefaultBudgetBytes);

    // Page `index` (0-based) drawn into `pixelSize` device pixels on white; a null image for a
    // page that does not exist or an empty size.
    QImage image(int index, QSize pixelSize);
    // How many times a page has been drawn, for measuring that nothing is drawn twice.
    int renderCount() const { return m_renderCount; }
    void clear() { m_images.clear(); }

private:
    struct Key {
        int index;
        int width;
        int height;
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.index, key.width, key.height);
        }
    };

    const StoredPages &m_pages;
    QCache<Key, QImage> m_images; // cost in kilobytes
    int m_renderCount = 0;
};

} // namespace vantrel::reports
