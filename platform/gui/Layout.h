#pragma once

#include <QColor>
#include <QKeySequence>
#include <QString>

#include <vector>

// Window layouts as data. A window is described by one WindowSpec: its size
// and font, its menus and a table of controls. Every position is in dialog
// units of the window's font (see DialogUnits.h); every control is named by
// its use name ("?SAVE", "?MOV:TITLE"), which becomes its objectName.
//
// Controls are written with the builders below and chained setters:
//
//     Control::button("?SAVE", 280, 20, 25, 25).withPicture("file1.ICO").withTip("Save Software
//     Contents")
//
// Later controls of a table lie above earlier ones.

namespace vantrel::gui {

inline constexpr int kAuto = -1; // width or height: the control's natural size

inline const QColor kNavy{0x00, 0x00, 0x80};
inline const QColor kRed{0xFF, 0x00, 0x00};
inline const QColor kWhite{0xFF, 0xFF, 0xFF};

// A font as the layouts give it. An empty face or a zero size takes the window's.
struct FontSpec {
    QString face;
    int points = 0;
    bool bold = false;
    bool italic = false;
    QColor color; // invalid: the style's colour

    FontSpec &withFace(const QString &f) { return face = f, *this; }
    FontSpec &size(int p) { return points = p, *this; }
    FontSpec &makeBold() { return bold = true, *this; }
    FontSpec &makeItalic() { return italic = true, *this; }
    FontSpec &colour(const QColor &c) { return color = c, *this; }
};

FontSpec font(const QString &face, int points, bool bold = false, const QColor &color = {});

enum class ControlKind {
    Text,        // fixed text; with a binding it shows a variable through its picture
    Entry,       // one-line entry with a display picture
    TextBox,     // multi-line text entry
    Button,      // push button, optionally showing a picture
    CheckBox,    // bound to a 0/1 variable
    OptionGroup, // holds Option controls; bound to the chosen option's number (1 = first)
    Option,      // an option of the group named by parent(); may show a picture
    Combo,       // editable drop-down combo over a list source
    DropList,    // drop-down list (no typing) over a list source
    List,        // list box over a list source
    Sheet,       // tab sheet; its tabs are Tab controls or added at run time
    Tab,         // a tab of the sheet named by parent()
    Panel,       // frame drawn behind other controls
    Image,       // picture box; takes the picture's natural size when sized auto
    Progress,    // progress bar
    Spin,        // spin box over a number
};

enum class Align { Left, Center, Right };
enum class Bevel { Flat, Sunken, Raised };

// An entry's display picture: what may be typed and how the variable is shown.
struct Picture {
    enum class Kind { Text, Currency, Date, Number };
    Kind kind = Kind::Text;
    int length = 0; // characters: the most that can be typed (Text), the width shown (others)

    static Picture text(int length) { return {Kind::Text, length}; }
    // Leading dollar sign, thousands separators, two decimals; blank when zero.
    static Picture currency(int width = 14) { return {Kind::Currency, width}; }
    // Month/day/four-digit year of a standard date; blank when zero.
    static Picture date() { return {Kind::Date, 10}; }
    // A whole number, at most `width` characters.
    static Picture number(int width) { return {Kind::Number, width}; }
};

struct ControlSpec {
    ControlKind kind = ControlKind::Text;
    QString useName; // may be empty for a control that is never addressed
    int x = 0;
    int y = 0;
    int width = kAuto;
    int height = kAuto;
    QString text;
    FontSpec font;
    QColor background; // invalid: transparent
    QString picture;   // resource picture ("bluedisk.ICO") or picture file
    QString tip;
    QString message; // shown in the window's status bar while the mouse is over the control
    QString parent; // Option: its group; Tab: its sheet
    // Button: the use name of the menu item whose command it gives. The two are one command
    // (one QAction): choosing either reports the menu item, greying either greys both.
    QString command;
    // What a screen reader calls a control that has no caption, no prompt before it and no
    // tip to be named by (the window's list, its tab sheet).
    QString accessibleName;
    Picture entryPicture = Picture::text(0);
    Align align = Align::Left;
    Bevel bevel = Bevel::Flat;
    int dropRows = 0; // Combo, DropList: rows shown when dropped down
    int rangeLow = 0; // Spin, Progress
    int rangeHigh = 100;
    // Spin: at most this many digits can be typed, a number beyond the range is taken as the
    // nearest limit, and each value is reported once entered (Enter, leaving it, its arrows)
    // rather than when the box is left. 0: a plain spin box.
    int digits = 0;
    bool isDefault = false;
    bool hidden = false;
    bool disabled = false;
    bool skip = false; // not a tab stop
    bool readOnly = false;
    bool textLeft = false; // CheckBox: text left of the box
    bool boxed = false;    // OptionGroup: draw a frame with the text as its title
    bool flat = false;     // Button: no raised face until hovered

    ControlSpec &withText(const QString &t) { return text = t, *this; }
    ControlSpec &withFont(const FontSpec &f) { return font = f, *this; }
    ControlSpec &fill(const QColor &c) { return background = c, *this; }
    ControlSpec &withPicture(const QString &p) { return picture = p, *this; }
    ControlSpec &withTip(const QString &t) { return tip = t, *this; }
    ControlSpec &withMessage(const QString &m) { return message = m, *this; }
    ControlSpec &named(const QString &n) { return accessibleName = n, *this; }
    ControlSpec &in(const QString &owner) { return parent = owner, *this; }
    ControlSpec &runs(const QString &menuItem) { return command = menuItem, *this; }
    ControlSpec &shows(const Picture &p) { return entryPicture = p, *this; }
    ControlSpec &aligned(Align a) { return align = a, *this; }
    ControlSpec &withBevel(Bevel b) { return bevel = b, *this; }
    ControlSpec &rows(int n) { return dropRows = n, *this; }
    ControlSpec &range(int low, int high) { return rangeLow = low, rangeHigh = high, *this; }
    ControlSpec &boundedTo(int maxDigits) { return digits = maxDigits, *this; }
    ControlSpec &defaultButton() { return isDefault = true, *this; }
    ControlSpec &makeHidden() { return hidden = true, *this; }
    ControlSpec &makeDisabled() { return disabled = true, *this; }
    ControlSpec &noTabStop() { return skip = true, *this; }
    ControlSpec &makeReadOnly() { return readOnly = true, *this; }
    ControlSpec &leftText() { return textLeft = true, *this; }
    ControlSpec &withBox() { return boxed = true, *this; }
    ControlSpec &makeFlat() { return flat = true, *this; }
};

// Builders: kind, use name and position; texts where the kind always has one.
namespace Control {
ControlSpec text(const QString &useName, int x, int y, int w, int h, const QString &text);
ControlSpec entry(const QString &useName, int x, int y, int w, int h, const Picture &picture);
ControlSpec textBox(const QString &useName, int x, int y, int w, int h, int maxLength);
ControlSpec button(const QString &useName, int x, int y, int w, int h, const QString &text = {});
ControlSpec checkBox(const QString &useName, int x, int y, int w, int h, const QString &text);
ControlSpec optionGroup(const QString &useName, int x, int y, int w, int h,
                        const QString &text = {});
ControlSpec option(const QString &useName, const QString &group, int x, int y, int w, int h,
                   const QString &text = {});
ControlSpec combo(const QString &useName, int x, int y, int w, int h, const Picture &picture);
ControlSpec dropList(const QString &useName, int x, int y, int w, int h);
ControlSpec list(const QString &useName, int x, int y, int w, int h);
ControlSpec sheet(const QString &useName, int x, int y, int w, int h);
ControlSpec tab(const QString &useName, const QString &sheet, const QString &text);
ControlSpec panel(const QString &useName, int x, int y, int w, int h, Bevel bevel);
ControlSpec image(const QString &useName, int x, int y, int w, int h, const QString &picture);
ControlSpec progress(const QString &useName, int x, int y, int w, int h);
ControlSpec spin(const QString &useName, int x, int y, int w, int h, int low, int high);
} // namespace Control

// A menu item. An empty text makes a separator.
struct MenuItemSpec {
    QString text; // with its "&" mnemonic
    QString useName;
    QKeySequence shortcut;
    QString shortcutText;   // shown after a tab in the menu ("Ctrl N"); empty: Qt's own text
    bool checkable = false; // shows a check mark (Window::setChecked)
    bool list = false;      // a submenu whose items the program sets (Window::setMenuList)
    QString message = {};   // shown in the window's status bar while the item is highlighted

    static MenuItemSpec item(const QString &text, const QString &useName,
                             const QKeySequence &shortcut = {}, const QString &shortcutText = {})
    {
        return {text, useName, shortcut, shortcutText, false, false};
    }
    static MenuItemSpec listMenu(const QString &text, const QString &useName)
    {
        return {text, useName, {}, {}, false, true};
    }
    MenuItemSpec &withCheck() { return checkable = true, *this; }
    MenuItemSpec &withMessage(const QString &m) { return message = m, *this; }
    static MenuItemSpec separator() { return {}; }
};

struct MenuSpec {
    QString text;
    QString useName;
    std::vector<MenuItemSpec> items;
};

struct WindowSpec {
    QString label; // the layout's name, for messages and tests ("P1$ABOUT")
    QString caption;
    int width = 0; // dialog units of the client area
    int height = 0;
    FontSpec font = gui::font(QStringLiteral("MS Sans Serif"), 8);
    QString icon; // resource picture
    bool modal = true;
    bool centred = true;
    bool maximised = false;
    bool frameless = false;
    bool systemMenu = true;
    bool resizable = false;
    bool maximiseBox = false;
    int timer = 0;     // hundredths of a second between Timer events; 0 = none
    QColor background; // invalid: the style's
    std::vector<MenuSpec> menus;
    // A tool bar under the menus: the use names of menu items, whose commands its buttons give;
    // an empty name makes a separator. None when empty.
    std::vector<QString> toolBar;
    // A status bar at the foot: the widths of its zones in dialog units, 0 for a zone that takes
    // what is left. None when empty.
    std::vector<int> statusZones;
    std::vector<ControlSpec> controls;
};

} // namespace vantrel::gui
