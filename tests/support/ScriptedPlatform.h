#pragma once

#include "platform/services/PlatformServices.h"

#include <deque>
#include <vector>

// A PlatformServices for tests: records what was shown and answers as the
// test says. Unscripted boxes get their default button; unscripted file
// dialogs are cancelled.

namespace vantrel {

class ScriptedPlatform : public PlatformServices {
public:
    ScriptedPlatform();  // installs itself
    ~ScriptedPlatform() override; // restores the default

    // Answers for the next boxes and dialogs, in order.
    void answerMessage(int button) { m_messageAnswers.push_back(button); }
    void answerFile(const QString &path) { m_fileAnswers.push_back(path); } // empty = cancel
    // The item chosen in the next confirmed dialog with a drop-down (else it is left as offered).
    void answerChoice(int item) { m_choiceAnswers.push_back(item); }

    std::vector<MessageRequest> messages;
    std::vector<FileDialogRequest> fileDialogs;
    std::vector<int> choicesOffered; // the item each dialog with a drop-down opened on
    std::vector<Sound> sounds;
    std::vector<HelpRequest> helpShown;
    std::vector<QString> urlsOpened;
    QString helpFile;
    int haltCount = 0;
    int lastExitCode = -1;

    int message(const MessageRequest &request) override;
    bool fileDialog(const FileDialogRequest &request, QString &path) override;
    bool fileDialogWithChoice(const FileDialogRequest &request, QString &path,
                              int &choice) override;
    void play(Sound sound) override { sounds.push_back(sound); }
    void setHelpFile(const QString &name) override { helpFile = name; }
    void showHelp(HelpRequest request) override { helpShown.push_back(request); }
    bool openUrl(const QString &url) override
    {
        urlsOpened.push_back(url);
        return true;
    }
    void halt(int exitCode) override
    {
        ++haltCount;
        lastExitCode = exitCode;
    }

    void reset();

private:
    std::deque<int> m_messageAnswers;
    std::deque<QString> m_fileAnswers;
    std::deque<int> m_choiceAnswers;
};

} // namespace vantrel
