#pragma once

// The use names of the main window's controls and commands (their objectName). Written once
// here, so that a misspelt name fails to compile instead of addressing nothing.
// The form's fields ("?MOV:TITLE"), captions ("?FC1") and letters ("?A" ... "?Z") are made
// from their field, slot or letter (app/MainLayout.h).

namespace vantrel::mainctl {

// Menus and their items.
// The File menu
inline constexpr char File[] = "?FILE";
inline constexpr char FileNew[] = "?FILENEW";
inline constexpr char FileOpen[] = "?FILEOPEN";
// File > Open Recent: its items carry their number
inline constexpr char FileRecent[] = "?FILERECENT";
inline constexpr char FileSaveAs[] = "?FILESAVEAS";
inline constexpr char ConvertToCsv[] = "?CONVERTTOCSV";
inline constexpr char ConvertFromCsv[] = "?CONVERTFROMCSV";
inline constexpr char ExportSpreadsheet[] = "?EXPORTSPREADSHEET";
inline constexpr char ImportSpreadsheet[] = "?IMPORTSPREADSHEET";
inline constexpr char FileExit[] = "?FILEEXIT";
// The Software menu
inline constexpr char Kestrum[] = "?KESTRUM";
inline constexpr char KestrumNew[] = "?KESTRUMNEW";
inline constexpr char KestrumDuplicate[] = "?KESTRUMDUPLICATE";
inline constexpr char KestrumDelete[] = "?KESTRUMDELETE";
inline constexpr char KestrumSave[] = "?KESTRUMSAVE";
inline constexpr char KestrumUndo[] = "?KESTRUMUNDO";
inline constexpr char KestrumFind[] = "?KESTRUMFIND";
// The Graphics menu
inline constexpr char Graphics[] = "?GRAPHICS";
inline constexpr char GraphicView[] = "?GRAPHICVIEW";
inline constexpr char GraphicNew[] = "?GRAPHICNEW";
// The Labels menu
inline constexpr char Labels[] = "?LABELS";
inline constexpr char Diskette51961[] = "?DISKETTE51961";
inline constexpr char Diskette51962[] = "?DISKETTE51962";
inline constexpr char Diskette51963[] = "?DISKETTE51963";
inline constexpr char Avery5160[] = "?AVERY5160";
inline constexpr char BusinessCards5371[] = "?BUSINESSCARDS5371";
inline constexpr char NoteCard5315[] = "?NOTECARD5315";
inline constexpr char ReturnAddress5167[] = "?RETURNADDRESS5167";
inline constexpr char FileFolder5066[] = "?FILEFOLDER5066";
// The Reports menu
inline constexpr char Reports[] = "?REPORTS";
inline constexpr char CustomReport[] = "?CUSTOMREPORT";
inline constexpr char PrintTitleList[] = "?PRINTTITLELIST";
inline constexpr char JustTitleReport[] = "?JUSTTITLEREPORT";
inline constexpr char JustArtistReport[] = "?JUSTARTISTREPORT";
inline constexpr char JustCategoryReport[] = "?JUSTCATEGORYREPORT";
inline constexpr char JustRatingReport[] = "?JUSTRATINGREPORT";
inline constexpr char JustLocationReport[] = "?JUSTLOCATIONREPORT";
inline constexpr char JustDateReport[] = "?JUSTDATEREPORT";
inline constexpr char JustMediaReport[] = "?JUSTMEDIAREPORT";
inline constexpr char JustLabelReport[] = "?JUSTLABELREPORT";
inline constexpr char JustCustom1Report[] = "?JUSTCUSTOM1REPORT";
inline constexpr char JustCustom2Report[] = "?JUSTCUSTOM2REPORT";
inline constexpr char JustLentToReport[] = "?JUSTLENTTOREPORT";
inline constexpr char JustLentDateReport[] = "?JUSTLENTDATEREPORT";
inline constexpr char JustValueReport[] = "?JUSTVALUEREPORT";
inline constexpr char TitleReport[] = "?TITLEREPORT";
inline constexpr char TitleReviewReport[] = "?TITLEREVIEWREPORT";
// The Custom Fields menu
inline constexpr char CustomFieldsMenu[] = "?CUSTOMFIELDSMENU";
inline constexpr char CustomFields[] = "?CUSTOMFIELDS";
// The Help menu
inline constexpr char Help[] = "?HELP";
inline constexpr char HelpContents[] = "?HELPCONTENTS";
inline constexpr char HelpSearch[] = "?HELPSEARCH";
// The product's home page
inline constexpr char Vantrel[] = "?VANTREL";
// The maker's page
inline constexpr char BrimwellSoftware[] = "?BRIMWELLSOFTWARE";
inline constexpr char HelpAbout[] = "?HELPABOUT";

// Controls.
// The tabs: "ALL", the categories, the find results
inline constexpr char Sheet[] = "?SHEET";
inline constexpr char AllTab[] = "?ALL";
// The letter bar's options (letterUseName names each)
inline constexpr char Letter[] = "?LETTER";
// The tool buttons
inline constexpr char New[] = "?NEW";
inline constexpr char Duplicate[] = "?DUPLICATE";
inline constexpr char Delete[] = "?DELETE";
inline constexpr char Save[] = "?SAVE";
inline constexpr char Undo[] = "?UNDO";
inline constexpr char Find[] = "?FIND";
inline constexpr char Comment[] = "?COMMENT";
inline constexpr char SongsWindow[] = "?SONGSWINDOW";
// The texts under the tool buttons
inline constexpr char AddPic[] = "?ADDPIC";
inline constexpr char CopyPic[] = "?COPYPIC";
inline constexpr char DeletePic[] = "?DELETEPIC";
inline constexpr char SavePic[] = "?SAVEPIC";
inline constexpr char UndoPic[] = "?UNDOPIC";
inline constexpr char FindPic[] = "?FINDPIC";
inline constexpr char NotesPic[] = "?NOTESPIC";
inline constexpr char CastPic[] = "?CASTPIC";
// The picture box and its buttons
inline constexpr char Image[] = "?IMAGE";
inline constexpr char ImageButton[] = "?IMAGEBUTTON";
inline constexpr char AddButton[] = "?ADDBUTTON";
// The list of the shown tab's entries
inline constexpr char KestrumList[] = "?KESTRUMLIST";
// The form's panel
inline constexpr char PanelUse[] = "?PANELUSE";
// "Sort by Supplier:"
inline constexpr char ListByStars[] = "?LISTBYSTARS";
// "Total Titles:"
inline constexpr char TotMov[] = "?TOTMOV";
inline constexpr char TotalEntries[] = "?TOTALENTRIES";

} // namespace vantrel::mainctl
