#pragma once

#include <QString>

// The use names of the main window's controls and commands (their objectName). Written once
// here, so that a misspelt name is a compiler error rather than a control that never answers.
// The form's fields ("?MOV:TITLE"), captions ("?FC1") and letters ("?A" ... "?Z") are made
// from their field, slot or letter (app/MainLayout.h).

namespace vantrel::mainctl {

// A use name: a constant, and a QString wherever the window takes one.
struct UseName {
    const char *name;
    operator QString() const { return QString::fromLatin1(name); } // NOLINT: meant to convert
};

// Menus and their items.
// The File menu
inline constexpr UseName File{"?FILE"};
inline constexpr UseName FileNew{"?FILENEW"};
inline constexpr UseName FileOpen{"?FILEOPEN"};
// File > Open Recent: its items carry their number
inline constexpr UseName FileRecent{"?FILERECENT"};
inline constexpr UseName FileSaveAs{"?FILESAVEAS"};
inline constexpr UseName ConvertToCsv{"?CONVERTTOCSV"};
inline constexpr UseName ConvertFromCsv{"?CONVERTFROMCSV"};
inline constexpr UseName ExportSpreadsheet{"?EXPORTSPREADSHEET"};
inline constexpr UseName ImportSpreadsheet{"?IMPORTSPREADSHEET"};
inline constexpr UseName FileExit{"?FILEEXIT"};
// The Software menu
inline constexpr UseName Kestrum{"?KESTRUM"};
inline constexpr UseName KestrumNew{"?KESTRUMNEW"};
inline constexpr UseName KestrumDuplicate{"?KESTRUMDUPLICATE"};
inline constexpr UseName KestrumDelete{"?KESTRUMDELETE"};
inline constexpr UseName KestrumSave{"?KESTRUMSAVE"};
inline constexpr UseName KestrumUndo{"?KESTRUMUNDO"};
inline constexpr UseName KestrumFind{"?KESTRUMFIND"};
// The Graphics menu
inline constexpr UseName Graphics{"?GRAPHICS"};
inline constexpr UseName GraphicView{"?GRAPHICVIEW"};
inline constexpr UseName GraphicNew{"?GRAPHICNEW"};
// The Labels menu
inline constexpr UseName Labels{"?LABELS"};
inline constexpr UseName Diskette51961{"?DISKETTE51961"};
inline constexpr UseName Diskette51962{"?DISKETTE51962"};
inline constexpr UseName Diskette51963{"?DISKETTE51963"};
inline constexpr UseName Avery5160{"?AVERY5160"};
inline constexpr UseName BusinessCards5371{"?BUSINESSCARDS5371"};
inline constexpr UseName NoteCard5315{"?NOTECARD5315"};
inline constexpr UseName ReturnAddress5167{"?RETURNADDRESS5167"};
inline constexpr UseName FileFolder5066{"?FILEFOLDER5066"};
// The Reports menu
inline constexpr UseName Reports{"?REPORTS"};
inline constexpr UseName CustomReport{"?CUSTOMREPORT"};
inline constexpr UseName PrintTitleList{"?PRINTTITLELIST"};
inline constexpr UseName JustTitleReport{"?JUSTTITLEREPORT"};
inline constexpr UseName JustArtistReport{"?JUSTARTISTREPORT"};
inline constexpr UseName JustCategoryReport{"?JUSTCATEGORYREPORT"};
inline constexpr UseName JustRatingReport{"?JUSTRATINGREPORT"};
inline constexpr UseName JustLocationReport{"?JUSTLOCATIONREPORT"};
inline constexpr UseName JustDateReport{"?JUSTDATEREPORT"};
inline constexpr UseName JustMediaReport{"?JUSTMEDIAREPORT"};
inline constexpr UseName JustLabelReport{"?JUSTLABELREPORT"};
inline constexpr UseName JustCustom1Report{"?JUSTCUSTOM1REPORT"};
inline constexpr UseName JustCustom2Report{"?JUSTCUSTOM2REPORT"};
inline constexpr UseName JustLentToReport{"?JUSTLENTTOREPORT"};
inline constexpr UseName JustLentDateReport{"?JUSTLENTDATEREPORT"};
inline constexpr UseName JustValueReport{"?JUSTVALUEREPORT"};
inline constexpr UseName TitleReport{"?TITLEREPORT"};
inline constexpr UseName TitleReviewReport{"?TITLEREVIEWREPORT"};
// The Custom Fields menu
inline constexpr UseName CustomFieldsMenu{"?CUSTOMFIELDSMENU"};
inline constexpr UseName CustomFields{"?CUSTOMFIELDS"};
// The Help menu
inline constexpr UseName Help{"?HELP"};
inline constexpr UseName HelpContents{"?HELPCONTENTS"};
inline constexpr UseName HelpSearch{"?HELPSEARCH"};
// The product's home page
inline constexpr UseName Vantrel{"?VANTREL"};
// The maker's page
inline constexpr UseName BrimwellSoftware{"?BRIMWELLSOFTWARE"};
inline constexpr UseName HelpAbout{"?HELPABOUT"};

// Controls.
// The tabs: "ALL", the categories, the find results
inline constexpr UseName Sheet{"?SHEET"};
inline constexpr UseName AllTab{"?ALL"};
// The letter bar's options (letterUseName names each)
inline constexpr UseName Letter{"?LETTER"};
// The tool buttons
inline constexpr UseName New{"?NEW"};
inline constexpr UseName Duplicate{"?DUPLICATE"};
inline constexpr UseName Delete{"?DELETE"};
inline constexpr UseName Save{"?SAVE"};
inline constexpr UseName Undo{"?UNDO"};
inline constexpr UseName Find{"?FIND"};
inline constexpr UseName Comment{"?COMMENT"};
inline constexpr UseName SongsWindow{"?SONGSWINDOW"};
// The texts under the tool buttons
inline constexpr UseName AddPic{"?ADDPIC"};
inline constexpr UseName CopyPic{"?COPYPIC"};
inline constexpr UseName DeletePic{"?DELETEPIC"};
inline constexpr UseName SavePic{"?SAVEPIC"};
inline constexpr UseName UndoPic{"?UNDOPIC"};
inline constexpr UseName FindPic{"?FINDPIC"};
inline constexpr UseName NotesPic{"?NOTESPIC"};
inline constexpr UseName CastPic{"?CASTPIC"};
// The picture box and its buttons
inline constexpr UseName Image{"?IMAGE"};
inline constexpr UseName ImageButton{"?IMAGEBUTTON"};
inline constexpr UseName AddButton{"?ADDBUTTON"};
// The list of the shown tab's entries
inline constexpr UseName KestrumList{"?KESTRUMLIST"};
// The form's panel
inline constexpr UseName PanelUse{"?PANELUSE"};
// "Sort by Supplier:"
inline constexpr UseName ListByStars{"?LISTBYSTARS"};
// "Total Titles:"
inline constexpr UseName TotMov{"?TOTMOV"};
inline constexpr UseName TotalEntries{"?TOTALENTRIES"};

} // namespace vantrel::mainctl
