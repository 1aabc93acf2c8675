#pragma once

#include "data/record/CollectionKeys.h"
#include "data/record/EntryRecord.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Indexed record files on SQLite. A RecordFile is a file declaration bound to
// one record buffer (MOV, IN, ...): every read fills that buffer, every write
// takes it. Each operation returns the store's error code (0 on success) and
// leaves code and text on the file (error()); a copy gives back its whole error,
// a filtered view keeps its own.

namespace vantrel {

namespace store {
class RowValues;
}

// Record position: the SQLite rowid. Never reused within a file.
using RecordPosition = std::int64_t;

namespace StoreCode {
inline constexpr int NoError = 0;
inline constexpr int FileNotFound = 2;              // "File Not Found"
inline constexpr int PathNotFound = 3;              // "Path Not Found"
inline constexpr int AccessDenied = 5;              // "Access Denied"
inline constexpr int FileLocked = 32;               // "File Is Already Locked"
inline constexpr int RecordNotAvailable = 33;       // "Record Not Available"
inline constexpr int NoCurrentRecord = 35;          // "No Record Selected"
inline constexpr int FileNotOpen = 37;              // "File Not Open"
inline constexpr int RecordLimit = 40;              // "Record Limit Exceeded"
inline constexpr int KeyFileMustBeRebuilt = 46;     // "Key File Must Be Rebuilt"
inline constexpr int InvalidRecordDeclaration = 47; // "Invalid Record Declaration"
inline constexpr int FileAlreadyOpen = 52;          // "File Already Open"
inline constexpr int TransactionFailed = 56;        // "Transaction Failed"
inline constexpr int InvalidFilter = 800;           // "Invalid Filter Expression"
inline constexpr int FileSystemError = 90;          // "File System Error": see fileCode/fileText
} // namespace StoreCode

// The store's error text for a code ("File Not Found" for 2).
QString storeErrorText(int code);

struct StoreError {
    int code = 0;
    QString text;     // the store's text for code
    int fileCode = 0; // with code 90: the underlying file-system or SQLite code
    QString fileText; // with code 90: its text
    // More for the user where the code alone does not help: with 32, the lock file and
    // the copy of the program that holds it.
    QString detail;
};

// Open modes as the callers pass them: 0x22 read/write, others may read. Any mode with
// write access takes the file's lock ("<file>.lock" beside it): a second running copy of
// the program gets 32, while opens inside this process share it. Read-only opens take no
// lock and may read a file another copy holds.
inline constexpr int kOpenReadWriteDenyWrite = 0x22;
inline constexpr int kOpenReadOnlyDenyNone = 0x40;

// Operations a test can make fail on request (see RecordFile::failNext).
enum class StoreOp : std::uint8_t {
    Open,
    Create,
    Add,
    Append,
    Put,
    Delete,
    Get,
    Next,
    Begin,
    Commit,
    Copy
};

// How long a commit waits for readers before it gives up with 32: as long as a user waits.
inline constexpr int kCommitWaitSeconds = 30;
// Told when a store operation starts waiting for the file (true) and when it stops (false):
// the window shows a busy cursor meanwhile. Process-wide; empty by default.
void setStoreWaitHook(std::function<void(bool waiting)> hook);

class RecordFile {
public:
    explicit RecordFile(EntryRecord &buffer);
    ~RecordFile();
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    // The declaration's path variable: open, create and the rest use it.
    void setPath(const QString &path);
    QString path() const;
    bool isOpen() const;

    // Checks the file before using it and never writes to one it refuses: 2 missing, 3 no
    // such folder, 32 locked by another running copy, 46 a key missing or damaged (a
    // buildKeys() repairs it), 47 not a collection (not SQLite, another program's, a newer
    // layout, triggers, views or tables of its own), 52 this declaration is already open
    // (it stays open), 90 damage or an I/O failure (SQLite's code and text in fileCode and
    // fileText). An open for writing also checks every page (quick_check; a NULL it finds
    // is damage, not a key to rebuild); a read-only one leaves that to the reads. Every read
    // gives 90 where it meets damage or a value its field cannot hold (never another value). A
    // journal left by a save that a crash cut short is rolled back by any open when the file and
    // its folder may be written; otherwise a read-only open gives 90 saying the collection needs
    // recovery. Anything but a regular file (a pipe, a device) is refused with 90 before it is
    // opened.
    [[nodiscard]] int open(int mode = kOpenReadWriteDenyWrite);
    // With `beside` set, the next opens for writing check every page on a thread of their own
    // while the caller goes on reading: each write waits for the check and is refused with its
    // error (90, or 46 for keys to rebuild) when it finds what open() would have refused the
    // file for; pageCheck() gives that verdict. The other checks stay in open().
    void setPageCheckBesideReads(bool beside);
    // The verdict of that check since the last open (waited for; kept after a close): 0 when
    // it passed or none ran. The caller then opens the file again without it, for open() to
    // say what it found.
    [[nodiscard]] int pageCheck();
    // Read-only, for reads in file order (an export): keys in need of a rebuild are no
    // obstacle, as such a read never uses them; a key order on it gives 46.
    [[nodiscard]] int openToScan();
    // An empty file with every key, put in place of a file of that name in one step; stays
    // closed. 52 while the file is open anywhere in this process, 32 while another copy holds it;
    // 5 for a name no writer may replace (WriteTargets.h: a folder, a device or pipe, a link to
    // a collection, a collection's lock or journal).
    [[nodiscard]] int create();
    // Inside a transaction: rolled back. In bulk mode: flushed first. Closing a closed file is no
    // error.
    [[nodiscard]] int close();
    // Copies a closed file: to a temporary file in the target's folder, synced, renamed into
    // place. Copying a file onto itself (under any name) does nothing; the source is checked
    // as by open(), the target as by create(); 52 when the target is open here, 32 when
    // another copy holds it. The temporaries of copies killed on the way are removed once
    // their writer has gone. The error is the caller's alone: no file declaration holds it.
    [[nodiscard]] static StoreError copy(const QString &from, const QString &to);

    // Writes: 37 when not open, 5 when opened read-only. put and deleteCurrent give 35 with
    // no current record and 33 when it has gone.
    [[nodiscard]] int add();    // the buffer as a new record, keys maintained; it becomes current
    [[nodiscard]] int append(); // like add; in bulk mode the keys are rebuilt at the flush
    // Appends the records the values were taken from, in their order, not the buffer (which
    // keeps what it holds): a bulk writer that prepares its records elsewhere neither copies
    // nor binds them here, and writes many with one statement. `written` tells how many went
    // in; after a failure the records from the next one on are not in the file.
    [[nodiscard]] int append(std::span<const store::RowValues> rows, std::size_t &written);
    [[nodiscard]] int put(); // rewrite the current record from the buffer
    [[nodiscard]] int
    deleteCurrent(); // remove the current record for good; none is current afterwards
    [[nodiscard]] int
    get(RecordPosition position);    // read into the buffer; it becomes current; 33 if none
    RecordPosition position() const; // of the current record, 0 when none

    // Sequential reads: set a start, then next() until code 33 (it stays at 33). Writes in
    // between are allowed: the read goes on after the record it read last. get() does not
    // move it.
    [[nodiscard]] int setFileOrder(); // record-position order from the start
    // File order filling only `fields` of the buffer (the others keep what they held), for a
    // read that needs a few fields of every record. Each field read is checked as ever; an
    // empty list reads every field.
    [[nodiscard]] int setFileOrder(std::vector<Field> fields);
    // Ascending by the key, ties by position; opt keys leave out all-blank rows; 47 for a
    // dynamic key.
    [[nodiscard]] int setKeyOrder(KeyId key);
    [[nodiscard]] int next();

    // 32 when the file stays busy for waitSeconds; 56 when one is already running (or bulk
    // mode is on), and for commit or rollback without one. A commit waits up to
    // kCommitWaitSeconds for readers of the file (an export of another copy) to finish.
    [[nodiscard]] int beginTransaction(int waitSeconds = 1);
    [[nodiscard]] int commit();
    [[nodiscard]] int rollback();
    bool inTransaction() const;

    // One transaction; the indexes are dropped at the first write and built again at the
    // flush, so a file that is only read in bulk mode keeps them.
    [[nodiscard]] int bulkMode();
    [[nodiscard]] int flush(); // rebuild the indexes, commit
    // Called now and then while a flush rebuilds the indexes (seconds for a large file), on
    // the flushing thread: a window can repaint meanwhile. It must not use this file. Empty:
    // none.
    void setWhileRebuilding(std::function<void()> callback);

    // "Recover=10": a lock whose holder cannot be checked (unreadable, from another machine)
    // and older than 10 seconds is given up at the next open; a lock of a live copy on this
    // machine never is, and one whose process has gone is given up anyway.
    // "QUICKSCAN=on"/"off": accepted (see the implementation for why it changes nothing).
    // Other options are ignored.
    [[nodiscard]] int sendDriverOption(const QString &option);
    // Every key built afresh from the rows, foreign indexes removed; works on a closed file
    // (the repair after open() gave 46) as on one open for writing.
    [[nodiscard]] int buildKeys();

    [[nodiscard]] std::int64_t recordCount();
    // The highest record position on file (0 for an empty file or on failure): how far a read
    // in file order has to go, for a progress figure.
    [[nodiscard]] RecordPosition lastPosition();

    // Every record of the collection at `path` checked as a read checks it, on read-only
    // connections of its own, in `parts` ranges of positions read side by side: the error of
    // the first damage a read in file order would meet, or none. It uses no declaration, so
    // it may run on another thread while the file's own declaration reads some fields.
    // Setting `stop` ends the reads early with 90 (SQLite's "interrupted").
    [[nodiscard]] static StoreError checkRecords(const QString &path, int parts,
                                                 const std::atomic<bool> *stop = nullptr);
    // The same read with every record decoded and shown to `visit` on the thread of its part
    // (parts are numbered in file order, and each sees its records in file order), in a
    // record of that part's own.
    using PartVisitor =
        std::function<void(int part, RecordPosition position, const EntryRecord &record)>;
    [[nodiscard]] static StoreError readInParts(const QString &path, int parts,
                                                const PartVisitor &visit,
                                                const std::atomic<bool> *stop = nullptr);
    // How many parts a read side by side is split into on this machine.
    static int partsForReading();

    const StoreError &error() const;

    // Test seam: the next `op` (after `skip` calls of it) fails with `code`, doing nothing.
    // A Copy failure applies to the next RecordFile::copy of any file.
    void failNext(StoreOp op, int code, int skip = 0);

    EntryRecord &buffer();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// A key-ordered read restricted by a filter text (see ViewFilter.h), e.g.
// "MOV:Deleted = 0 AND MOV:LOCATION <> ''". Without a key it reads in file order.
class FilteredView {
public:
    explicit FilteredView(RecordFile &file);
    ~FilteredView();

    void setKey(std::optional<KeyId> key);
    // Each call below returns its code and keeps its error (error()) until the view's next
    // call; a read's error is the file's for that read.
    // InvalidFilter (800) when it does not parse; the view then reads without a filter.
    [[nodiscard]] int setFilter(const QString &filterText);
    void bind(const QString &name, const QString &value); // RangeLow, RangeHigh; any case
    void clearBindings();
    // Starts the read on the file (which must be open). InvalidFilter when the filter names
    // something that is neither bound nor a field: the view then reads without it.
    [[nodiscard]] int open();
    [[nodiscard]] int next(); // fills the file's buffer with the next passing record; 33 at the end
    void close();

    const StoreError &error() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace vantrel
