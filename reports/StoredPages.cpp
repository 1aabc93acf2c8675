#include "reports/StoredPages.h"

#include <QDir>

namespace vantrel::reports {

StoredPages::StoredPages(QSizeF pageSizeThou)
    : m_pageSizeThou(pageSizeThou), m_file(QDir::tempPath() + QStringLiteral("/vantrel-pages-XXXXXX"))
{
}

bool StoredPages::append(const QPicture &page)
{
    if (!m_file.isOpen() && !m_file.open())
        return false;
    const qint64 size = page.size();
    if (!m_file.seek(m_end) || m_file.write(page.data(), size) != size)
        return false;
    m_offsets.push_back(m_end);
    m_end += size;
    return true;
}

QPicture StoredPages::page(int index) const
{
    QPicture picture;
    if (index < 0 || index >= count() || !m_file.seek(m_offsets[index]))
        return picture;
    const std::int64_t next = index + 1 < count() ? m_offsets[index + 1] : m_end;
    const QByteArray bytes = m_file.read(next - m_offsets[index]);
    if (bytes.size() == next - m_offsets[index])
        picture.setData(bytes.constData(), static_cast<uint>(bytes.size()));
    return picture;
}

void StoredPages::clear()
{
    m_offsets.clear();
    m_end = 0;
    if (m_file.isOpen())
        m_file.resize(0);
}

} // namespace vantrel::reports
