// Every writer of a whole file (CSV export, CSV import, Save As, a new collection) over the
// crafted targets: what stands at the name it writes, or beside it. A refused target leaves
// the folder exactly as it was; a replaced one becomes a regular file of the writer's, with
// nothing written through a link and no journal or work file left beside it.

#include "platform/store/WriteTargets.h"

#include "crafted/CraftedCollections.h"
#include "data/services/CsvConversion.h"
#include "platform/store/RecordStore.h"
#include "platform/store/StoreLocks.h"
#include "support/CollectionFiles.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>

using namespace vantrel;

namespace {

// What the folder holds: each name with its kind, a link's target, a regular file's bytes.
std::map<QString, QString> fingerprint(const QString &folder)
{
    std::map<QString, QString> out;
    const QDir dir(folder);
    for (const QString &name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        QString print = QString::number(st.st_mode, 8);
        if (S_ISLNK(st.st_mode)) {
            print += QStringLiteral(" -> ") + QFileInfo(path).symLinkTarget();
        } else if (S_ISREG(st.st_mode)) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            print += QLatin1Char(' ') +
                     QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
        }
        out[name] = print;
    }
    return out;
}

std::int64_t recordsIn(const QString &path)
{
    EntryRecord rec;
    RecordFile file(rec);
    file.setPath(path);
    if (file.open() != 0) // for writing: every page checked
        return -1;
    return file.recordCount();
}

struct Written {
    bool ok = false;
    QString message;
};

struct Writer {
    const char *name;
    bool collection;      // it writes a collection
    std::int64_t records; // a collection it writes holds these
    std::function<Written(const QString &sources, const QString &target)> write;
};

ConversionOptions replacing()
{
    ConversionOptions options;
    options.replaceExisting = true;
    return options;
}

Written converted(const ConversionResult &result)
{
    return {result.ok(), result.message()};
}

Written stored(const StoreError &error)
{
    return {error.code == 0, error.text + QLatin1Char(' ') + error.detail};
}

const std::vector<Writer> &writers()
{
    static const std::vector<Writer> list = {
        {"CSV export", false, 0,
         [](const QString &sources, const QString &target) {
             return converted(convertToCsv(sources + "/Source.vtl", target, replacing()));
         }},
        {"CSV import", true, 4,
         [](const QString &sources, const QString &target) {
             return converted(convertFromCsv(sources + "/Source.csv", target, replacing()));
         }},
        {"Save As", true, 4,
         [](const QString &sources, const QString &target) {
             return stored(RecordFile::copy(sources + "/Source.vtl", target));
         }},
        {"new collection", true, 0,
         [](const QString &, const QString &target) {
             EntryRecord rec;
             RecordFile file(rec);
             file.setPath(target);
             const int code = file.create();
             return Written{code == 0, file.error().text + QLatin1Char(' ') + file.error().detail};
         }},
    };
    return list;
}

void makeSources(const QString &folder)
{
    vantrel::testing::writeTitles(folder + "/Source.vtl", {"One", "Two", "Three"});
    writeBytes(folder + "/Source.csv", "\"\"\r\n\"One\"\r\n\"Two\"\r\n\"Three\"\r\n");
}

// The names a writer of `target` may add, change or remove: the target, its side files and
// its work files.
bool belongsToTarget(const QString &name, const QString &target)
{
    return name == target || name.startsWith(target + QLatin1Char('-')) ||
           name == target + QStringLiteral(".lock") ||
           name.startsWith(QLatin1Char('.') + target + QLatin1Char('.'));
}

TEST(WriteTargets, EveryWriterRefusesOrReplacesEachCraftedTargetAsItMust)
{
    int tried = 0;
    for (const Writer &writer : writers()) {
        for (const crafted::CraftedTarget &kind : crafted::craftedTargets()) {
            SCOPED_TRACE(std::string(writer.name) + " onto " + kind.name);
            TestFolder folder;
            ASSERT_TRUE(QDir().mkpath(folder.file("sources")));
            ASSERT_TRUE(QDir().mkpath(folder.file("out")));
            makeSources(folder.file("sources"));
            const QString name = QStringLiteral("Target.out") + QLatin1String(kind.suffix);
            const QString target = folder.file("out/" + name);
            if (!crafted::makeTarget(kind, target))
                continue; // cannot be made here (a device node needs root)
            ++tried;
            const auto before = fingerprint(folder.file("out"));

            const Written written = writer.write(folder.file("sources"), target);
            const auto after = fingerprint(folder.file("out"));
            const crafted::TargetOutcome expected =
                writer.collection ? kind.asCollection : kind.asFile;
            if (expected == crafted::TargetOutcome::Refused) {
                EXPECT_FALSE(written.ok);
                EXPECT_TRUE(written.message.contains(QLatin1String(kind.says)))
                    << written.message.toStdString();
                EXPECT_EQ(after, before);
                continue;
            }
            ASSERT_TRUE(written.ok) << written.message.toStdString();
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode)) << "a regular file in place of what stood there";
            for (const auto &[entry, print] : before) {
                if (!belongsToTarget(entry, name)) {
                    EXPECT_EQ(after.count(entry) ? after.at(entry) : QString(), print)
                        << entry.toStdString() << " was touched";
                }
            }
            for (const auto &[entry, print] : after) {
                EXPECT_TRUE(entry == name || before.count(entry))
                    << entry.toStdString() << " was left behind";
                EXPECT_FALSE(entry != name && belongsToTarget(entry, name))
                    << entry.toStdString() << " was left beside the target";
            }
            if (writer.collection) {
                EXPECT_EQ(recordsIn(target), writer.records);
            }
        }
    }
    EXPECT_GT(tried, 0);
}

} // namespace

namespace {

// A CSV written over a file of its name keeps that file's permissions (private notes stay
// private), as it did when the file was replaced by the system's own safe writer.
TEST(WriteTargets, AReplacedFileKeepsItsPermissions)
{
    TestFolder folder;
    makeSources(folder.path());
    const QString target = folder.file("Private.CSV");
    writeBytes(target, "old\n");
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ConversionOptions options;
    options.replaceExisting = true;
    ASSERT_TRUE(convertToCsv(folder.file("Source.vtl"), target, options).ok());
    // The owner's bits, the group's and everyone's (the "user" bits repeat the owner's).
    const auto kept = QFile::permissions(target) & QFileDevice::Permissions(0x7077);
    EXPECT_EQ(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A writer that cleans up after killed ones looks at another target's lock by holding it for a
// moment; a writer of that target starting just then waits it out instead of failing.
TEST(WriteTargets, AWriterWaitsOutAMomentaryHoldOfItsLock)
{
    TestFolder folder;
    const QString target = folder.file("Export.CSV");
    store::ExclusiveClaim look = store::claimExclusive(target, 0, 0);
    ASSERT_EQ(look.error.code, 0);
    std::thread release([&look] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        look = {};
    });
    store::ReplacementFile out(target);
    const StoreError opened = out.open();
    release.join();
    ASSERT_EQ(opened.code, 0) << opened.detail.toStdString();
    out.device().write("x\n");
    EXPECT_EQ(out.commit().code, 0);

    // Held for good, it is refused once the wait is over.
    const store::ExclusiveClaim held = store::claimExclusive(target, 0, 0);
    ASSERT_EQ(held.error.code, 0);
    store::ReplacementFile second(target);
    EXPECT_EQ(second.open().code, StoreCode::FileLocked);
}

} // namespace
