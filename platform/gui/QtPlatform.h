#pragma once

#include "platform/services/PlatformServices.h"

#include <QString>

#include <memory>

// The desktop services on Qt: message boxes, the common file dialogs, help,
// the browser and the system sound.

namespace vantrel::gui {

class HelpWindow;

class QtPlatform : public PlatformServices {
public:
    QtPlatform(); // installs itself
    ~QtPlatform() override;

    int message(const MessageRequest &request) override;
    bool fileDialog(const FileDialogRequest &request, QString &path) override;
    bool fileDialogWithChoice(const FileDialogRequest &request, QString &path,
                              int &choice) override;
    void play(Sound sound) override;
    void setHelpFile(const QString &name) override;
    void showHelp(HelpRequest request) override;
    bool openUrl(const QString &url) override;
    void halt(int exitCode) override;

    QString helpFile() const { return m_helpFile; }

private:
    QString m_helpFile;
    std::unique_ptr<HelpWindow> m_helpWindow; // opened on first use, kept for the run
};

// "Vantrel|*.vtl|ALL|*.*" as Qt writes filters: "Vantrel (*.vtl);;ALL (*.*)".
// Several patterns of one name may be separated by ";" ("*.jpg;*.jpeg").
QString qtFileFilter(const QString &barSeparated);
// The extension a save dialog adds to a name typed without one, for a file type of
// qtFileFilter's form: "vtl" for "Vantrel (*.vtl)", none for "ALL (*.*)" or several patterns.
QString defaultSuffix(const QString &nameFilter);

} // namespace vantrel::gui
