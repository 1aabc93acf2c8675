#include "dialogs/AboutBox.h"

#include "dialogs/DialogFrame.h"
#include "dialogs/Pictures.h"
#include "platform/PlatformServices.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace vantrel {

void ABOUTKESTRUM(QWidget *parent)
{
    const QFont font = layoutFont("MS Sans Serif", 8);
    DialogFrame window(parent, "P1$ABOUT", 240, 160, font);
    window.setWindowTitle("About Vantrel");

    window.addPanel(5, 5, 230, 132, -2, 0, kWhite);
    window.addText("?STRING12", 40, 12, kAutoSize, kAutoSize, "Vantrel v5.1",
                   layoutFont("Ariel", 14, true), kNavy, kWhite);

    // The logo is drawn 100 dialog units wide, so it fills the space left of the
    // maker's name at any font size.
    auto *logo = new QLabel(&window);
    logo->setObjectName("?IMAGE");
    const QSize natural = picturePixmap("brimwell.gif").size();
    const int width = int(std::lround(100 * window.unitX()));
    const int height = natural.isEmpty() ? 0 : width * natural.height() / natural.width();
    logo->setPixmap(
        picturePixmap("brimwell.gif", QSize(width, height), window.devicePixelRatioF()));
    logo->setGeometry(int(std::lround(15 * window.unitX())), int(std::lround(35 * window.unitY())),
                      width, height);

    const QFont bold = layoutFont("MS Sans Serif", 8, true);
    window.addText("?STRING14", 129, 48, kAutoSize, kAutoSize, "Written by:", bold, {}, kWhite);
    window.addText({}, 129, 60, kAutoSize, kAutoSize, "Brimwell Software", bold, {}, kWhite);

    QPushButton *link = window.addButton("?LINK", 53, 110, 150, kAutoSize, kMakerSiteText);
    link->setFont(layoutFont("MS Sans Serif", 12, true));
    QPalette linkColours = link->palette();
    linkColours.setColor(QPalette::ButtonText, kRed);
    link->setPalette(linkColours);
    link->setFocusPolicy(Qt::ClickFocus);
    window.place(link, 53, 110, 150, kAutoSize);
    QObject::connect(link, &QPushButton::clicked, [] { platform().openUrl(kMakerSiteUrl); });

    // The line reaches below the white panel: its own white would cover the panel's edge.
    window.addText({}, 58, 133, kAutoSize, kAutoSize, kCopyright, bold);

    QPushButton *ok = window.addButton("?OK", 105, 142, kAutoSize, kAutoSize, "OK");
    ok->setDefault(true);
    ok->setFocus();
    QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
    window.exec();
}

} // namespace vantrel
