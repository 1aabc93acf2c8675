/*
 * Turns positional arguments into the plain records that describe a window's controls and fonts.
 * The control builders all go through one helper that sets kind, use name and place, then chain
 * the setters for what that kind adds, such as a caption, a display picture, an owner or a range.
 * They only fill in data: no widget is created, no name is looked up and no value is checked.
 */
#include "platform/gui/Layout.h"

namespace vantrel::gui {

// Italic is not a parameter and stays false; chain makeItalic() on the result to get it.
FontSpec font(const QString &face, int points, bool bold, const QColor &color)
{
    FontSpec layout;
    layout.face = face;
    layout.points = points;
    layout.bold = bold;
    layout.color = color;
    return layout;
}

namespace Control {

namespace {

// Fields not set here keep the defaults of ControlSpec, so a builder adds only what differs for
// its kind.
ControlSpec make(ControlKind kind, const QString &useName, int x, int y, int w, int h)
{
    ControlSpec layout;
    layout.kind = kind;
    layout.useName = useName;
    layout.x = x;
    layout.y = y;
    layout.width = w;
    layout.height = h;
    return layout;
}

} // namespace

ControlSpec text(const QString &useName, int x, int y, int w, int h, const QString &text)
{
    // withText() returns a reference to the temporary from make(); returning by value copies the
    // record before that temporary is gone.
    return make(ControlKind::Text, useName, x, y, w, h).withText(text);
}

ControlSpec entry(const QString &useName, int x, int y, int w, int h, const Picture &picture)
{
    return make(ControlKind::Entry, useName, x, y, w, h).shows(picture);
}

ControlSpec textBox(const QString &useName, int x, int y, int w, int h, int maxLength)
{
    // The limit travels as a Text picture: a maxLength of 200 gives an entryPicture of kind Text
    // and length 200.
    return make(ControlKind::TextBox, useName, x, y, w, h).shows(Picture::text(maxLength));
}

ControlSpec button(const QString &useName, int x, int y, int w, int h, const QString &text)
{
    return make(ControlKind::Button, useName, x, y, w, h).withText(text);
}

ControlSpec checkBox(const QString &useName, int x, int y, int w, int h, const QString &text)
{
    return make(ControlKind::CheckBox, useName, x, y, w, h).withText(text);
}

ControlSpec optionGroup(const QString &useName, int x, int y, int w, int h, const QString &text)
{
    return make(ControlKind::OptionGroup, useName, x, y, w, h).withText(text);
}

ControlSpec option(const QString &useName, const QString &group, int x, int y, int w, int h,
                   const QString &text)
{
    // The group is held by its use name alone, so the order in which group and option are built
    // does not matter here.
    return make(ControlKind::Option, useName, x, y, w, h).withText(text).in(group);
}

ControlSpec combo(const QString &useName, int x, int y, int w, int h, const Picture &picture)
{
    return make(ControlKind::Combo, useName, x, y, w, h).shows(picture);
}

ControlSpec dropList(const QString &useName, int x, int y, int w, int h)
{
    return make(ControlKind::DropList, useName, x, y, w, h);
}

ControlSpec list(const QString &useName, int x, int y, int w, int h)
{
    return make(ControlKind::List, useName, x, y, w, h);
}

ControlSpec sheet(const QString &useName, int x, int y, int w, int h)
{
    return make(ControlKind::Sheet, useName, x, y, w, h);
}

ControlSpec tab(const QString &useName, const QString &sheet, const QString &text)
{
    // A tab takes no place from the caller: position 0, 0 and automatic size are fixed here.
    return make(ControlKind::Tab, useName, 0, 0, kAuto, kAuto).withText(text).in(sheet);
}

ControlSpec panel(const QString &useName, int x, int y, int w, int h, Bevel bevel)
{
    return make(ControlKind::Panel, useName, x, y, w, h).withBevel(bevel);
}

ControlSpec image(const QString &useName, int x, int y, int w, int h, const QString &picture)
{
    return make(ControlKind::Image, useName, x, y, w, h).withPicture(picture);
}

ControlSpec progress(const QString &useName, int x, int y, int w, int h)
{
    // Without a range argument the bar keeps 0 to 100; chain range() for other limits.
    return make(ControlKind::Progress, useName, x, y, w, h);
}

ControlSpec spin(const QString &useName, int x, int y, int w, int h, int low, int high)
{
    // Limits 1 and 12 become rangeLow 1 and rangeHigh 12; digits stays 0 unless boundedTo() is
    // chained.
    return make(ControlKind::Spin, useName, x, y, w, h).range(low, high);
}

} // namespace Control

} // namespace vantrel::gui
