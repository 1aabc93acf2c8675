#pragma once

#include "platform/gui/Window.h"

#include <QAbstractListModel>

// Shows a ListSource through Qt's model/view: the rows are read only as the view
// paints them, so a list of any length scrolls and selects at once.

namespace vantrel::gui {

class ListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit ListModel(QObject *parent = nullptr);

    void setSource(const ListSource *source);
    const ListSource *source() const { return m_source; }
    // The source's rows changed in any way. The views are told which row numbers came or
    // went at the end and that the rest may show other texts: nothing is laid out afresh
    // and the current row keeps its number while it still exists.
    void rowsChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    QModelIndex index(int row, int column = 0, const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    int sourceRows() const;

    const ListSource *m_source = nullptr;
    int m_rows = 0; // the rows the views know of
};

} // namespace vantrel::gui
