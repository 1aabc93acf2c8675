#include "dialogs/SplashWindow.h"

#include "dialogs/AboutBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace vantrel {

SplashWindow::SplashWindow(QWidget *parent)
    : DialogFrame(parent, "P1$WINDOW", 204, 94, layoutFont("MS Sans Serif", 8)),
      m_timer(new QTimer(this))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    addPanel(0, 0, 204, 95, 6);
    addPanel(7, 6, 191, 83, -2, 1);
    const QFont name = layoutFont("Arial", 18, true, true);
    addText("?STRING4", 29, 19, 69, 17, "Van", name, kNavy);
    addText("?STRING5", 79, 38, kAutoSize, kAutoSize, "trel", name, kNavy);
    // The version sits on the groove below it, which it covers with its own background.
    addText("?STRING3", 97, 59, 66, 13, "Version 5.1", layoutFont("Arial", 8, true), {},
            palette().color(QPalette::Window), Qt::AlignHCenter);
    addPanel(11, 64, 182, 9, -1, 1);
    addText("?STRING1", 11, 76, 182, 12, kCopyright, font(), {}, {}, Qt::AlignHCenter);

    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QDialog::accept);
}

void SplashWindow::showEvent(QShowEvent *event)
{
    DialogFrame::showEvent(event);
    m_timer->start(m_hundredths * 10);
}

void SplashWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        accept();
}

void SplashWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        accept();
}

void SplashWindow::keyPressEvent(QKeyEvent *)
{
    accept();
}

void KESTRUMSPLASH(QWidget *parent, bool waitFullTime)
{
    SplashWindow splash(parent);
    if (!waitFullTime)
        splash.setDuration(0);
    splash.exec();
}

} // namespace vantrel
