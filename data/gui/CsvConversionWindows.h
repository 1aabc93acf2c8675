#pragma once

#include <QString>

// The two conversion commands of the main window's File menu. Each asks for the
// source file, derives the target beside it, asks before replacing a file of
// that name, and converts with a small progress window.

namespace vantrel {

// The path chosen last (where the next file dialog opens) and the target made from it.
extern QString SOURCENAME;
extern QString TARGETNAME;

// "Convert To .CSV (comma-delimited) File...": a collection to FILE.CSV.
void TOCSV();
// "Convert From .CSV (comma-delimited) File...": a comma-delimited file to a new FILE.VTL.
void FROMCSV();

} // namespace vantrel
