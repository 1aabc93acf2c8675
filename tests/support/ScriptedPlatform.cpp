/*
 * Stands in for the platform's boxes and dialogs by noting each request and taking the next answer
 * from a queue. Messages, files and drop-down choices have separate queues, so their answers may
 * be scripted in any order relative to one another. The object installs itself when built, so it
 * must exist before the code under test asks for a platform.
 */
#include "support/ScriptedPlatform.h"

namespace vantrel {

ScriptedPlatform::ScriptedPlatform()
{
    setPlatform(this);
}

ScriptedPlatform::~ScriptedPlatform()
{
    // If a second instance was installed after this one, it stays in place when this one goes.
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
    // A scripted cancel uses up its answer and leaves the caller's path untouched.
    if (answer.isEmpty())
        return false;
    path = answer;
    return true;
}

bool ScriptedPlatform::fileDialogWithChoice(const FileDialogRequest &request, QString &path,
                                            int &choice)
{
    choicesOffered.push_back(choice);
    const bool confirmed = fileDialog(request, path);
    // A cancelled dialog takes no choice answer: after a cancel, a queued 2 goes to the next
    // confirmed dialog.
    if (confirmed && !m_choiceAnswers.empty()) {
        choice = m_choiceAnswers.front();
        m_choiceAnswers.pop_front();
    }
    return confirmed;
}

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
