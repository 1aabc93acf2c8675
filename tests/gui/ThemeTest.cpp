#include "EditingFixture.h"
#include "platform/gui/ThemeColours.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include <optional>

using namespace vantrel;
using namespace vantrel::testing;

namespace {

// A dark desktop palette as a dark theme sets it.
QPalette darkPalette()
{
    QPalette dark;
    const QColor light(0xE6, 0xE6, 0xE6);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, QColor(0x2D, 0x2D, 0x2D));
        dark.setColor(group, QPalette::WindowText, light);
        dark.setColor(group, QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
        dark.setColor(group, QPalette::Text, light);
        dark.setColor(group, QPalette::Button, QColor(0x35, 0x35, 0x35));
        dark.setColor(group, QPalette::ButtonText, light);
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::Window, QColor(0x2D, 0x2D, 0x2D));
    dark.setColor(QPalette::Disabled, QPalette::Button, QColor(0x35, 0x35, 0x35));
    return dark;
}

QString captionText(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    return {};
}

// The colour the palette says the caption's ground is: its own fill, a button's face, or
// the window it sits on.
QColor groundOf(QWidget *widget)
{
    if (qobject_cast<QPushButton *>(widget))
        return widget->palette().color(QPalette::Button);
    if (widget->autoFillBackground() || !widget->parentWidget())
        return widget->palette().color(QPalette::Window);
    return widget->parentWidget()->palette().color(QPalette::Window);
}

// What is on the screen: the commonest colour of the caption's place in the window is its
// ground, the pixel that stands out most from it the core of a letter. Nothing for a caption
// outside the window's visible part.
std::optional<double> drawnContrast(QWidget *widget)
{
    const QImage shot = widget->window()->grab().toImage();
    const QRect place =
        QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()) & shot.rect();
    if (place.isEmpty())
        return std::nullopt;
    QHash<QRgb, int> counts;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            ++counts[shot.pixel(x, y)];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            ground = it.key(), most = it.value();
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, gui::contrastRatio(QColor(it.key()), QColor(ground)));
    return best;
}

// Every caption of `window` drawn in a fixed colour of its layout.
std::vector<std::pair<QString, QColor>> fixedColourCaptions(const gui::Window &window)
{
    std::vector<std::pair<QString, QColor>> out;
    for (const gui::ControlSpec &control : window.layout().controls)
        if (control.font.color.isValid() && !control.useName.isEmpty())
            out.emplace_back(control.useName, control.font.color);
    return out;
}

class ThemeTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        m_palette = QApplication::palette();
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        QApplication::setPalette(m_palette);
    }

    // Under a dark palette each fixed-colour caption of `window` reads at 4.5:1 against its
    // ground, by the palette and on the screen; under a light one it has the layout's colour.
    void expectLegible(const gui::Window &window, bool dark)
    {
        const auto captions = fixedColourCaptions(window);
        ASSERT_FALSE(captions.empty()) << window.objectName().toStdString();
        for (const auto &[name, layoutColour] : captions) {
            SCOPED_TRACE(name.toStdString());
            QWidget *widget = window.controlAs<QWidget>(name);
            ASSERT_NE(widget, nullptr);
            const QColor text = widget->palette().color(widget->foregroundRole());
            if (!dark) {
                EXPECT_EQ(text, layoutColour);
                continue;
            }
            EXPECT_GE(gui::contrastRatio(text, groundOf(widget)), 4.5)
                << text.name().toStdString() << " on " << groundOf(widget).name().toStdString();
            if (widget->isVisible() && !captionText(widget).isEmpty()) {
                if (const auto drawn = drawnContrast(widget)) {
                    EXPECT_GE(*drawn, 4.5);
                }
            }
        }
    }

    QPalette m_palette;
};

TEST_F(ThemeTest, CaptionsOfTheMainWindowFollowThePaletteWhileItIsOpen)
{
    open(threeEntries());
    expectLegible(window(), false);
    // A theme change while the window is open takes effect at once, both ways.
    for (const bool dark : {true, false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QApplication::setPalette(dark ? darkPalette() : m_palette);
        settle();
        expectLegible(window(), dark);
    }
}

TEST_F(ThemeTest, TheNotesPageHeadingIsLegibleUnderADarkPalette)
{
    QApplication::setPalette(darkPalette());
    open(threeEntries());
    expectLegible(window(), true);
    bool seen = false;
    setAutoCloseModals(false);
    whenModal([&](QWidget *modal) {
        auto *page = qobject_cast<gui::Window *>(modal);
        ASSERT_NE(page, nullptr);
        seen = true;
        settle();
        expectLegible(*page, true);
        QTest::mouseClick(page->controlAs<QPushButton>(QStringLiteral("?OK")), Qt::LeftButton);
    });
    press(QStringLiteral("?SONGSWINDOW"));
    setAutoCloseModals(true);
    EXPECT_TRUE(seen);
}

// With VANTREL_DARK_SCREENSHOT naming a file, the main window at its usual size under the
// dark palette is saved there (the picture in the guide).
TEST_F(ThemeTest, DarkScreenshot)
{
    const QString shot = QString::fromLocal8Bit(qgetenv("VANTREL_DARK_SCREENSHOT"));
    if (shot.isEmpty())
        GTEST_SKIP() << "VANTREL_DARK_SCREENSHOT names no file";
    QApplication::setPalette(darkPalette());
    const QString path = folder.file(QStringLiteral("Test.vtl"));
    writeCollection(path,
                    {{"Backup Pro", "SafeKeep", "Utilities"},
                     {"Chess Master", "Knightly", "Games"},
                     {"Photo Studio", "Lumina", "Graphics"},
                     {"Spreadsheet Plus", "Acme Software", "Office"},
                     {"Tax Helper 2026", "Ledgerline", "Finance"}},
                    EntryRecord());
    setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), path);
    start(QSize(653, 405));
    settle();
    expectLegible(window(), true);
    QTest::qWait(500); // the window manager gives the window its size
    EXPECT_TRUE(window().grab().save(shot));
}

// The counterparts keep the hue and reach the contrast on the dark ground; a light palette
// and dark fills are left as they are.
TEST(ThemeColours, CounterpartsKeepHueAndContrast)
{
    const QColor ground(0x2D, 0x2D, 0x2D);
    for (const QColor &colour : {gui::kNavy, gui::kRed, QColor(0x00, 0x80, 0x00)}) {
        SCOPED_TRACE(colour.name().toStdString());
        const QColor counterpart = gui::textCounterpart(colour, Qt::white, ground);
        EXPECT_GE(gui::contrastRatio(counterpart, ground), 4.5);
        EXPECT_NEAR(counterpart.toHsl().hslHue(), colour.toHsl().hslHue(), 2);
    }
    EXPECT_TRUE(gui::isDarkPalette(darkPalette()));
    EXPECT_FALSE(gui::isDarkPalette(QPalette(Qt::white)));
    EXPECT_EQ(gui::fillCounterpart(Qt::white), QColor(Qt::black));
    EXPECT_EQ(gui::fillCounterpart(ground), ground);
    EXPECT_DOUBLE_EQ(gui::contrastRatio(Qt::black, Qt::white), 21.0);
}

} // namespace
