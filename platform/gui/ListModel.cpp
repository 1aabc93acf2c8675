#include "platform/gui/ListModel.h"

#include <algorithm>
#include <limits>

namespace vantrel::gui {

ListModel::ListModel(QObject *parent) : QAbstractListModel(parent) {}

int ListModel::sourceRows() const
{
    if (!m_source)
        return 0;
    const std::int64_t rows = m_source->rowCount();
    return static_cast<int>(std::clamp<std::int64_t>(rows, 0, std::numeric_limits<int>::max()));
}

void ListModel::setSource(const ListSource *source)
{
    beginResetModel();
    m_source = source;
    m_rows = sourceRows();
    endResetModel();
}

void ListModel::rowsChanged()
{
    // The count is announced as it changes, so a view asking in between is told the truth.
    const int rows = sourceRows();
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    if (m_rows > 0)
        emit dataChanged(index(0), index(m_rows - 1), {Qt::DisplayRole});
}

int ListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

// Views ask for an index of every row when they lay a list out: answered without the
// detour through rowCount() and columnCount() that the base class takes.
QModelIndex ListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || row >= m_rows || column != 0 || parent.isValid())
        return {};
    return createIndex(row, column);
}

QVariant ListModel::data(const QModelIndex &index, int role) const
{
    if (!m_source || !index.isValid() || index.row() >= m_rows)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_source->rowText(index.row());
    return {};
}

} // namespace vantrel::gui
