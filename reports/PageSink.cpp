#include "reports/PageSink.h"

#include "reports/PagePainter.h"
#include "reports/PageRenderer.h"
#include "reports/ReportFonts.h"

#include <QPainter>
#include <QPdfWriter>

#include <system_error>

namespace vantrel::reports {

bool StoredPagesSink::keep(const Page &page)
{
    return m_pages.append(page);
}

PdfPageSink::PdfPageSink(const QString &path, QSizeF pageSizeThou)
    : m_path(path), m_pageSizeThou(pageSizeThou), m_file(path)
{}

PdfPageSink::~PdfPageSink()
{
    stopPainting(true);
    m_file.cancel();
}

bool PdfPageSink::failed() const
{
    const std::lock_guard lock(m_mutex);
    return m_failed;
}

QString PdfPageSink::errorString() const
{
    const std::lock_guard lock(m_mutex);
    return m_error;
}

void PdfPageSink::fail(const QString &error)
{
    const std::lock_guard lock(m_mutex);
    m_failed = true;
    m_error = error;
    m_queue.clear();
    m_pageTaken.notify_all();
}

bool PdfPageSink::keep(const Page &page)
{
    if (failed())
        return false;
    if (!m_painterThread.joinable()) {
        // Opened here, so that a target that cannot be written fails the first page at once.
        if (const StoreError e = m_file.open(); e.code != 0) {
            fail(store::writeErrorText(e));
            return false;
        }
        m_noMorePages = false;
        try {
            m_painterThread = std::thread([this] { paintPages(); });
        } catch (const std::system_error &) {
            fail(QStringLiteral("Cannot start the PDF"));
            return false;
        }
    }
    Page copy = page;
    std::unique_lock lock(m_mutex);
    m_pageTaken.wait(lock, [this] { return m_queue.size() < kQueuedPages || m_failed; });
    if (m_failed)
        return false;
    m_queue.push_back(std::move(copy));
    m_pageQueued.notify_one();
    ++m_count;
    return true;
}

void PdfPageSink::paintPages()
{
    {
        // The writer and its painter live on this thread from the first page to the last.
        QPdfWriter writer(&m_file.device());
        setUpPdfWriter(writer, m_pageSizeThou, m_path);
        QPainter painter;
        if (!painter.begin(&writer)) {
            fail(QStringLiteral("Cannot start the PDF"));
        } else {
            // The page model is in thousandths of an inch.
            painter.scale(writer.width() / m_pageSizeThou.width(),
                          writer.height() / m_pageSizeThou.height());
        }
        for (bool first = true; painter.isActive(); first = false) {
            Page page;
            {
                std::unique_lock lock(m_mutex);
                m_pageQueued.wait(lock,
                                  [this] { return !m_queue.empty() || m_noMorePages || m_failed; });
                if (m_queue.empty() || m_failed)
                    break;
                page = std::move(m_queue.front());
                m_queue.pop_front();
                m_pageTaken.notify_one();
            }
            // The page before is written out here: a full disk shows as a page not begun.
            if (!first && !writer.newPage()) {
                const StoreError e = m_file.writeError();
                fail(e.code != 0 ? store::writeErrorText(e)
                                 : QStringLiteral("Cannot begin a new page of the PDF"));
                break;
            }
            painter.save();
            painter.translate(m_offset);
            paintPage(painter, page);
            painter.restore();
        }
        if (painter.isActive())
            painter.end();
    }
    // The fonts of this thread go while its font cache in Qt still stands.
    releaseReportFonts();
}

void PdfPageSink::stopPainting(bool dropQueued)
{
    if (!m_painterThread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (dropQueued)
            m_queue.clear();
        m_noMorePages = true;
        m_pageQueued.notify_all();
    }
    m_painterThread.join();
}

bool PdfPageSink::finish(QString *error)
{
    stopPainting(false);
    // The painter's thread has ended: nothing else touches the state now.
    if (!m_failed && m_count > 0) {
        if (const StoreError e = m_file.commit(); e.code == 0)
            return true;
        else
            m_error = store::writeErrorText(e);
    } else if (!m_failed) {
        m_error = QStringLiteral("no page to write");
    }
    if (error)
        *error = m_error;
    m_file.cancel();
    return false;
}

} // namespace vantrel::reports
