#include "reports/PageSink.h"

#include "reports/PagePainter.h"
#include "reports/PageRenderer.h"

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
    if (m_painter.isActive())
        m_painter.end();
    m_writer.reset();
    m_file.cancel();
}

bool PdfPageSink::keep(const Page &page)
{
    if (m_failed)
        return false;
    if (!m_writer) {
        if (const StoreError e = m_file.open(); e.code != 0) {
            m_error = store::writeErrorText(e);
            m_failed = true;
            return false;
        }
        m_writer = std::make_unique<QPdfWriter>(&m_file.device());
        setUpPdfWriter(*m_writer, m_pageSizeThou, m_path);
        if (!m_painter.begin(m_writer.get())) {
            m_failed = true;
            return false;
        }
        // The page model is in thousandths of an inch.
        m_painter.scale(m_writer->width() / m_pageSizeThou.width(),
                        m_writer->height() / m_pageSizeThou.height());
    } else if (!m_writer->newPage()) {
        m_failed = true;
        return false;
    }
    m_painter.save();
    m_painter.translate(m_offset);
    paintPage(m_painter, page);
    m_painter.restore();
    ++m_count;
    return true;
}

bool PdfPageSink::finish(QString *error)
{
    if (m_painter.isActive())
        m_painter.end();
    m_writer.reset();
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
