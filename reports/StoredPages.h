#pragma once

#include "reports/PageModel.h"

#include <QPicture>
#include <QSizeF>
#include <QTemporaryFile>

#include <cstdint>
#include <optional>
#include <vector>

// The pages a report run keeps for the preview and the printer, written to a temporary file as
// they are made, so a run of thousands of pages holds only the page being looked at in memory.
// A run keeps each page as its page model, the record of what stands where; the vector page
// (a QPicture drawn in thousandths of an inch) that the preview and the printer draw is made
// from it when asked for, so every device draws the same page. Pages drawn elsewhere can be
// kept as pictures.

namespace vantrel::reports {

// Letter paper, the page every printout is laid out on, in thousandths of an inch.
inline constexpr double kLetterWidthThou = 8500.0;
inline constexpr double kLetterHeightThou = 11000.0;

class StoredPages {
public:
    explicit StoredPages(QSizeF pageSizeThou = QSizeF(kLetterWidthThou, kLetterHeightThou));

    QSizeF pageSizeThou() const { return m_pageSizeThou; }
    int count() const { return static_cast<int>(m_offsets.size()); }
    bool isEmpty() const { return m_offsets.empty(); }

    // Appends a page; false when the temporary file cannot be written (the page is not kept).
    bool append(const Page &page);
    bool append(const QPicture &page);
    // Page `index` (0-based) to draw; an empty picture when it cannot be read back.
    QPicture page(int index) const;
    // The page model of page `index`; nothing for a page kept as a picture or unreadable.
    std::optional<Page> model(int index) const;
    void clear();

private:
    QSizeF m_pageSizeThou;
    mutable QTemporaryFile m_file;
    bool appendBytes(const char *data, qint64 size, bool model);
    QByteArray bytes(int index) const;

    std::vector<std::int64_t> m_offsets; // start of each page in m_file; the next starts the end
    std::vector<bool> m_models;          // the page is kept as its model
    std::int64_t m_end = 0;
};

} // namespace vantrel::reports
