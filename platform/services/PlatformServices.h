#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What the program asks of the desktop beyond its own windows: message boxes,
// file dialogs, help, the browser, sounds and ending the run. The Qt
// implementation lives in the GUI layer; tests install ScriptedPlatform.

namespace vantrel {

// Button numbers as message boxes return them.
namespace Button {
inline constexpr int Ok = 1;
inline constexpr int Yes = 2;
inline constexpr int No = 4;
inline constexpr int Abort = 8;
inline constexpr int Retry = 16;
inline constexpr int Ignore = 32;
inline constexpr int Cancel = 64;
} // namespace Button

enum class MessageIcon { None, Exclamation, Question, Stop, Information };

struct MessageRequest {
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
    int buttons = Button::Ok; // OR of Button values
    int defaultButton = Button::Ok;
};

struct FileDialogRequest {
    QString title;
    QString filter; // "Vantrel|*.vtl|ALL|*.*": name and pattern pairs, bar-separated
    bool save = false;
    bool mustExist = false;
    // A drop-down beside the file types for a choice that goes with the file (the character
    // set of a text file): its caption and items. None when empty.
    QString choiceLabel;
    QStringList choices;
    // A save: why a chosen path cannot be used (empty when it can). A path refused is said so
    // before anything is asked about it, and the dialog stays open for another; the dialog
    // then asks itself before a file that exists is replaced.
    std::function<QString(const QString &path)> refuse;
};

enum class Sound { Exclamation, Beep };
enum class HelpRequest { Contents, Search };

class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    // Modal; returns the button pressed.
    virtual int message(const MessageRequest &request) = 0;
    // Opens on `path`; on confirmation writes the chosen path there and returns true,
    // otherwise leaves it unchanged and returns false.
    virtual bool fileDialog(const FileDialogRequest &request, QString &path) = 0;
    // The same with the request's choices: opens on item `choice` (from 0) and, on
    // confirmation, leaves the chosen item there. Without a drop-down, fileDialog.
    virtual bool fileDialogWithChoice(const FileDialogRequest &request, QString &path, int &choice);
    virtual void play(Sound sound) = 0;
    virtual void setHelpFile(const QString &name) = 0;
    virtual void showHelp(HelpRequest request) = 0;
    // Opens a web address in the user's browser without waiting; false when it cannot.
    virtual bool openUrl(const QString &url) = 0;
    // Ends the program with the exit code. The scripted double only records it.
    virtual void halt(int exitCode) = 0;
};

// The services in use. Defaults to a headless implementation that answers
// every box with its default button, until the GUI or a test installs its own.
PlatformServices &platform();
// Installs `services` (not owned); nullptr restores the default.
void setPlatform(PlatformServices *services);

} // namespace vantrel
