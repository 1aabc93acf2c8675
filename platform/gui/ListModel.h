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
    void rowsChanged(); // the source's rows changed in any way

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    const ListSource *m_source = nullptr;
};

} // namespace vantrel::gui
