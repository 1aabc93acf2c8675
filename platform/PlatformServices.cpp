/*
 * Keeps the process-wide platform: a pointer to the installed one, with the headless one as the
 * fallback when none is set. The scripted platform installs itself on construction, records the
 * requests it gets and answers them from queues, first in, first out. When a queue is empty, a
 * message gets its default button and a file dialog counts as cancelled.
 */
#include "platform/PlatformServices.h"
#include "platform/ScriptedPlatform.h"

#include <cstdio>
#include <cstdlib>

namespace vantrel {

namespace {

// Without a GUI (the command-line converters): boxes go to standard error.
class HeadlessPlatform : public PlatformServices {
public:
    int message(const MessageRequest &request) override
    {
        std::fprintf(stderr, "%s%s%s\n", qPrintable(request.caption),
                     request.caption.isEmpty() ? "" : ": ", qPrintable(request.text));
        // Nobody is there to answer, so the default button counts as pressed.
        return request.defaultButton;
    }
    bool fileDialog(const FileDialogRequest &, QString &) override { return false; }
    void play(Sound) override {}
    void setHelpFile(const QString &) override {}
    void showHelp(HelpRequest) override {}
    bool openUrl(const QString &) override { return false; }
    void halt(int exitCode) override { std::exit(exitCode); }
};

HeadlessPlatform g_headless;
PlatformServices *g_current = nullptr;

} // namespace

// A platform that does not override this leaves the caller's choice as it was.
bool PlatformServices::fileDialogWithChoice(const FileDialogRequest &request, QString &path, int &)
{
    return fileDialog(request, path);
}

PlatformServices &platform()
{
    return g_current ? *g_current : g_headless;
}

// The object is not owned and must stay alive while it is installed. Null brings back the headless
// platform.
void setPlatform(PlatformServices *services)
{
    g_current = services;
}

ScriptedPlatform::ScriptedPlatform()
{
    setPlatform(this);
}

ScriptedPlatform::~ScriptedPlatform()
{
    // A platform installed since then stays in place. One that this object had replaced is not
    // restored; the headless one takes over.
    if (&platform() == this)
        setPlatform(nullptr);
}

int ScriptedPlatform::message(const MessageRequest &request)
{
    messages.push_back(request);
    if (m_messageAnswers.empty())
        return request.defaultButton;
    const int answer = m_messageAnswers.front();
    m_messageAnswers.pop_front();
    return answer;
}

bool ScriptedPlatform::fileDialog(const FileDialogRequest &request, QString &path)
{
    fileDialogs.push_back(request);
    if (m_fileAnswers.empty())
        return false;
    const QString answer = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    // An empty queued answer acts as Cancel: it is used up, and path keeps its value.
    if (answer.isEmpty())
        return false;
    path = answer;
    return true;
}

bool ScriptedPlatform::fileDialogWithChoice(const FileDialogRequest &request, QString &path,
                                            int &choice)
{
    // Recorded before the dialog, while it still holds the caller's preselection.
    choicesOffered.push_back(choice);
    const bool confirmed = fileDialog(request, path);
    // A cancelled dialog uses up no choice answer; it stays queued for the next confirmed one.
    if (confirmed && !m_choiceAnswers.empty()) {
        choice = m_choiceAnswers.front();
        m_choiceAnswers.pop_front();
    }
    return confirmed;
}

// Clears the records and the leftover answers but does not change which platform is installed.
void ScriptedPlatform::reset()
{
    messages.clear();
    fileDialogs.clear();
    sounds.clear();
    helpShown.clear();
    urlsOpened.clear();
    helpFile.clear();
    haltCount = 0;
    lastExitCode = -1;
    m_messageAnswers.clear();
    m_fileAnswers.clear();
    m_choiceAnswers.clear();
    choicesOffered.clear();
}

} // namespace vantrel
