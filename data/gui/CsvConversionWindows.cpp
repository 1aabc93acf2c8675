#include "data/gui/CsvConversionWindows.h"

#include "data/CsvConversion.h"
#include "platform/PlatformServices.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>

#include <cmath>
#include <functional>

namespace vantrel {

QString SOURCENAME;
QString TARGETNAME;

namespace {

// Redrawing more often than this only slows a long conversion down.
constexpr qint64 kRedrawMilliseconds = 40;

// "Converting Record #:" and the count of records written, in a 107 x 33 window.
class ProgressWindow {
public:
    explicit ProgressWindow(const QString &caption) : m_window(QApplication::activeWindow())
    {
        m_window.setObjectName(QStringLiteral("CONVERTPROGRESS"));
        m_window.setWindowTitle(caption);
        m_window.setWindowModality(Qt::ApplicationModal);
        m_window.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        m_window.setWindowFlag(Qt::WindowCloseButtonHint, false);

        const QFontMetrics metrics(m_window.font());
        const double unitX = metrics.averageCharWidth() / 4.0;
        const double unitY = metrics.height() / 8.0;
        auto place = [&](QWidget &w, int x, int y, int width, int height) {
            w.setGeometry(std::lround(x * unitX), std::lround(y * unitY),
                          std::lround(width * unitX), std::lround(height * unitY));
        };
        m_window.setFixedSize(std::lround(107 * unitX), std::lround(33 * unitY));

        m_prompt.setParent(&m_window);
        m_prompt.setObjectName(QStringLiteral("?CONVERTPROMPT"));
        m_prompt.setText(QStringLiteral("Converting Record #:"));
        place(m_prompt, 6, 12, 66, 10);

        m_counter.setParent(&m_window);
        m_counter.setObjectName(QStringLiteral("?RECORDCOUNT"));
        m_counter.setText(QStringLiteral("0"));
        place(m_counter, 72, 12, 32, 10);
    }

    void show()
    {
        m_window.show();
        redraw();
    }

    void setCount(std::int64_t count)
    {
        m_counter.setText(QString::number(count));
        if (m_sinceRedraw.elapsed() >= kRedrawMilliseconds)
            redraw();
    }

private:
    void redraw()
    {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sinceRedraw.restart();
    }

    QDialog m_window;
    QLabel m_prompt;
    QLabel m_counter;
    QElapsedTimer m_sinceRedraw;
};

void showBox(const QString &text)
{
    MessageRequest box;
    box.text = text;
    platform().message(box);
}

// Yes replaces the file, No leaves it and ends the command.
bool mayReplace(const QString &target, const QString &caption)
{
    if (!QFileInfo::exists(target))
        return true;
    MessageRequest box;
    box.text = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                   .arg(QDir::toNativeSeparators(target));
    box.caption = caption;
    box.icon = MessageIcon::Question;
    box.buttons = Button::Yes | Button::No;
    box.defaultButton = Button::No;
    return platform().message(box) == Button::Yes;
}

using Converter = ConversionResult (*)(const QString &, const QString &, const ConversionOptions &);

void runConversion(const QString &caption, const FileDialogRequest &dialog,
                   QString (*targetName)(const QString &), Converter convert, bool soundPerRecord)
{
    ProgressWindow window(caption);
    QString chosen = SOURCENAME;
    if (!platform().fileDialog(dialog, chosen))
        return;
    SOURCENAME = chosen;
    TARGETNAME = targetName(SOURCENAME);
    if (!mayReplace(TARGETNAME, caption))
        return;

    window.show();
    ConversionOptions options;
    options.replaceExisting = true; // asked above
    options.progress = [&](std::int64_t written) {
        if (soundPerRecord)
            platform().play(Sound::Exclamation);
        window.setCount(written);
    };
    const ConversionResult result = convert(SOURCENAME, TARGETNAME, options);
    if (!result.ok())
        showBox(result.message());
}

} // namespace

void TOCSV()
{
    FileDialogRequest dialog;
    dialog.title = QStringLiteral("Select File to Convert to .CSV");
    dialog.filter = QStringLiteral("Vantrel|*.VTL|ALL|*.*");
    dialog.mustExist = true;
    runConversion(QStringLiteral("Converting File"), dialog, csvTargetName, convertToCsv, true);
}

void FROMCSV()
{
    FileDialogRequest dialog;
    dialog.title = QStringLiteral("Select File to Convert from .CSV");
    dialog.filter = QStringLiteral("Comma-Delimited|*.CSV|ALL|*.*");
    dialog.mustExist = true;
    runConversion(QStringLiteral("Converting File from .CSV"), dialog, collectionTargetName,
                  convertFromCsv, false);
}

} // namespace vantrel
