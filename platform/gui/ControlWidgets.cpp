#include "platform/gui/ControlWidgets.h"

#include "data/Cp1252.h"
#include "platform/PlatformServices.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace vantrel::gui {

TextValidator::TextValidator(int maxLength, QObject *parent)
    : QValidator(parent), m_maxLength(maxLength)
{}

QValidator::State TextValidator::validate(QString &input, int &) const
{
    if ((m_maxLength > 0 && input.size() > m_maxLength) || !cp1252::canEncode(input)) {
        platform().play(Sound::Beep);
        return Invalid;
    }
    return Acceptable;
}

ListBox::ListBox(QWidget *parent) : QTableView(parent)
{
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false); // Tab leaves the list, as it leaves any control
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fitRowsToFont();
}

// A click makes its row current, and the row change that runs then may move the rows
// (a save sorts them again) and make another row current; the click's own marking,
// which Qt does afterwards at the pressed place, must not mark a row that is not the
// current one.
void ListBox::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    markCurrentRow();
}

void ListBox::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    markCurrentRow();
}

void ListBox::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    markCurrentRow();
}

// The arrow keys likewise mark the row they moved to after the row change has run.
void ListBox::keyPressEvent(QKeyEvent *event)
{
    QTableView::keyPressEvent(event);
    markCurrentRow();
}

void ListBox::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitRowsToFont();
}

// Home and End go to the first and last row, as in any list.
QModelIndex ListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (action == MoveHome || action == MoveEnd)
        modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
}

void ListBox::markCurrentRow()
{
    QItemSelectionModel *selection = selectionModel();
    if (!selection)
        return;
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        if (selection->hasSelection())
            selection->clearSelection();
        return;
    }
    const QModelIndexList marked = selection->selectedRows();
    if (marked.size() == 1 && marked.front().row() == current.row())
        return;
    selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Every row is as high as a row of text in the list's font.
void ListBox::fitRowsToFont()
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.text = QStringLiteral("Xg");
    option.features |= QStyleOptionViewItem::HasDisplay;
    const int height =
        style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
    verticalHeader()->setDefaultSectionSize(std::max(height, fontMetrics().height()));
}

void ListMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    if (action && action->property("greyed").toBool()) {
        option->palette.setCurrentColorGroup(QPalette::Disabled);
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText,
                                         QPalette::HighlightedText})
            option->palette.setColor(QPalette::Active, role,
                                     option->palette.color(QPalette::Disabled, role));
    }
}

} // namespace vantrel::gui
