#pragma once

#include "data/record/EntryRecord.h"
#include "data/services/CsvEncoding.h"
#include "platform/store/RecordStore.h"

#include <QString>

#include <cstdint>
#include <functional>

// Whole-file conversions between a collection and its comma-delimited text,
// without windows: the window procedures, the command line and the benchmarks
// all run these. A target is never left half-written: it is built under a
// temporary name in its folder and renamed into place only when complete, after the
// check every writer makes of its target (WriteTargets.h); a refused target fails
// with 5 and the reason in the error's detail.

namespace vantrel {

// The target of a conversion: the file name's extension replaced, or "." + extension
// appended when it has none. "/home/u/my.files/List.vtl" -> "/home/u/my.files/List.CSV".
QString csvTargetName(const QString &collectionPath); // ".CSV"
QString collectionTargetName(const QString &csvPath); // ".VTL"

// True when both paths name one file (so converting one onto the other would destroy it).
bool sameFile(const QString &a, const QString &b);

// Copies every field except GIVENTO, DATEGIVEN and LISTBYSTARS, which the
// program never fills: those come out blank and 0.
void ASSIGNRECORD(const EntryRecord &from, EntryRecord &to);

struct ConversionOptions {
    bool replaceExisting = false; // otherwise an existing target stops the conversion
    // Of the comma-delimited file. Export: Automatic writes Windows-1252; UTF-8 starts with a
    // byte-order mark, as spreadsheets expect.
    csv::Encoding encoding = csv::Encoding::Automatic;
    // After each record written, with the number written so far.
    std::function<void(std::int64_t written)> progress;
    // Import: now and then while the new collection's keys are built after the last record
    // (seconds for a large file), so that a window can repaint. It must not use the files.
    std::function<void()> working;
    // Test seam: called with the collection file once it is open (to make a step fail).
    std::function<void(RecordFile &collection)> collectionOpened;
};

struct ConversionResult {
    enum class Outcome {
        Done,
        Failed,       // a store or file operation failed: see error
        TargetExists, // and replaceExisting was not given
        SameFile,     // the target would replace the source
        Unencodable,  // import: the text holds what Windows-1252 cannot (see encodingFault)
    };

    Outcome outcome = Outcome::Done;
    StoreError error;              // with Failed
    std::int64_t records = 0;      // records converted
    std::int64_t failedRecord = 0; // the record being converted when it failed (1-based), or 0
    bool headerAdded = false;      // import: a header record was put before the first row
    bool targetFailed = false;     // with Failed: the target could not be written (not the source)
    csv::EncodingFault encodingFault; // with Unencodable
    QString source;
    QString target;

    bool ok() const { return outcome == Outcome::Done; }
    // "Error: " + the store's error text, then what became of the target.
    QString message() const;
    // The file the failure concerns: the target it could not write, else the source.
    QString failedFile() const;
};

// Every record of the collection in file order, the header and versions marked
// deleted included, one line each.
[[nodiscard]] ConversionResult convertToCsv(const QString &collectionPath, const QString &csvPath,
                                            const ConversionOptions &options = {});

// Every row in file order into a new collection with all its keys. When the first
// row is an entry (its title is not blank) a blank header record goes before it,
// so that no entry takes the hidden header's place. Work files that an import of the
// same target killed on the way left behind ("List.VTL.a1b2c3.part" and its journal
// and lock) are removed first, once their writer is gone.
//
// Either direction refuses a source that is not a regular file (a pipe would never end).
[[nodiscard]] ConversionResult convertFromCsv(const QString &csvPath, const QString &collectionPath,
                                              const ConversionOptions &options = {});

} // namespace vantrel
