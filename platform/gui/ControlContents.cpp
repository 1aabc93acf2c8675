/*
 * Reads and changes what the controls of a window contain, from list rows and tabs to check marks,
 * options, list menus and pictures. A method looks its control up by use name in the control
 * table, casts the widget to the Qt class it needs, and does nothing or returns an empty value
 * when either step fails. Changes to a selection, a check mark or the set of tabs run inside a
 * ProgramChange on the event queue. Rows and tabs count from 1 here and from 0 in Qt, so numbers
 * are converted at the calls into a widget.
 */
#include "platform/gui/ControlContents.h"

#include "platform/gui/BuiltInPictures.h"
#include "platform/gui/ControlTable.h"
#include "platform/gui/EventQueue.h"
#include "platform/gui/ListModel.h"
#include "platform/gui/VariableBinding.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

#include <algorithm>
#include <utility>

namespace vantrel::gui {

void ControlContents::setListSource(const QString &useName, const ListSource *source)
{
    ControlData *d = controlTable().data(useName);
    if (!d || !d->widget)
        return;
    ProgramChange change(eventQueue());
    ListModel *model = nullptr;
    if (auto *view = qobject_cast<QAbstractItemView *>(d->widget))
        model = static_cast<ListModel *>(view->model());
    else if (auto *combo = qobject_cast<QComboBox *>(d->widget))
        model = static_cast<ListModel *>(combo->model());
    if (!model)
        return;
    model->setSource(source);
    if (d->layout.kind == ControlKind::Combo)
        variableBinding().display(useName);
}

void ControlContents::refreshList(const QString &useName)
{
    ControlData *d = controlTable().data(useName);
    if (!d || !d->widget)
        return;
    ProgramChange change(eventQueue());
    if (auto *view = qobject_cast<QAbstractItemView *>(d->widget)) {
        // Read before rowsChanged(), which may move or drop the view's current index.
        const std::int64_t row = selectedRow(useName);
        static_cast<ListModel *>(view->model())->rowsChanged();
        // A row number past the end selects nothing, whatever the view made current.
        selectRow(useName, row <= view->model()->rowCount() ? row : 0);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(d->widget)) {
        // An unbound combo that can't be edited is restored by its text, not its row number. If B
        // was row 2 of A, B and a row is inserted at the top, findText() returns index 2 and B
        // stays shown as row 3; a text that is gone gives -1, which leaves nothing selected.
        const QString text = combo->currentText();
        static_cast<ListModel *>(combo->model())->rowsChanged();
        if (d->bound)
            variableBinding().display(useName);
        else if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
    }
}

std::int64_t ControlContents::selectedRow(const QString &useName) const
{
    ControlData *d = controlTable().data(useName);
    QWidget *widget = d ? d->widget : nullptr;
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        // The current row: a click makes it current before it marks it selected.
        const QModelIndex current = view->currentIndex();
        // QModelIndex counts from 0, so the first row is reported as 1 and 0 is left to mean none.
        return current.isValid() ? current.row() + 1 : 0;
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->currentIndex() + 1;
    return 0;
}

void ControlContents::selectRow(const QString &useName, std::int64_t row)
{
    ControlData *d = controlTable().data(useName);
    QWidget *widget = d ? d->widget : nullptr;
    ProgramChange change(eventQueue());
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        // Zero, negative and past-the-end rows clear the current index as well as the selection,
        // since selectedRow() reads the current index.
        if (row <= 0 || row > view->model()->rowCount()) {
            view->selectionModel()->clear();
            return;
        }
        const QModelIndex index = view->model()->index(static_cast<int>(row - 1), 0);
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        view->scrollTo(index);
        return;
    }
    // Row 0 becomes index -1, which is how QComboBox says that nothing is selected.
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        combo->setCurrentIndex(static_cast<int>(row) - 1);
}

int ControlContents::addTab(const QString &sheetName, const QString &text)
{
    ControlData *d = controlTable().data(sheetName);
    auto *tabs = d ? qobject_cast<QTabWidget *>(d->widget) : nullptr;
    if (!tabs)
        return 0;
    ProgramChange change(eventQueue());
    // The tab bar gets the escaped text while d->tabs keeps the caller's own, so tabText() returns
    // A&B and not A&&B. The tab widget and d->tabs must stay in step, position by position,
    // because the other tab methods index both.
    tabs->addTab(new QWidget, escapeMnemonics(text));
    d->tabs.push_back(text);
    return static_cast<int>(d->tabs.size());
}

void ControlContents::removeTab(const QString &sheetName, int position)
{
    ControlData *d = controlTable().data(sheetName);
    auto *tabs = d ? qobject_cast<QTabWidget *>(d->widget) : nullptr;
    if (!tabs || position < 1 || position > static_cast<int>(d->tabs.size()))
        return;
    ProgramChange change(eventQueue());
    // removeTab() takes the page out of the widget without deleting it, so the pointer is fetched
    // first, while the position still leads to it, and deleted afterwards.
    QWidget *page = tabs->widget(position - 1);
    tabs->removeTab(position - 1);
    delete page;
    d->tabs.erase(d->tabs.begin() + (position - 1));
}

void ControlContents::setTabText(const QString &sheetName, int position, const QString &text)
{
    if (ControlData *d = controlTable().data(sheetName))
        controlTable().setTabText(*d, position, text);
}

QString ControlContents::tabText(const QString &sheetName, int position) const
{
    ControlData *d = controlTable().data(sheetName);
    return d ? controlTable().tabText(*d, position) : QString();
}

int ControlContents::tabCount(const QString &sheetName) const
{
    ControlData *d = controlTable().data(sheetName);
    return d ? static_cast<int>(d->tabs.size()) : 0;
}

int ControlContents::selectedTab(const QString &sheetName) const
{
    ControlData *d = controlTable().data(sheetName);
    auto *tabs = d ? qobject_cast<QTabWidget *>(d->widget) : nullptr;
    return tabs ? tabs->currentIndex() + 1 : 0;
}

void ControlContents::selectTab(const QString &sheetName, int position)
{
    ControlData *d = controlTable().data(sheetName);
    auto *tabs = d ? qobject_cast<QTabWidget *>(d->widget) : nullptr;
    if (!tabs || position < 1 || position > tabs->count())
        return;
    ProgramChange change(eventQueue());
    tabs->setCurrentIndex(position - 1);
}

void ControlContents::setChecked(const QString &useName, bool checked)
{
    ProgramChange change(eventQueue());
    // Menu items are tried first because data() reports a name that is no control's, and an item's
    // name need not be one.
    if (QAction *action = controlTable().findMenuItem(useName)) {
        action->setChecked(checked);
        return;
    }
    ControlData *d = controlTable().data(useName);
    if (auto *box = qobject_cast<QAbstractButton *>(d ? d->widget : nullptr))
        box->setChecked(checked);
}

bool ControlContents::isChecked(const QString &useName) const
{
    if (QAction *action = controlTable().findMenuItem(useName))
        return action->isChecked();
    ControlData *d = controlTable().data(useName);
    auto *box = qobject_cast<QAbstractButton *>(d ? d->widget : nullptr);
    return box && box->isChecked();
}

void ControlContents::selectOption(const QString &group, int number)
{
    ControlData *d = controlTable().data(group);
    if (!d)
        return;
    ProgramChange change(eventQueue());
    controlTable().checkOption(*d, number);
}

int ControlContents::selectedOption(const QString &group) const
{
    ControlData *d = controlTable().data(group);
    // checkedId() is -1 when no button is checked, and max() turns that into 0.
    return d && d->group ? std::max(0, d->group->checkedId()) : 0;
}

void ControlContents::setMenuList(const QString &useName, const QStringList &texts,
                                  const std::vector<bool> &greyed)
{
    QMenu *list = controlTable().listMenu(useName);
    if (!list)
        return;
    // Clearing deletes the actions this menu owns, and their connections go with them, so
    // refilling the menu does not leave old items delivering events.
    list->clear();
    EventQueue *events = &eventQueue();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QAction *action = list->addAction(texts[i]);
        const int number = static_cast<int>(i) + 1;
        action->setObjectName(useName + QLatin1Char('/') + QString::number(number));
        // Grey is only a property and the action stays enabled, so it can still be triggered. The
        // size check lets greyed be shorter than texts; items past its end count as not greyed.
        action->setProperty("greyed", static_cast<std::size_t>(i) < greyed.size() &&
                                          greyed[static_cast<std::size_t>(i)]);
        // The name and number are captured by value, since the lambda runs after this call has
        // returned. With the window as context, the connection ends when the window is destroyed.
        QObject::connect(
            action, &QAction::triggered, &controlTable().window(),
            [events, useName, number] { events->userEvent(EventKind::Accepted, useName, number); });
    }
    list->menuAction()->setEnabled(!texts.isEmpty());
}

QStringList ControlContents::menuList(const QString &useName) const
{
    QStringList texts;
    if (QMenu *list = controlTable().listMenu(useName))
        for (const QAction *action : list->actions())
            texts << action->text();
    return texts;
}

bool ControlContents::isMenuListItemGreyed(const QString &useName, int item) const
{
    QMenu *list = controlTable().listMenu(useName);
    if (!list || item < 1 || item > list->actions().size())
        return false;
    return list->actions().at(item - 1)->property("greyed").toBool();
}

void ControlContents::onMenuShow(const QString &useName, std::function<void()> refresh)
{
    // Each call adds a connection and replaces none, so calling this twice for one menu runs both
    // callbacks when it opens.
    if (QMenu *list = controlTable().listMenu(useName))
        QObject::connect(list, &QMenu::aboutToShow, &controlTable().window(), std::move(refresh));
}

void ControlContents::setPicture(const QString &useName, const QString &picture,
                                 const QSize &shownAtMost)
{
    if (ControlData *d = controlTable().data(useName); d && d->widget)
        controlTable().showPicture(*d, picture, true, shownAtMost);
}

void ControlContents::setPictureDrawnAt(const QString &useName, const QString &picture,
                                        const QSize &units)
{
    ControlData *d = controlTable().data(useName);
    auto *label = d ? qobject_cast<QLabel *>(d->widget) : nullptr;
    if (!label || d->layout.kind != ControlKind::Image)
        return;
    const DialogUnits &dialogUnits = controlTable().units();
    d->layout.picture = picture;
    const QByteArray name = picture.toUtf8();
    d->pixmap = picturePixmap(
        std::string_view(name.constData(), name.size()),
        QSize(dialogUnits.toPixelsX(units.width()), dialogUnits.toPixelsY(units.height())),
        label->devicePixelRatioF());
    d->natural = d->pixmap.isNull() ? QSize() : d->pixmap.deviceIndependentSize().toSize();
    label->setPixmap(d->pixmap);
    // The position must hold the units before place() runs; with a width or height of kAuto,
    // place() would use the picture's natural size instead.
    d->position.setSize(units);
    controlTable().place(*d);
}

QSize ControlContents::pictureSize(const QString &useName) const
{
    ControlData *d = controlTable().data(useName);
    if (!d || d->pixmap.isNull())
        return {};
    // The natural size is used and not the pixmap's, because a picture set with shownAtMost may be
    // held only as its centre.
    return controlTable().units().toUnits(d->natural);
}

} // namespace vantrel::gui
