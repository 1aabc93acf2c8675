/*
 * Serves list controls row counts and texts from vectors held elsewhere, converting a text from
 * code page 1252 only on request.
 */
#include "app/ListSources.h"

#include "data/record/Cp1252.h"

namespace vantrel {

void EntryListSource::show(const std::vector<EntryRow> *rows, ListKey key)
{
    // Only the address is kept, so the vector must outlive its use here; null counts as no rows.
    m_rows = rows;
    m_key = key;
}

std::int64_t EntryListSource::rowCount() const
{
    return m_rows ? static_cast<std::int64_t>(m_rows->size()) : 0;
}

QString EntryListSource::rowText(std::int64_t row) const
{
    if (!m_rows || row < 0 || row >= rowCount())
        return {};
    return cp1252::toQString(displayedKey((*m_rows)[static_cast<std::size_t>(row)], m_key));
}

std::int64_t TextListSource::rowCount() const
{
    return static_cast<std::int64_t>(m_rows.size());
}

QString TextListSource::rowText(std::int64_t row) const
{
    // Rows count from 0: of three, row 2 is the last and 3 gives an empty text.
    if (row < 0 || row >= rowCount())
        return {};
    return cp1252::toQString(m_rows[static_cast<std::size_t>(row)]);
}

} // namespace vantrel
