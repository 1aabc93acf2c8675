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
{
}

PdfPageSink::~PdfPageSink()
{
    if (m_painter.isActive())
        m_painter.end();
    m_writer.reset();
    m_file.cancelWriting();
}

bool PdfPageSink::keep(const Page &page)
{
    if (m_failed)
        return false;
    if (!m_writer) {
        if (!m_file.open(QIODevice::WriteOnly)) {
            m_failed = true;
            return false;
        }
        m_writer = std::make_unique<QPdfWriter>(&m_file);
        setUpPdfWriter(*m_writer, m_pageSizeThou, m_path);
        if (!m_painter.begin(m_writer.get())) {
            m_failed = true;
            return false;
        }
        // The page model is in thousandths of an inch.
        m_painter.scale(m_writer->width() / m_pageSizeThou.width(), m_writer->height() / m_pageSizeThou.height());
    } else if (!m_writer->newPage()) {
        m_failed = true;
        return false;
    }
    paintPage(m_painter, page);
    ++m_count;
    return true;
}

bool PdfPageSink::finish(QString *error)
{
    if (m_painter.isActive())
        m_painter.end();
    m_writer.reset();
    if (m_failed || m_count == 0 || !m_file.commit()) {
        if (error)
            *error = m_count == 0 && !m_failed ? QStringLiteral("no page to write") : m_file.errorString();
        m_file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace vantrel::reports
