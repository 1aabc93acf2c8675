/*
 * Shows a frameless start-up window that closes itself. splashSpec() describes its look, the
 * constructor registers the mouse keys, and procedure() starts the timer on opening and posts the
 * close on a click or when the time is up. Keyboard input takes a separate path through
 * keyPressEvent, which ends in the same posted event.
 */
#include "dialogs/SplashWindow.h"

#include "dialogs/AboutBox.h"
#include "dialogs/SplashWindowControls.h"

#include <QApplication>
#include <QKeyEvent>

namespace vantrel {

using namespace gui;

namespace {

WindowSpec splashSpec()
{
    WindowSpec windowLayout;
    windowLayout.label = "P1$WINDOW";
    windowLayout.width = 204;
    windowLayout.height = 94;
    windowLayout.font = font("MS Sans Serif", 8);
    windowLayout.frameless = true;
    windowLayout.systemMenu = false;

    const FontSpec name = font("Arial", 18, true, kNavy).makeItalic();
    windowLayout.controls = {
        Control::panel({}, 0, 0, 204, 95, Bevel::Raised),
        Control::panel({}, 7, 6, 191, 83, Bevel::Sunken),
        Control::text(splash::NameStart, 29, 19, 69, 17, "Van").withFont(name),
        Control::text(splash::NameEnd, 79, 38, kAuto, kAuto, "trel").withFont(name),
        // The groove lies under the version, whose own ground breaks it.
        Control::panel({}, 11, 64, 182, 9, Bevel::Sunken),
        Control::text(splash::Version, 97, 59, 66, 13, "Version 5.1")
            .withFont(font("Arial", 8, true))
            .fill(QApplication::palette().color(QPalette::Window))
            .aligned(Align::Center),
        Control::text(splash::Copyright, 11, 76, 182, 12, kCopyright).aligned(Align::Center),
    };
    return windowLayout;
}

} // namespace

SplashWindow::SplashWindow(QWidget *parent) : Window(splashSpec(), parent)
{
    setProcedure([this](const Event &event) { procedure(event); });
    alertKey({}, MouseKey::Left);
    alertKey({}, MouseKey::LeftDouble);
    alertKey({}, MouseKey::Right);
}

void SplashWindow::procedure(const Event &event)
{
    switch (event.kind) {
    case EventKind::OpenWindow:
        // With the default of 500 the timer runs five seconds. Zero or less starts no timer and
        // posts the close at once, so the window still goes through its normal opening.
        if (m_hundredths > 0)
            setTimer(m_hundredths);
        else
            post(EventKind::CloseWindow);
        break;
    case EventKind::AlertKey:
    case EventKind::Timer:
        post(EventKind::CloseWindow);
        break;
    default:
        break;
    }
}

// The event is accepted and not passed to the base class, so a key does nothing here but close the
// splash and does not travel on to a parent widget.
void SplashWindow::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    post(EventKind::CloseWindow);
}

void KESTRUMSPLASH(QWidget *parent, bool waitFullTime)
{
    SplashWindow splash(parent);
    // Must come before run(), because the duration is read when the OpenWindow event arrives.
    if (!waitFullTime)
        splash.setDuration(0);
    splash.run();
}

} // namespace vantrel
