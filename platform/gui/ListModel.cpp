#include "platform/gui/ListModel.h"

#include <limits>

namespace vantrel::gui {

ListModel::ListModel(QObject *parent) : QAbstractListModel(parent) {}

void ListModel::setSource(const ListSource *source)
{
    beginResetModel();
    m_source = source;
    endResetModel();
}

void ListModel::rowsChanged()
{
    beginResetModel();
    endResetModel();
}

int ListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_source)
        return 0;
    const std::int64_t rows = m_source->rowCount();
    return static_cast<int>(std::min<std::int64_t>(rows, std::numeric_limits<int>::max()));
}

QVariant ListModel::data(const QModelIndex &index, int role) const
{
    if (!m_source || !index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_source->rowText(index.row());
    return {};
}

} // namespace vantrel::gui
