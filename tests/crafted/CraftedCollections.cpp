/*
 * Builds files and folder entries on disk for tests of opening and saving: collections that are
 * damaged, altered or left half-saved, and things that already stand where a save is to go. Two
 * internal tables pair a description, with its expected outcome, with the function that makes the
 * thing at a given path. Callers get the descriptions alone and hand one back to have it made; it
 * is found again by name, and the first match is used, so names must differ within a table. A
 * result of false means that the case was not made and there is nothing to test.
 */
#include "CraftedCollections.h"

#include "data/record/EntryRecord.h"
#include "platform/store/RecordStore.h"
#include "platform/store/StoreSchema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace vantrel;

namespace crafted {

namespace {

// Makes a good collection for the other makers to spoil. The blank header goes in first as row 1,
// then Alpha, Beta and Gamma, so the statements below that change row 3 hit Beta. The record is
// the buffer of the file and is cleared before each add.
bool makeCollection(const QString &path)
{
    EntryRecord rec;
    RecordFile file(rec);
    file.setPath(path);
    if (file.create() != 0 || file.open() != 0)
        return false;
    rec.clear();
    if (file.add() != 0)
        return false;
    for (const char *title : {"Alpha", "Beta", "Gamma"}) {
        rec.clear();
        rec.setText(Field::TITLE, title);
        if (file.add() != 0)
            return false;
    }
    return file.close() == 0;
}

// Statements on a collection as a tool that may do anything would run them.
bool tool(const QString &path, const std::string &sql)
{
    sqlite3 *db = nullptr;
    // Opening creates the file if there is none, which is how other-database.vtl comes about.
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    store::configureConnection(db);
    // Defensive mode keeps sqlite_schema from being written even with writable_schema on, and
    // several cases rewrite it. It is switched off after configureConnection, so that nothing set
    // there can turn it on again.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
    // The statements run one after the other and stop at the first that fails. Those before it
    // have taken effect by then, so after false the file may be partly changed.
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

bool collectionThen(const QString &path, const std::string &sql)
{
    return makeCollection(path) && tool(path, sql);
}

// Replaces whatever the file held. An empty array is valid too and leaves a file of length 0.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Doubles each single quote so that the text can stand inside an SQL string. The step of 2 passes
// the inserted quote and the original: in "it's" the quote is found at 2, and the search goes on
// at 4. A step of 1 would find the same quote again without end.
std::string quoted(std::string s)
{
    for (std::size_t i = 0; (i = s.find('\'', i)) != std::string::npos; i += 2)
        s.insert(i, "'");
    return s;
}

// Gives the SQL that rewrites the stored declaration of the table and leaves its rows as they are.
// The first occurrence of from is replaced; it must match the text of createTableSql exactly, or
// the declaration is written back unchanged.
std::string alteredTableQuoted(const std::string &from, const std::string &to)
{
    std::string sql = store::createTableSql();
    const std::size_t at = sql.find(from);
    if (at != std::string::npos)
        sql.replace(at, from.size(), to);
    // RESET ends the writing and also makes the connection read the schema again, so that
    // statements appended after this text already work with the altered table.
    return "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = '" + quoted(sql) +
           "' WHERE name = 'entry'; PRAGMA writable_schema = RESET;";
}

// A save cut short: the file with pages of an unfinished transaction, and its journal.
bool interruptedSave(const QString &path)
{
    // The transaction runs on a second collection beside the path, because the copies must be
    // taken while it is still open. QFile::copy does not overwrite, so neither the path nor its
    // journal may exist yet.
    const QString source = path + QStringLiteral(".source");
    if (!makeCollection(source))
        return false;
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(source).constData(), &db);
    store::configureConnection(db);
    // With a cache of two pages SQLite must write changed pages to the file before the commit.
    // With a larger cache they could stay in memory, and the copy would be an ordinary collection.
    sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN IMMEDIATE; UPDATE entry SET deleted = 1",
                 nullptr, nullptr, nullptr);
    // Enough rows to overflow that small cache.
    for (int i = 0; i < 200; ++i)
        sqlite3_exec(db, "INSERT INTO entry (title) VALUES ('Half-saved')", nullptr, nullptr,
                     nullptr);
    // The journal takes the name of the copy, since SQLite looks for it under the database name
    // plus "-journal". Both are copied before the ROLLBACK, which restores the source and ends the
    // use of its journal.
    const bool ok = QFile::copy(source, path) && QFile::copy(source + QStringLiteral("-journal"),
                                                             path + QStringLiteral("-journal"));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::remove(source);
    return ok;
}

bool staleLock(const QString &path)
{
    if (!makeCollection(path) || !writeBytes(path + QStringLiteral(".lock"), QByteArray()))
        return false;
    // The time is set after the content is written, because a later write would make the file new
    // again. An empty lock names no owner, so its age of a minute is all there is to judge it by.
    QFile lock(path + QStringLiteral(".lock"));
    return lock.open(QIODevice::ReadWrite) &&
           lock.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                            QFileDevice::FileModificationTime);
}

using Maker = std::function<bool(const QString &)>;

struct Entry {
    CraftedFile file;
    Maker make;
};

// Built on the first call and kept until the program ends, so the reference stays valid.
const std::vector<Entry> &entries()
{
    static const std::vector<Entry> table = {
        {{"truncated.vtl", Outcome::Refused, "could not be opened"},
         [](const QString &p) {
             if (!makeCollection(p))
                 return false;
             // SQLite's file header is the first 100 bytes, and the extra 100 keep it whole
             // whatever the size. They also put the cut inside a page and not at its edge.
             QFile f(p);
             return f.resize(f.size() / 2 + 100);
         }},
        {{"random-bytes.vtl", Outcome::Refused, "Invalid Record Declaration"},
         [](const QString &p) {
             QByteArray bytes(64 * 1024, 0);
             // The fixed seed gives the same bytes on every run, so the outcome cannot vary.
             QRandomGenerator rng(12);
             for (char &c : bytes)
                 c = static_cast<char>(rng.generate() & 0xFF);
             return writeBytes(p, bytes);
         }},
        {{"empty-file.vtl", Outcome::Refused, "Invalid Record Declaration"},
         [](const QString &p) { return writeBytes(p, QByteArray()); }},
        {{"other-database.vtl", Outcome::Refused, "Invalid Record Declaration"},
         [](const QString &p) {
             return tool(p, "CREATE TABLE songs (name TEXT); INSERT INTO songs VALUES ('x')");
         }},
        {{"wrong-application-id.vtl", Outcome::Refused, "Invalid Record Declaration"},
         [](const QString &p) { return collectionThen(p, "PRAGMA application_id = 1234"); }},
        {{"newer-schema.vtl", Outcome::Refused, "Invalid Record Declaration"},
         [](const QString &p) { return collectionThen(p, "PRAGMA user_version = 99"); }},
        {{"missing-column.vtl", Outcome::Refused, "Invalid Record Declaration"},
         [](const QString &p) {
             // Only the declaration loses the column; the rows stored before keep their value for
             // it.
             return collectionThen(p, alteredTableQuoted(", songs TEXT NOT NULL DEFAULT ''", ""));
         }},
        {{"extra-column.vtl", Outcome::Refused, "Invalid Record Declaration"},
         [](const QString &p) {
             return collectionThen(p, "ALTER TABLE entry ADD COLUMN spare TEXT");
         }},
        {{"wrong-column-type.vtl", Outcome::Refused, "Invalid Record Declaration"},
         [](const QString &p) {
             return collectionThen(p, alteredTableQuoted("deleted INTEGER", "deleted TEXT"));
         }},
        {{"nulls.vtl", Outcome::Refused, "no value in title"},
         [](const QString &p) {
             // Three steps: drop NOT NULL from the declaration so that the NULL is accepted, store
             // it, then put the proper declaration back. The table then looks right, and the fault
             // shows only when the rows are read.
             return collectionThen(
                 p, alteredTableQuoted("title TEXT NOT NULL", "title TEXT") +
                        "UPDATE entry SET title = NULL WHERE rowid = 3;" +
                        "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = '" +
                        quoted(store::createTableSql()) +
                        "' WHERE name = 'entry'; PRAGMA writable_schema = RESET;");
         }},
        {{"text-too-long.vtl", Outcome::Refused, "out of range in title"},
         [](const QString &p) {
             // The format repeats the x 300 times.
             return collectionThen(
                 p, "UPDATE entry SET title = printf('%.300c', 'x') WHERE rowid = 3");
         }},
        {{"byte-out-of-range.vtl", Outcome::Refused, "out of range in deleted"},
         [](const QString &p) {
             // 256 is one more than a byte holds. Cut to a byte it would become 0, and the record
             // would pass for a live one.
             return collectionThen(p, "UPDATE entry SET deleted = 256 WHERE rowid = 3");
         }},
        {{"date-out-of-range.vtl", Outcome::Refused, "out of range in createddate"},
         [](const QString &p) {
             // This is 2 to the power of 32, plus 1; cut to 32 bits it would pass for the date 1.
             return collectionThen(p, "UPDATE entry SET createddate = 4294967297 WHERE rowid = 3");
         }},
        {{"rowid-zero.vtl", Outcome::Refused, "position below 1"},
         [](const QString &p) {
             return collectionThen(p, "UPDATE entry SET rowid = 0 WHERE rowid = 3");
         }},
        {{"trigger.vtl", Outcome::Refused, "Invalid Record Declaration"},
         [](const QString &p) {
             return collectionThen(
                 p, "CREATE TRIGGER t AFTER INSERT ON entry BEGIN DELETE FROM entry; END");
         }},
        {{"foreign-index.vtl", Outcome::AsksRebuild, "key file is invalid"},
         [](const QString &p) { return collectionThen(p, "CREATE INDEX mine ON entry (songs)"); }},
        // Index names made to break out of a statement they might be pasted into.
        {{"index-name-ends-statement.vtl", Outcome::AsksRebuild, "key file is invalid"},
         [](const QString &p) {
             // The doubled quote stands for one, so the name itself is x"; delete from entry; --
             // and would end a quoted name it was pasted into.
             return collectionThen(
                 p, "CREATE INDEX \"x\"\"; delete from entry; --\" ON entry (songs)");
         }},
        {{"index-name-quotes-brackets.vtl", Outcome::AsksRebuild, "key file is invalid"},
         [](const QString &p) {
             return collectionThen(p,
                                   "CREATE INDEX [a'); drop table entry; --\"] ON entry (title)");
         }},
        {{"index-named-as-ours.vtl", Outcome::AsksRebuild, "key file is invalid"},
         [](const QString &p) {
             // The name is that of a real key, but the column and the condition are not, so a
             // check of names alone would miss it.
             return collectionThen(p, "DROP INDEX entry_titlekeykey; CREATE INDEX "
                                      "entry_titlekeykey ON entry (songs) WHERE title <> ''");
         }},
        {{"index-name-with-nul.vtl", Outcome::Refused, "Invalid Record Declaration"},
         [](const QString &p) {
             // The text of a statement ends at a NUL, so CREATE INDEX cannot give such a name. The
             // index is made under a plain name and renamed in the schema table. Read as a C
             // string, the new name would still be "mine".
             return collectionThen(p, "CREATE INDEX mine ON entry (songs); "
                                      "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET name "
                                      "= 'mine' || char(0) || '\"; delete from entry; --' WHERE "
                                      "name = 'mine'; PRAGMA writable_schema = RESET;");
         }},
        {{"directory.vtl", Outcome::Refused, "Access Denied"},
         [](const QString &p) { return QDir().mkpath(p); }},
        {{"symlink-loop.vtl", Outcome::Refused, "could not be opened"},
         [](const QString &p) {
             // The link points to itself, so following it never arrives at a file.
             return ::symlink(QFile::encodeName(p).constData(), QFile::encodeName(p).constData()) ==
                    0;
         }},
        {{"pipe.vtl", Outcome::Refused, "not a regular file"},
         [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {{"no-read-permission.vtl", Outcome::Refused, "Access Denied"},
         [](const QString &p) {
             // Root reads any file: the case cannot be made there.
             return ::geteuid() != 0 && makeCollection(p) &&
                    ::chmod(QFile::encodeName(p).constData(), 0) == 0;
         }},
        {{"read-only.vtl", Outcome::Refused, "Access Denied"},
         [](const QString &p) {
             // The file can be read but not written, and that is enough for a refusal. Root is
             // left out as above, since the mode would not hold it back.
             return ::geteuid() != 0 && makeCollection(p) &&
                    ::chmod(QFile::encodeName(p).constData(), 0444) == 0;
         }},
        {{"stale-lock.vtl", Outcome::Opens, ""}, staleLock},
        {{"hot-journal.vtl", Outcome::Opens, ""}, interruptedSave},
    };
    return table;
}

using TargetMaker = std::function<bool(const QString &)>;

struct TargetEntry {
    CraftedTarget target;
    TargetMaker make;
};

// Names a neighbour of the path, in the same folder, also when the path is relative.
QString besideTarget(const QString &path, const char *name)
{
    return QFileInfo(path).absolutePath() + QLatin1Char('/') + QLatin1String(name);
}

// The arguments are in the opposite order to symlink. A relative target is resolved from the
// folder of the link, so a bare name means a neighbour, and it need not exist.
bool linkTo(const QString &path, const QString &to)
{
    return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(path).constData()) == 0;
}

// What a Save As killed during its copy leaves: the hidden temporary with its journal, and
// the lock of a process that has gone.
bool killedCopy(const QString &path)
{
    // For a.vtl the temporary is .a.vtl.0123456789abcdef.tmp in the same folder. Nothing is made
    // at the path itself. The number in the lock is higher than any process id Linux gives out, so
    // it cannot belong to a running process.
    const QFileInfo info(path);
    const QString temporary =
        info.absolutePath() + "/." + info.fileName() + QStringLiteral(".0123456789abcdef.tmp");
    return makeCollection(temporary) &&
           writeBytes(temporary + QStringLiteral("-journal"), QByteArray(4096, 'j')) &&
           writeBytes(path + QStringLiteral(".lock"), "999999999\nvantrel\n\n");
}

const std::vector<TargetEntry> &targetEntries()
{
    using O = TargetOutcome;
    static const std::vector<TargetEntry> table = {
        {{"regular-file", "", O::Replaced, O::Replaced, ""},
         [](const QString &p) { return writeBytes(p, "an old file\n"); }},
        {{"collection", "", O::Refused, O::Replaced, "is a Vantrel collection"}, makeCollection},
        {{"folder", "", O::Refused, O::Refused, "is a folder"},
         [](const QString &p) { return QDir().mkpath(p); }},
        {{"fifo", "", O::Refused, O::Refused, "not a regular file"},
         [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {{"device", "", O::Refused, O::Refused, "not a regular file"},
         [](const QString &p) {
             // Only root makes device nodes; this one is what /dev/null is.
             return ::mknod(QFile::encodeName(p).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
         }},
        {{"link-to-collection", "", O::Refused, O::Refused, "link to the Vantrel collection"},
         [](const QString &p) {
             return makeCollection(besideTarget(p, "pointee.vtl")) && linkTo(p, "pointee.vtl");
         }},
        {{"link-to-file", "", O::Replaced, O::Replaced, ""},
         [](const QString &p) {
             return writeBytes(besideTarget(p, "pointee.txt"), "pointed at\n") &&
                    linkTo(p, "pointee.txt");
         }},
        {{"dangling-link", "", O::Replaced, O::Replaced, ""},
         [](const QString &p) { return linkTo(p, "absent.txt"); }},
        {{"link-to-device", "", O::Replaced, O::Replaced, ""},
         [](const QString &p) { return linkTo(p, "/dev/null"); }},
        {{"link-to-folder", "", O::Replaced, O::Replaced, ""},
         [](const QString &p) {
             return QDir().mkpath(besideTarget(p, "pointee")) && linkTo(p, "pointee");
         }},
        {{"lock-of-collection", ".lock", O::Refused, O::Refused, "lock file of the Vantrel"},
         [](const QString &p) {
             // Cuts ".lock" off to get the collection the lock belongs to: a.vtl.lock gives a.vtl.
             // The count must equal the length of the suffix in the same row, as must the 8 for
             // "-journal" below. Those two rows make just the collection, and nothing at the path
             // itself.
             return makeCollection(p.chopped(5)) && writeBytes(p, "4242\nvantrel\nhost\n");
         }},
        {{"new-lock-of-collection", ".lock", O::Refused, O::Refused, "lock file of the Vantrel"},
         [](const QString &p) { return makeCollection(p.chopped(5)); }},
        {{"journal-of-collection", "-journal", O::Refused, O::Refused, "journal of the Vantrel"},
         [](const QString &p) { return makeCollection(p.chopped(8)); }},
        {{"leftover-journal", "", O::Replaced, O::Replaced, ""},
         [](const QString &p) {
             // A save of another, larger collection cut short, its journal left under this name.
             const QString other = besideTarget(p, "other.vtl");
             if (!interruptedSave(other))
                 return false;
             // The journal moves to the new name and its database is removed, so it stands alone
             // at a path where there is no file yet.
             const bool ok =
                 QFile::rename(other + QStringLiteral("-journal"), p + QStringLiteral("-journal"));
             QFile::remove(other);
             return ok;
         }},
        {{"leftover-wal", "", O::Replaced, O::Replaced, ""},
         [](const QString &p) {
             // The letters are no valid WAL header, so there is nothing in the file that could be
             // replayed.
             return writeBytes(p + QStringLiteral("-wal"), QByteArray(32 + 4120, 'w'));
         }},
        {{"killed-copy", "", O::Replaced, O::Replaced, ""}, killedCopy},
    };
    return table;
}

} // namespace

const std::vector<CraftedTarget> &craftedTargets()
{
    // The descriptions are copied out once, in the order of the table, without their makers.
    static const std::vector<CraftedTarget> targets = [] {
        std::vector<CraftedTarget> out;
        for (const TargetEntry &e : targetEntries())
            out.push_back(e.target);
        return out;
    }();
    return targets;
}

bool makeTarget(const CraftedTarget &target, const QString &path)
{
    for (const TargetEntry &e : targetEntries()) {
        // The suffix is checked before the maker runs, because some makers cut it off by length
        // alone. An empty suffix fits any path.
        if (std::string(e.target.name) == target.name)
            return path.endsWith(QLatin1String(target.suffix)) && e.make(path);
    }
    return false;
}

const std::vector<CraftedFile> &craftedFiles()
{
    static const std::vector<CraftedFile> files = [] {
        std::vector<CraftedFile> out;
        for (const Entry &e : entries())
            out.push_back(e.file);
        return out;
    }();
    return files;
}

// The path is set before the search, so the caller has it even when the result is false. That
// happens for an unknown name, for a step that failed, and for the permission cases when run as
// root.
bool make(const CraftedFile &file, const QString &folder, QString &path)
{
    path = folder + QLatin1Char('/') + QLatin1String(file.name);
    for (const Entry &e : entries()) {
        if (std::string(e.file.name) == file.name)
            return e.make(path);
    }
    return false;
}

} // namespace crafted
