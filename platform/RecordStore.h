#pragma once

#include "data/CollectionKeys.h"
#include "data/EntryRecord.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// Indexed record files on SQLite. A RecordFile is a file declaration bound to
// one record buffer (MOV, IN, ...): every read fills that buffer, every write
// takes it. Each operation returns the store's error code (0 on success) and
// leaves code and text both on the file and as the store's current error,
// which the standard messages read.

namespace vantrel {

// Record position: the SQLite rowid. Never reused within a file.
using RecordPosition = std::int64_t;

namespace StoreCode {
inline constexpr int NoError = 0;
inline constexpr int FileNotFound = 2;           // "File Not Found"
inline constexpr int PathNotFound = 3;           // "Path Not Found"
inline constexpr int AccessDenied = 5;           // "Access Denied"
inline constexpr int FileLocked = 32;            // "File Is Already Locked"
inline constexpr int RecordNotAvailable = 33;    // "Record Not Available"
inline constexpr int NoCurrentRecord = 35;       // "No Record Selected"
inline constexpr int FileNotOpen = 37;           // "File Not Open"
inline constexpr int RecordLimit = 40;           // "Record Limit Exceeded"
inline constexpr int KeyFileMustBeRebuilt = 46;  // "Key File Must Be Rebuilt"
inline constexpr int InvalidRecordDeclaration = 47; // "Invalid Record Declaration"
inline constexpr int FileAlreadyOpen = 52;       // "File Already Open"
inline constexpr int TransactionFailed = 56;     // "Transaction Failed"
inline constexpr int InvalidFilter = 800;        // "Invalid Filter Expression"
inline constexpr int FileSystemError = 90;       // "File System Error": see fileCode/fileText
} // namespace StoreCode

// The store's error text for a code ("File Not Found" for 2).
QString storeErrorText(int code);

struct StoreError {
    int code = 0;
    QString text;      // the store's text for code
    int fileCode = 0;  // with code 90: the underlying file-system or SQLite code
    QString fileText;  // with code 90: its text
};

// The error left by the most recent store operation of any file (the store's "current error").
const StoreError &currentStoreError();
void setCurrentStoreError(const StoreError &error);

// Open modes as the callers pass them: 0x22 read/write, others may read.
inline constexpr int kOpenReadWriteDenyWrite = 0x22;
inline constexpr int kOpenReadOnlyDenyNone = 0x40;

// Operations a test can make fail on request (see RecordFile::failNext).
enum class StoreOp : std::uint8_t { Open, Create, Add, Append, Put, Delete, Get, Next, Begin, Commit, Copy };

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

    int open(int mode = kOpenReadWriteDenyWrite);
    int create(); // empty file with every key, replacing a file of that name; stays closed
    int close();
    // Copies a closed file: to a temporary file in the target's folder, synced, renamed into
    // place. Copying a file onto itself does nothing.
    static int copy(const QString &from, const QString &to);

    int add();           // the buffer as a new record, keys maintained; it becomes current
    int append();        // like add; in bulk mode the keys are rebuilt at the flush
    int put();           // rewrite the current record from the buffer
    int deleteCurrent(); // remove the current record for good
    int get(RecordPosition position); // read into the buffer; it becomes current
    RecordPosition position() const;  // of the current record, 0 when none

    // Sequential reads: set a start, then next() until code 33.
    int setFileOrder(); // record-position order from the start
    int setKeyOrder(KeyId key); // ascending by the key; opt keys leave out all-blank rows
    int next();

    int beginTransaction(int waitSeconds = 1);
    int commit();
    int rollback();
    bool inTransaction() const;

    int bulkMode(); // one transaction, secondary indexes dropped until flush()
    int flush();    // rebuild the indexes, commit

    // "Recover=10", "QUICKSCAN=on", "QUICKSCAN=off".
    int sendDriverOption(const QString &option);
    int buildKeys(); // rebuild every index

    std::int64_t recordCount();

    const StoreError &error() const;

    // Test seam: the next `op` (after `skip` successful ones) fails with `code`.
    void failNext(StoreOp op, int code, int skip = 0);

    EntryRecord &buffer() { return m_buffer; }

    struct Impl;

private:
    EntryRecord &m_buffer;
    std::unique_ptr<Impl> m_impl;
};

// A key-ordered read restricted by a filter text (see ViewFilter.h), e.g.
// "MOV:Deleted = 0 AND MOV:LOCATION <> ''". Without a key it reads in file order.
class FilteredView {
public:
    explicit FilteredView(RecordFile &file);
    ~FilteredView();

    void setKey(std::optional<KeyId> key);
    int setFilter(const QString &filterText); // InvalidFilter when it does not parse
    void bind(const QString &name, const QString &value); // RangeLow, RangeHigh
    void clearBindings();
    int open();
    int next(); // fills the file's buffer with the next passing record; 33 at the end
    void close();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace vantrel
