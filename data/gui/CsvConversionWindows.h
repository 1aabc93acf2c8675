#pragma once

#include <QString>

// The two conversion commands of the main window's File menu. Each asks for the
// source file, derives the target beside it, asks before replacing a file of
// that name, and converts with a small progress window.

namespace vantrel {

// What the commands remember from one conversion to the next, kept by their caller.
struct CsvConversionState {
    // The path chosen last (where the next file dialog opens) and the target made from it.
    QString SOURCENAME;
    QString TARGETNAME;
    // The character set item chosen last in each direction: the next dialog opens on it.
    int importEncoding = 0;
    int exportEncoding = 0;
};

// "Convert To .CSV (comma-delimited) File...": a collection to FILE.CSV.
void TOCSV(CsvConversionState &state);
// "Convert From .CSV (comma-delimited) File...": a comma-delimited file to a new FILE.VTL.
void FROMCSV(CsvConversionState &state);

} // namespace vantrel
