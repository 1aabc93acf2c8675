/*
 * Keeps pages end to end in one temporary file, while m_offsets, m_models and m_end record where
 * each starts, which form it has and where the written part ends. Both append overloads go through
 * appendBytes, and page() and model() read back through bytes(). The three records must change
 * together, because page lengths and index checks are worked out from them.
 */
#include "reports/StoredPages.h"

#include "reports/PageRenderer.h"

#include <QDir>

namespace vantrel::reports {

StoredPages::StoredPages(QSizeF pageSizeThou)
    : m_pageSizeThou(pageSizeThou),
      m_file(QDir::tempPath() + QStringLiteral("/vantrel-pages-XXXXXX"))
{}

bool StoredPages::appendBytes(const char *data, qint64 size, bool model)
{
    if (!m_file.isOpen() && !m_file.open())
        return false;
    // Reading moves the file position, so each write first returns to m_end. After a short write
    // the records are unchanged, and the next append starts at the same place.
    if (!m_file.seek(m_end) || m_file.write(data, size) != size)
        return false;
    m_offsets.push_back(m_end);
    m_models.push_back(model);
    m_end += size;
    return true;
}

bool StoredPages::append(const Page &page)
{
    const QByteArray bytes = pageBytes(page);
    return appendBytes(bytes.constData(), bytes.size(), true);
}

bool StoredPages::append(const QPicture &page)
{
    return appendBytes(page.data(), page.size(), false);
}

QByteArray StoredPages::bytes(int index) const
{
    if (index < 0 || index >= count() || !m_file.seek(m_offsets[index]))
        return {};
    // With pages of 100 and 50 bytes, page 0 runs from 0 to 100 and page 1 from 100 to m_end, 150.
    const std::int64_t next = index + 1 < count() ? m_offsets[index + 1] : m_end;
    QByteArray read = m_file.read(next - m_offsets[index]);
    return read.size() == next - m_offsets[index] ? read : QByteArray();
}

std::optional<Page> StoredPages::model(int index) const
{
    if (index < 0 || index >= count() || !m_models[index])
        return std::nullopt;
    return pageFromBytes(bytes(index));
}

QPicture StoredPages::page(int index) const
{
    QPicture picture;
    if (index < 0 || index >= count())
        return picture;
    if (m_models[index]) {
        if (const std::optional<Page> kept = model(index))
            return renderPage(*kept);
        return picture;
    }
    const QByteArray read = bytes(index);
    if (!read.isEmpty())
        picture.setData(read.constData(), static_cast<uint>(read.size()));
    return picture;
}

void StoredPages::clear()
{
    m_offsets.clear();
    m_models.clear();
    m_end = 0;
    if (m_file.isOpen())
        m_file.resize(0);
}

} // namespace vantrel::reports
