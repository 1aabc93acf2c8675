/*
 * Opens a data file and turns the store's return code into a verdict with its message. checkOpen
 * makes the first attempt and either asks for a key rebuild or passes the code to judgeOpen; after
 * a Yes the caller goes on with rebuildKeysAndOpen, which ends in the same judgement. Nothing is
 * remembered between the two calls, so both need the same `create` and `openMode`.
 */
#include "data/services/FileChecks.h"

namespace vantrel {

namespace {

// Takes the file's current error, so it has to be called before anything else is done with the
// file.
OpenCheck ending(std::int32_t id, const RecordFile &file, const QString &haltAfter = QString())
{
    return {OpenVerdict::EndsProgram, {id, file.error(), file.path(), {}}, haltAfter};
}

// The creation steps (CREATEFILE): the file made empty with its keys, then opened.
OpenCheck createAndOpen(RecordFile &file, int openMode)
{
    if (file.create() != StoreCode::NoError)
        return ending(4, file);
    if (file.open(openMode) != StoreCode::NoError)
        return ending(5, file);
    return {};
}

} // namespace

int openRecoveringLock(RecordFile &file, int openMode)
{
    int code = file.open(openMode);
    // One retry only, and only if the driver accepted the option; otherwise the locked code is
    // returned.
    if (code == StoreCode::FileLocked &&
        file.sendDriverOption(QStringLiteral("Recover=10")) == StoreCode::NoError)
        code = file.open(openMode);
    return code;
}

StandardMessage keyRebuildQuestion(const RecordFile &file)
{
    return {2, {}, file.path(), {}};
}

KeyRebuild rebuildKeysAndReopen(RecordFile &file, int openMode)
{
    if (file.buildKeys() != StoreCode::NoError)
        return {file.error().code, StandardMessage{3, file.error(), file.path(), {}}};
    const int code = file.open(openMode);
    return {code == StoreCode::FileAlreadyOpen ? StoreCode::NoError : code, std::nullopt};
}

OpenCheck judgeOpen(RecordFile &file, int code, std::optional<int> create, int openMode)
{
    switch (code) {
    case StoreCode::NoError:
    case StoreCode::FileAlreadyOpen:
        return {};
    case StoreCode::FileNotFound:
        // A missing file gives message 4 for a `create` of 0, but message 30 when `create` is not
        // given.
        if (create) {
            if (*create == 1)
                return createAndOpen(file, openMode);
            return ending(4, file);
        }
        break;
    case StoreCode::InvalidRecordDeclaration:
        return ending(1, file);
    default:
        break;
    }
    return ending(30, file, QStringLiteral("Disk Error"));
}

OpenCheck checkOpen(RecordFile &file, std::optional<int> create, std::optional<int> openMode)
{
    const int mode = openMode.value_or(kOpenReadWriteDenyWrite);
    const int code = openRecoveringLock(file, mode);
    if (code == StoreCode::KeyFileMustBeRebuilt)
        return {OpenVerdict::KeysNeedRebuild, keyRebuildQuestion(file), {}};
    return judgeOpen(file, code, create, mode);
}

OpenCheck rebuildKeysAndOpen(RecordFile &file, std::optional<int> create,
                             std::optional<int> openMode)
{
    const int mode = openMode.value_or(kOpenReadWriteDenyWrite);
    const KeyRebuild rebuilt = rebuildKeysAndReopen(file, mode);
    if (rebuilt.failure)
        return {OpenVerdict::EndsProgram, *rebuilt.failure, {}};
    // If this open asks for a rebuild again, judgeOpen ends with message 30, so the question is
    // not repeated.
    return judgeOpen(file, rebuilt.code, create, mode);
}

} // namespace vantrel
