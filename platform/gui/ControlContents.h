#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

// What a window's lists, sheets, check boxes, options, list menus and pictures show, and
// what the user picked in them, addressed by use name. Rows and tabs count from 1; 0 is none.
// The program's own changes here deliver no events.

namespace vantrel::gui {

class ControlTable;
class EventQueue;
class ListSource;
class VariableBinding;

class ControlContents {
public:
    // Lists, drop-down lists and combos.
    void setListSource(const QString &useName, const ListSource *source);
    void refreshList(const QString &useName); // rows changed; the selection stays at its number
    std::int64_t selectedRow(const QString &useName) const;   // 0 when none
    void selectRow(const QString &useName, std::int64_t row); // no event; 0 clears

    // Sheets.
    int addTab(const QString &sheet, const QString &text); // at the end; returns its position
    void removeTab(const QString &sheet, int position);
    void setTabText(const QString &sheet, int position, const QString &text);
    QString tabText(const QString &sheet, int position) const;
    int tabCount(const QString &sheet) const;
    int selectedTab(const QString &sheet) const;
    void selectTab(const QString &sheet, int position); // no event

    // Check boxes, checkable menu items and option groups.
    void setChecked(const QString &useName, bool checked); // no event
    bool isChecked(const QString &useName) const;
    void selectOption(const QString &group, int number); // no event; 0 clears
    int selectedOption(const QString &group) const;

    // List menus (MenuItemSpec::listMenu). Choosing item i (from 1) delivers Accepted for the
    // menu's use name with key i. A greyed item is drawn as unavailable yet can be chosen, so
    // the program can say why it is (a file that has gone). An empty list disables the menu.
    void setMenuList(const QString &useName, const QStringList &texts,
                     const std::vector<bool> &greyed = {});
    QStringList menuList(const QString &useName) const;
    bool isMenuListItemGreyed(const QString &useName, int item) const;
    // Called each time the list menu is about to open, to bring its items up to date.
    void onMenuShow(const QString &useName, std::function<void()> refresh);

    // Picture boxes and picture buttons.
    // With a valid `shownAtMost` (dialog units) the box will be cut to that size: only the
    // centre of a larger picture is decoded, and the box still reports the picture's size.
    void setPicture(const QString &useName, const QString &picture, const QSize &shownAtMost = {});
    // A built-in picture drawn at `units` dialog units, which the box then takes as its size.
    void setPictureDrawnAt(const QString &useName, const QString &picture, const QSize &units);
    // The natural size of the picture a picture box shows, in dialog units.
    QSize pictureSize(const QString &useName) const;

protected:
    ControlContents() = default;
    ~ControlContents() = default;
    virtual ControlTable &controlTable() const = 0;
    virtual EventQueue &eventQueue() const = 0;
    virtual VariableBinding &variableBinding() const = 0;
};

} // namespace vantrel::gui
