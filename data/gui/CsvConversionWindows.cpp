/*
 * Runs the two CSV conversion commands from file dialog to finished file. Both fill in a dialog
 * request and pass it to one shared routine together with the functions that name the target and
 * convert. That routine settles every question and refusal first, and only then shows the progress
 * window and starts converting. The conversion runs on the calling thread, so the window is
 * repainted from the callbacks the converter makes. The caller's state carries the chosen path and
 * character set over to the next command.
 */
#include "data/gui/CsvConversionWindows.h"

#include "data/gui/CsvConversionControls.h"
#include "data/services/CsvConversion.h"
#include "platform/gui/Window.h"
#include "platform/services/PlatformServices.h"
#include "platform/store/WriteTargets.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <functional>

namespace vantrel {

namespace {

// Redrawing more often than this only slows a long conversion down.
constexpr qint64 kRedrawMilliseconds = 40;

// The controls carry the names by which setCount() finds them. The prompt ends at 4 + 70 = 74,
// just before the count at 75, which ends at 105 within the width of 107.
gui::WindowSpec progressLayout(const QString &caption)
{
    gui::WindowSpec windowLayout;
    windowLayout.label = QStringLiteral("CONVERTPROGRESS");
    windowLayout.caption = caption;
    windowLayout.width = 107;
    windowLayout.height = 33;
    windowLayout.systemMenu = false;
    windowLayout.controls = {
        gui::Control::text(csvconversion::ConvertPrompt, 4, 12, 70, 10,
                           QStringLiteral("Converting Record #:")),
        gui::Control::text(csvconversion::RecordCount, 75, 12, 30, 10, QStringLiteral("0")),
    };
    return windowLayout;
}

// "Converting Record #:" and the count of records written.
class ProgressWindow {
public:
    explicit ProgressWindow(const QString &caption) : m_window(progressLayout(caption))
    {
        // The conversion cannot be interrupted half-way; the window stays until it ends.
        m_window.setProcedure([this](const gui::Event &event) {
            if (event.kind == gui::EventKind::CloseWindow)
                m_window.keepOpen();
        });
    }

    void show()
    {
        // The first redraw comes at once, so the window is painted before the converter takes over
        // the thread.
        m_window.open();
        redraw();
    }

    // The text changes with every call but is painted only when the redraw interval has passed, so
    // the number on screen may lag behind the real count.
    void setCount(std::int64_t count)
    {
        m_window.setText(csvconversion::RecordCount, QString::number(count));
        keepPainted();
    }

    // Repaints what needs it (this window and the ones behind it) now and then.
    void keepPainted()
    {
        if (m_sinceRedraw.elapsed() >= kRedrawMilliseconds)
            redraw();
    }

private:
    void redraw()
    {
        // Clicks and key presses are held back while paint events go through, so the user cannot
        // start another command in the middle of a conversion. The clock restarts afterwards, so
        // time spent painting does not count towards the next 40 milliseconds.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sinceRedraw.restart();
    }

    gui::Window m_window;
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
    // With no such file there is nothing to ask, and the command goes on without a box. No is the
    // default button, so replacing takes a deliberate choice.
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

// The character sets a dialog offers, in the order of its drop-down.
struct EncodingChoice {
    const char *text;
    csv::Encoding encoding;
};
// The remembered item is an index into this table, so the order matters. The two tables differ:
// item 1 means Windows-1252 for an import and UTF-8 for an export, which is why the state keeps
// one number for each direction. A state that starts at 0 selects the first line.
constexpr EncodingChoice kImportEncodings[] = {
    {"Automatic (UTF-8 with a byte-order mark, else Windows-1252)", csv::Encoding::Automatic},
    {"Windows-1252", csv::Encoding::Windows1252},
    {"UTF-8", csv::Encoding::Utf8},
};
constexpr EncodingChoice kExportEncodings[] = {
    {"Windows-1252", csv::Encoding::Windows1252},
    {"UTF-8 with a byte-order mark (for spreadsheets)", csv::Encoding::Utf8},
};

// The size N is taken from the array, so the drop-down gets exactly one line per table row and the
// chosen item can be used directly as an index into the same table.
template <std::size_t N>
void offerEncodings(FileDialogRequest &dialog, const EncodingChoice (&choices)[N])
{
    dialog.choiceLabel = QStringLiteral("Character set:");
    for (const EncodingChoice &choice : choices)
        dialog.choices << QString::fromLatin1(choice.text);
}

// The encodings table must be the one the dialog's choices were filled from, because the chosen
// line is used to index it. Both state and encodingItem belong to the caller and are changed only
// once the dialog has been accepted.
void runConversion(CsvConversionState &state, const QString &caption,
                   const FileDialogRequest &dialog, QString (*targetName)(const QString &),
                   Converter convert, store::WriteKind targetKind, bool soundPerRecord,
                   const EncodingChoice *encodings, int &encodingItem)
{
    ProgressWindow window(caption);
    // The dialog works on copies, so cancelling leaves the remembered path and character set
    // untouched.
    QString chosen = state.SOURCENAME;
    int item = encodingItem;
    if (!platform().fileDialogWithChoice(dialog, chosen, item))
        return;
    // An item outside the list is ignored and the earlier choice stays, which keeps the index used
    // for the encoding below within the table.
    if (item >= 0 && item < dialog.choices.size())
        encodingItem = item;
    state.SOURCENAME = chosen;
    state.TARGETNAME = targetName(state.SOURCENAME);
    // Can happen when the chosen source already has the name derived for the target, for example a
    // .CSV file picked through the ALL filter for conversion to .CSV.
    if (sameFile(state.SOURCENAME, state.TARGETNAME)) {
        ConversionResult refused;
        refused.outcome = ConversionResult::Outcome::SameFile;
        refused.source = state.SOURCENAME;
        showBox(refused.message());
        return;
    }
    // Before the question: a target that is never replaced is not offered for replacing.
    if (const StoreError e = store::checkWriteTarget(state.TARGETNAME, targetKind); e.code != 0) {
        ConversionResult refused;
        refused.outcome = ConversionResult::Outcome::Failed;
        refused.error = e;
        refused.targetFailed = true;
        refused.target = state.TARGETNAME;
        showBox(refused.message());
        return;
    }
    if (!mayReplace(state.TARGETNAME, caption))
        return;

    // Shown only after all the refusals and the question, so a command that ends early never puts
    // up a progress window.
    window.show();
    ConversionOptions options;
    options.replaceExisting = true; // asked above
    options.encoding = encodings[encodingItem].encoding;
    // These callbacks refer to local variables, so they are valid only while this function runs;
    // convert() is called before it returns.
    options.progress = [&](std::int64_t written) {
        if (soundPerRecord)
            platform().play(Sound::Exclamation);
        window.setCount(written);
    };
    // The import's keys are built after the last record: the windows stay painted meanwhile.
    options.working = [&window] { window.keepPainted(); };
    const ConversionResult result = convert(state.SOURCENAME, state.TARGETNAME, options);
    // Success shows no box; the progress window simply goes away.
    if (!result.ok())
        showBox(result.message());
}

} // namespace

void TOCSV(CsvConversionState &state)
{
    FileDialogRequest dialog;
    dialog.title = QStringLiteral("Select File to Convert to .CSV");
    dialog.filter = QStringLiteral("Vantrel|*.VTL|ALL|*.*");
    dialog.mustExist = true;
    offerEncodings(dialog, kExportEncodings);
    // An export plays a sound for each progress report, an import does not. The target is checked
    // as an ordinary file here and as a collection in the other direction.
    runConversion(state, QStringLiteral("Converting File"), dialog, csvTargetName, convertToCsv,
                  store::WriteKind::OtherFile, true, kExportEncodings, state.exportEncoding);
}

void FROMCSV(CsvConversionState &state)
{
    FileDialogRequest dialog;
    dialog.title = QStringLiteral("Select File to Convert from .CSV");
    dialog.filter = QStringLiteral("Comma-Delimited|*.CSV|ALL|*.*");
    dialog.mustExist = true;
    offerEncodings(dialog, kImportEncodings);
    runConversion(state, QStringLiteral("Converting File from .CSV"), dialog, collectionTargetName,
                  convertFromCsv, store::WriteKind::Collection, false, kImportEncodings,
                  state.importEncoding);
}

} // namespace vantrel
