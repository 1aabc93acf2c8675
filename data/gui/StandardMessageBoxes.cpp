/*
 * Shows the standard messages, turns each outcome into a return value or a halt, and opens record
 * files with the repairs the user agrees to. The overloads that take a number end in the one that
 * takes a StandardMessage. CHECKOPEN and settleOpen halt on what cannot be repaired, whereas
 * openWithRepairs hands remaining error codes back to its caller.
 */
#include "data/gui/StandardMessageBoxes.h"

#include "platform/services/PlatformServices.h"

namespace vantrel {

std::int32_t STANDARDWARNING(const StandardMessage &message)
{
    const std::optional<StandardBox> shown = standardBox(message);
    if (!shown)
        return 0;

    const int button = platform().message(shown->box);

    switch (shown->outcome) {
    case MessageOutcome::ButtonPressed:
        return button;
    case MessageOutcome::Inform:
        return 0;
    // Any button but Yes falls through to the halt. Callers below read 0 as "halted".
    case MessageOutcome::HaltUnlessYes:
        if (button == Button::Yes)
            return button;
        [[fallthrough]];
    case MessageOutcome::Halt:
        haltProgram(shown->haltText);
        return 0;
    }
    return 0;
}

std::int32_t STANDARDWARNING(std::int32_t id, const StoreError &error, const QString &T1,
                             const QString &T2)
{
    return STANDARDWARNING(StandardMessage{id, error, T1, T2});
}

std::int32_t STANDARDWARNING(std::int32_t id, const QString &T1, const QString &T2)
{
    return STANDARDWARNING(StandardMessage{id, {}, T1, T2});
}

void haltProgram(const QString &text)
{
    platform().message(haltBox(text));
    platform().halt(0);
}

bool settleOpen(RecordFile &file, const OpenCheck &check, std::optional<int> create,
                std::optional<int> openMode)
{
    OpenCheck settled = check;
    if (settled.verdict == OpenVerdict::KeysNeedRebuild) {
        if (STANDARDWARNING(settled.message) == 0)
            return false; // the user chose to end the program
        // The new verdict is not tested for a rebuild again, so the question is asked at most
        // once.
        settled = rebuildKeysAndOpen(file, create, openMode);
    }
    if (settled.opened())
        return true;
    // A message that has halted already gives 0, which keeps a second halt from following.
    if (STANDARDWARNING(settled.message) != 0 && !settled.haltAfter.isEmpty())
        haltProgram(settled.haltAfter);
    return false;
}

bool CHECKOPEN(RecordFile &file, std::optional<int> create, std::optional<int> openMode)
{
    return settleOpen(file, checkOpen(file, create, openMode), create, openMode);
}

OpenOutcome openWithRepairs(RecordFile &file, int openMode)
{
    const int code = openRecoveringLock(file, openMode);
    // Other codes, success included, go back without a message.
    if (code != StoreCode::KeyFileMustBeRebuilt)
        return {code, false};
    if (STANDARDWARNING(keyRebuildQuestion(file)) == 0)
        return {code, true}; // the user chose to end the program
    const KeyRebuild rebuilt = rebuildKeysAndReopen(file, openMode);
    if (rebuilt.failure) {
        STANDARDWARNING(*rebuilt.failure);
        return {rebuilt.code, true};
    }
    return {rebuilt.code, false};
}

} // namespace vantrel
