#include "data/services/CsvConversion.h"

#include "data/record/CollectionKeys.h"
#include "data/record/Cp1252.h"
#include "data/record/StandardDate.h"
#include "data/services/CsvFormat.h"
#include "data/services/CsvReadAhead.h"
#include "platform/store/StoreFiles.h"
#include "platform/store/StoreLocks.h"
#include "platform/store/WriteTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <string>

namespace vantrel {

namespace {

// Lines are gathered and written in blocks of about this size.
constexpr std::size_t kWriteBlock = std::size_t(1) << 20;

QString replaceExtension(const QString &path, const QString &extension)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name, or the leading dot of a hidden file, is not an extension.
    if (dot <= slash + 1)
        return path + QLatin1Char('.') + extension;
    return path.left(dot + 1) + extension;
}

using store::storeError;

StoreError deviceError(const QFileDevice &file)
{
    return storeError(StoreCode::FileSystemError, static_cast<int>(file.error()),
                      file.errorString());
}

// A write that failed, named by the system's own reason (a full disk says so) where Qt
// has none of its own to give.
StoreError writeError(const QFileDevice &file, int err)
{
    if (err == 0 || (file.error() != QFileDevice::NoError &&
                     file.errorString() != QLatin1String("Unknown error")))
        return deviceError(file);
    return storeError(StoreCode::FileSystemError, err, QString::fromLocal8Bit(std::strerror(err)));
}

// A file that could not be opened, in the store's terms.
StoreError openError(const QFileDevice &file, const QString &path, bool forWriting)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return storeError(StoreCode::PathNotFound);
    if (!forWriting && !info.exists())
        return storeError(StoreCode::FileNotFound);
    if (forWriting ? !folder.isWritable() || (info.exists() && !info.isWritable())
                   : !info.isReadable())
        return storeError(StoreCode::AccessDenied);
    return deviceError(file);
}

// A conversion's result before any file is touched: SameFile when the target would
// replace the source.
ConversionResult startConversion(const QString &source, const QString &target)
{
    ConversionResult result;
    result.source = source;
    result.target = target;
    if (sameFile(source, target))
        result.outcome = ConversionResult::Outcome::SameFile;
    return result;
}

bool targetBlocked(ConversionResult &result, const ConversionOptions &options)
{
    if (!options.replaceExisting && QFileInfo::exists(result.target)) {
        result.outcome = ConversionResult::Outcome::TargetExists;
        return true;
    }
    return false;
}

ConversionResult &fail(ConversionResult &result, const StoreError &error,
                       std::int64_t failedRecord = 0)
{
    result.outcome = ConversionResult::Outcome::Failed;
    result.error = error;
    result.failedRecord = failedRecord;
    return result;
}

// A failure writing the target: the message names it, not the source that read well.
ConversionResult &failTarget(ConversionResult &result, const StoreError &error,
                             std::int64_t failedRecord = 0)
{
    result.targetFailed = true;
    return fail(result, error, failedRecord);
}

void countConverted(ConversionResult &result, const ConversionOptions &options)
{
    ++result.records;
    if (options.progress)
        options.progress(result.records);
}

// The header record a collection made by the program starts with.
EntryRecord headerRecord()
{
    EntryRecord header;
    const StandardStamp stamp = standardNow();
    header.setMade(stamp.date, stamp.time);
    return header;
}

void removeCollectionFiles(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm", ".lock"})
        QFile::remove(path + QLatin1String(suffix));
}

// As the checked open recovers a lock: one that cannot be verified counts as left over
// once it is this old.
constexpr int kRecoverSeconds = 10;

// The work files an import of `target` killed on the way left: "NAME.a1b2c3.part" with its
// journal, lock and the temporary file its creation used (or that temporary alone, when the
// import was killed making the part). Called while the target's claim is held, so no import
// of it runs: a part is removed once its own lock can be taken (its process has gone, or the
// lock cannot be verified and has aged), or when it has none.
void removeAbandonedParts(const QString &target)
{
    const QFileInfo info(target);
    QDir folder(info.absolutePath());
    const QString prefix = info.fileName() + QLatin1Char('.');
    QStringList parts = folder.entryList({prefix + QStringLiteral("??????.part")},
                                         QDir::Files | QDir::Hidden | QDir::System);
    // An import killed while it made its part left the part's temporary alone.
    for (const QString &temporary :
         folder.entryList({QLatin1Char('.') + prefix + QStringLiteral("??????.part.*.tmp*")},
                          QDir::Files | QDir::Hidden)) {
        const QString part = temporary.mid(1, prefix.size() + 11);
        if (!parts.contains(part) && !QFileInfo::exists(folder.filePath(part)))
            parts << part;
    }
    for (const QString &name : parts) {
        const QString part = folder.filePath(name);
        const store::ExclusiveClaim claim = store::claimExclusive(part, kRecoverSeconds, 0);
        if (claim.error.code != 0)
            continue; // something still holds it
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(part + QLatin1String(suffix));
        const QStringList temporaries = folder.entryList(
            {QLatin1Char('.') + name + QStringLiteral(".*.tmp*")}, QDir::Files | QDir::Hidden);
        for (const QString &temporary : temporaries)
            QFile::remove(folder.filePath(temporary));
    } // the lock file goes with the lock
}

} // namespace

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

QString csvTargetName(const QString &collectionPath)
{
    return replaceExtension(collectionPath, QStringLiteral("CSV"));
}

QString collectionTargetName(const QString &csvPath)
{
    return replaceExtension(csvPath, QStringLiteral("VTL"));
}

// The fields the program never fills come out of a conversion blank and 0.
static void clearConversionFields(EntryRecord &to)
{
    to.setText(Field::GIVENTO, {});
    to.setText(Field::DATEGIVEN, {});
    to.setByte(Field::LISTBYSTARS, 0);
}

void ASSIGNRECORD(const EntryRecord &from, EntryRecord &to)
{
    to = from;
    clearConversionFields(to);
}

QString ConversionResult::message() const
{
    switch (outcome) {
    case Outcome::Done:
        return {};
    case Outcome::TargetExists:
        return QStringLiteral("%1 already exists.").arg(QDir::toNativeSeparators(target));
    case Outcome::SameFile:
        return QStringLiteral("%1 cannot be converted onto itself.")
            .arg(QDir::toNativeSeparators(source));
    case Outcome::Unencodable:
        return encodingFault.describe() +
               QStringLiteral("\nNothing was converted; %1 was not written.")
                   .arg(QDir::toNativeSeparators(target));
    case Outcome::Failed:
        break;
    }
    QString text = QStringLiteral("Error: ") + error.text;
    if (error.code == StoreCode::FileSystemError && !error.fileText.isEmpty())
        text += QStringLiteral(" (%1)").arg(error.fileText);
    if (!error.detail.isEmpty())
        text += QLatin1Char('\n') + error.detail;
    if (targetFailed && failedRecord == 0)
        text += QStringLiteral("\n%1 could not be written.").arg(QDir::toNativeSeparators(target));
    if (failedRecord > 0) {
        text += QStringLiteral("\nRecord %1 could not be converted; %2 was not written.")
                    .arg(failedRecord)
                    .arg(QDir::toNativeSeparators(target));
    }
    return text;
}

QString ConversionResult::failedFile() const
{
    return targetFailed ? target : source;
}

ConversionResult convertToCsv(const QString &collectionPath, const QString &csvPath,
                              const ConversionOptions &options)
{
    ConversionResult result = startConversion(collectionPath, csvPath);
    if (!result.ok())
        return result;

    EntryRecord IN;
    EntryRecord CSV;
    RecordFile KESTRUM1(IN);
    KESTRUM1.setPath(collectionPath);
    // Only read: another copy of the program may be writing it, or it may be on a read-only disk.
    // In file order: keys in need of a rebuild are no obstacle.
    if (KESTRUM1.openToScan() != 0)
        return fail(result, KESTRUM1.error());
    if (options.collectionOpened)
        options.collectionOpened(KESTRUM1);
    if (KESTRUM1.setFileOrder() != 0)
        return fail(result, KESTRUM1.error());
    if (StoreError e = store::checkWriteTarget(csvPath, store::WriteKind::OtherFile); e.code != 0)
        return failTarget(result, e);
    if (targetBlocked(result, options))
        return result;

    store::ReplacementFile target(csvPath);
    // Unbuffered: the blocks are large already, and a failed write reports its own reason.
    if (StoreError e = target.open(QIODevice::Unbuffered); e.code != 0)
        return failTarget(result, e);
    QFile &KESTRUMCSV = target.device();
    // One read transaction: every record comes from the same state of the file.
    if (KESTRUM1.bulkMode() != 0)
        return fail(result, KESTRUM1.error());

    const bool utf8 = options.encoding == csv::Encoding::Utf8;
    std::string block;
    block.reserve(kWriteBlock + 16 * 1024);
    int writeErrno = 0;
    if (utf8 &&
        KESTRUMCSV.write(csv::kUtf8Mark.data(), static_cast<qint64>(csv::kUtf8Mark.size())) !=
            static_cast<qint64>(csv::kUtf8Mark.size()))
        return failTarget(result, writeError(KESTRUMCSV, errno));
    auto writeBlock = [&]() {
        const std::string converted = utf8 ? cp1252::toUtf8(block) : std::string();
        const std::string &bytes = utf8 ? converted : block;
        errno = 0;
        const bool written = KESTRUMCSV.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                             static_cast<qint64>(bytes.size());
        writeErrno = written ? 0 : errno;
        block.clear();
        return written;
    };

    for (;;) {
        const int code = KESTRUM1.next();
        if (code == StoreCode::RecordNotAvailable)
            break;
        if (code != 0)
            return fail(result, KESTRUM1.error(), result.records + 1);
        ASSIGNRECORD(IN, CSV);
        csv::appendLine(CSV, block);
        if (block.size() >= kWriteBlock && !writeBlock())
            return failTarget(result, writeError(KESTRUMCSV, writeErrno), result.records + 1);
        countConverted(result, options);
    }
    if (KESTRUM1.flush() != 0)
        return fail(result, KESTRUM1.error());
    // Flushed and out of bulk mode: the close has nothing left that could fail.
    static_cast<void>(KESTRUM1.close());
    if (!block.empty() && !writeBlock())
        return failTarget(result, writeError(KESTRUMCSV, writeErrno));
    if (StoreError e = target.commit(); e.code != 0)
        return failTarget(result, e);
    return result;
}

ConversionResult convertFromCsv(const QString &csvPath, const QString &collectionPath,
                                const ConversionOptions &options)
{
    ConversionResult result = startConversion(csvPath, collectionPath);
    if (!result.ok())
        return result;

    if (StoreError e = store::checkExistingFile(csvPath); e.code != 0)
        return fail(result, e);
    QFile source(csvPath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(result, openError(source, csvPath, false));
    if (StoreError e = store::checkWriteTarget(collectionPath, store::WriteKind::Collection);
        e.code != 0)
        return failTarget(result, e);
    if (targetBlocked(result, options))
        return result;
    // The name that is replaced: a link there is replaced itself, never followed.
    const QString target = store::writtenPath(collectionPath);
    // Held until the new file is in place: the collection the main window (or another copy
    // of the program) has open is never replaced under it.
    const store::ExclusiveClaim claim = store::claimExclusive(target, kRecoverSeconds);
    if (claim.error.code != 0)
        return failTarget(result, claim.error);
    removeAbandonedParts(target);
    store::removeAbandonedTemporaries(target);

    // Built under a name of its own beside the target; put in its place when complete.
    QString partPath;
    {
        const QFileInfo targetInfo(target);
        QTemporaryFile placeholder(targetInfo.absolutePath() + QLatin1Char('/') +
                                   targetInfo.fileName() + QStringLiteral(".XXXXXX.part"));
        if (!placeholder.open())
            return failTarget(result, openError(placeholder, target, true));
        partPath = placeholder.fileName();
    } // the placeholder is removed here; create() makes the collection under its name

    EntryRecord IN;
    RecordFile KESTRUM1(IN);
    KESTRUM1.setPath(partPath);
    const csv::Reader::Source fileBytes = [&source](char *buffer,
                                                    std::size_t capacity) -> std::ptrdiff_t {
        return static_cast<std::ptrdiff_t>(source.read(buffer, static_cast<qint64>(capacity)));
    };
    // A byte-order mark says UTF-8; it is not part of the first value.
    const bool marked = source.peek(static_cast<qint64>(csv::kUtf8Mark.size())) ==
                        QByteArray::fromRawData(csv::kUtf8Mark.data(),
                                                static_cast<qsizetype>(csv::kUtf8Mark.size()));
    const bool utf8 = options.encoding == csv::Encoding::Utf8 ||
                      (options.encoding == csv::Encoding::Automatic && marked);
    if (utf8 && marked)
        source.skip(static_cast<qint64>(csv::kUtf8Mark.size()));
    csv::Utf8Decoder decoder(fileBytes);
    csv::Reader KESTRUMCSV(utf8 ? csv::Reader::Source([&decoder](char *buffer, std::size_t n) {
        return decoder.read(buffer, n);
    })
                                : fileBytes);

    // By value: closing the file resets its error. A failure writing the new collection is
    // the target's, one reading the text file the source's.
    auto abandon = [&](StoreError error, std::int64_t failedRecord,
                       bool ofTarget = true) -> ConversionResult & {
        // The work file goes whatever the close says: `error` is the failure to report.
        static_cast<void>(KESTRUM1.close());
        removeCollectionFiles(partPath);
        return ofTarget ? failTarget(result, error, failedRecord)
                        : fail(result, error, failedRecord);
    };

    if (KESTRUM1.create() != 0)
        return abandon(KESTRUM1.error(), 0);
    if (KESTRUM1.open(kOpenReadWriteDenyWrite) != 0)
        return abandon(KESTRUM1.error(), 0);
    if (options.collectionOpened)
        options.collectionOpened(KESTRUM1);
    if (KESTRUM1.bulkMode() != 0)
        return abandon(KESTRUM1.error(), 0);

    // The text is read and each record made ready on a thread of its own, while the
    // records read before it are written here. The read-ahead, declared after the reader and
    // the source it uses, stops that thread as a return below leaves; until then it may read
    // a block or two more, which touches nothing a failure's clean-up removes.
    csv::ReadAhead readAhead(KESTRUMCSV, [](EntryRecord &row) {
        clearConversionFields(row);
        // A file from a spreadsheet seldom holds the list strings: without them the entry
        // would show as a blank line until saved once.
        deriveBlankListKeys(row);
    });
    for (;;) {
        csv::ReadAhead::Records block;
        const csv::Reader::Status status = readAhead.next(block);
        if (status == csv::Reader::Status::End)
            break;
        if (status == csv::Reader::Status::ReadError && decoder.fault().found()) {
            abandon(StoreError{}, 0, false);
            result.outcome = ConversionResult::Outcome::Unencodable;
            result.encodingFault = decoder.fault();
            return result;
        }
        if (status == csv::Reader::Status::ReadError)
            return abandon(deviceError(source), result.records + 1, false);
        if (result.records == 0 && !block.records.front().isBlank(Field::TITLE)) {
            IN = headerRecord();
            if (KESTRUM1.append() != 0)
                return abandon(KESTRUM1.error(), 1);
            result.headerAdded = true;
        }
        // Written from where they were read, with the values worked out beside them.
        std::size_t written = 0;
        const int code = KESTRUM1.append(block.values, written);
        for (std::size_t i = 0; i < written; ++i)
            countConverted(result, options);
        if (code != 0)
            return abandon(KESTRUM1.error(), result.records + 1);
    }
    readAhead.stop();
    // The flush builds every key of the file afresh from the appended records.
    KESTRUM1.setWhileRebuilding(options.working);
    if (KESTRUM1.flush() != 0)
        return abandon(KESTRUM1.error(), 0);
    if (KESTRUM1.close() != 0)
        return abandon(KESTRUM1.error(), 0);
    source.close();

    // The part's lock went with its close; the part has no side files left to lose.
    if (StoreError e = store::putInPlace(partPath, target, store::WriteKind::Collection);
        e.code != 0)
        return failTarget(result, e);
    return result;
}

} // namespace vantrel
