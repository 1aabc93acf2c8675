#pragma once

#include "platform/store/WriteTargets.h"
#include "reports/PageModel.h"
#include "reports/StoredPages.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Where the report engine puts the pages it keeps: stored as vector pages for the preview and
// the printer, or drawn straight into a PDF when nothing is to be looked at first.

namespace vantrel::reports {

class PageSink {
public:
    virtual ~PageSink() = default;
    // False when the page could not be kept.
    virtual bool keep(const Page &page) = 0;
};

class StoredPagesSink : public PageSink {
public:
    explicit StoredPagesSink(StoredPages &pages) : m_pages(pages) {}
    bool keep(const Page &page) override;

private:
    StoredPages &m_pages;
};

// The file appears only when finish() succeeds after at least one page; until then it is
// written under a temporary name. A target that must not be replaced (a collection, a device,
// a link to a collection) fails the first page.
//
// The pages are painted on a thread of the sink's own while the run composes the next ones:
// keep() hands a copy of the page to a short queue (waiting while it is full, so a long run
// holds only a few pages) and returns. A failure the painter meets makes the next keep()
// false and is what finish() tells. Destroyed before finish(), the sink stops its thread and
// leaves no file.
class PdfPageSink : public PageSink {
public:
    PdfPageSink(const QString &path, QSizeF pageSizeThou);
    ~PdfPageSink() override;
    PdfPageSink(const PdfPageSink &) = delete;
    PdfPageSink &operator=(const PdfPageSink &) = delete;
    bool keep(const Page &page) override;
    // Moves every page by this much (thousandths of an inch, right and down): a PDF that is
    // printed on a printer that feeds its sheets a little off. None unless asked; set before
    // the first page.
    void setOffset(QPointF offsetThou) { m_offset = offsetThou; }
    // The pages taken.
    int count() const { return m_count; }
    // The file could not be opened or a page not painted: nothing more is kept.
    bool failed() const;
    QString errorString() const;
    bool finish(QString *error);

private:
    // How many pages wait for the painter at most.
    static constexpr std::size_t kQueuedPages = 4;

    void paintPages();
    void fail(const QString &error);
    // Ends the painter's thread: after the pages queued, or at once when `dropQueued`.
    void stopPainting(bool dropQueued);

    QString m_path;
    QSizeF m_pageSizeThou;
    QPointF m_offset;
    store::ReplacementFile m_file;
    std::thread m_painterThread;
    int m_count = 0;

    // Standard locks and a joined thread: ThreadSanitizer follows them.
    mutable std::mutex m_mutex;
    std::condition_variable m_pageQueued;
    std::condition_variable m_pageTaken;
    std::deque<Page> m_queue;
    bool m_noMorePages = false;
    bool m_failed = false;
    QString m_error;
};

} // namespace vantrel::reports
