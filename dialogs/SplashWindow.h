#pragma once

#include "platform/gui/Window.h"

// The splash window shown while the program starts: the product name, version
// and copyright on a frameless panel. It closes after five seconds, or at once on
// a mouse click (left, right or double) or a key.

namespace vantrel {

inline constexpr int kSplashHundredths = 500;

class SplashWindow : public gui::Window {
public:
    explicit SplashWindow(QWidget *parent = nullptr);

    // How long the splash stays up, in hundredths of a second; 0 closes it as soon
    // as it has been shown. Takes effect when the window opens.
    void setDuration(int hundredths) { m_hundredths = hundredths; }
    int duration() const { return m_hundredths; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void procedure(const gui::Event &event);

    int m_hundredths = kSplashHundredths;
};

// Shows the splash modally. With `waitFullTime` false (tests, benchmarks) it
// closes as soon as it has been shown instead of after five seconds.
void KESTRUMSPLASH(QWidget *parent = nullptr, bool waitFullTime = true);

} // namespace vantrel
