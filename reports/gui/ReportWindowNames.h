/*
 * Gives the report windows' control and command names as character arrays fixed at compile time,
 * with no other code. Being inline, the arrays have one definition however many source files
 * include the header. Equal identifiers in different namespaces can stand for different strings,
 * so the namespace is part of the choice. The compiler checks the identifiers but not the text in
 * quotes: a changed string still compiles.
 */
#pragma once

// The use names of the report windows' controls and commands, one namespace per window: the
// layouts and the window procedures name a control through these, so that a misspelt name
// fails to compile instead of addressing nothing.

namespace vantrel::reports::gui {

namespace printpages {
inline constexpr char PrintRange[] = "?PRINTRANGE";
inline constexpr char AllPages[] = "?ALLPAGES";
inline constexpr char Range[] = "?RANGE";
inline constexpr char FromPage[] = "?FROMPAGE";
inline constexpr char ToPage[] = "?TOPAGE";
inline constexpr char Ok[] = "?OK";
inline constexpr char Cancel[] = "?CANCEL";
} // namespace printpages

namespace customoptions {
inline constexpr char PrintTitle[] = "?PRINTTITLE";
inline constexpr char PrintStar1[] = "?PRINTSTAR1";
inline constexpr char PrintStar2[] = "?PRINTSTAR2";
inline constexpr char PrintStar3[] = "?PRINTSTAR3";
inline constexpr char PrintCategory[] = "?PRINTCATEGORY";
inline constexpr char PrintReview[] = "?PRINTREVIEW";
inline constexpr char PrintRating[] = "?PRINTRATING";
inline constexpr char PrintLocation[] = "?PRINTLOCATION";
inline constexpr char PrintDirector[] = "?PRINTDIRECTOR";
inline constexpr char PrintProducer[] = "?PRINTPRODUCER";
inline constexpr char PrintLength[] = "?PRINTLENGTH";
inline constexpr char PrintValue[] = "?PRINTVALUE";
inline constexpr char PrintDate[] = "?PRINTDATE";
inline constexpr char PrintCondition[] = "?PRINTCONDITION";
inline constexpr char PrintCustom1[] = "?PRINTCUSTOM1";
inline constexpr char PrintCustom2[] = "?PRINTCUSTOM2";
inline constexpr char PrintField14[] = "?PRINTFIELD14";
inline constexpr char PrintField16[] = "?PRINTFIELD16";
inline constexpr char PrintBigReview[] = "?PRINTBIGREVIEW";
inline constexpr char PrintCast[] = "?PRINTCAST";
// The identifier and the string differ here, so a text search for SORTKEY does not lead to this
// control.
inline constexpr char SortKey[] = "?CUSTOMKEY";
inline constexpr char RangeLow[] = "?RANGELOW";
inline constexpr char RangeHigh[] = "?RANGEHIGH";
// Holds ?PRINT2, while reportpreview::Print holds ?PRINT. Code that opens both namespaces with
// using-directives has to qualify Print, or the name is ambiguous.
inline constexpr char Print[] = "?PRINT2";
inline constexpr char Cancel[] = "?CANCEL";
} // namespace customoptions

namespace reportpreview {
// Menus and their items.
inline constexpr char FileMenu[] = "?FILE";
inline constexpr char Print[] = "?PRINT";
inline constexpr char SaveAsPdf[] = "?SAVEASPDF";
inline constexpr char Exit[] = "?EXIT";
inline constexpr char ViewMenu[] = "?VIEW";
inline constexpr char Next[] = "?NEXT";
inline constexpr char Previous[] = "?PREVIOUS";
inline constexpr char Jump[] = "?JUMP";
inline constexpr char ChangeDisplay[] = "?CHANGEDISPLAY";
inline constexpr char ZoomMenu[] = "?ZOOM";
inline constexpr char ZoomNoZoom[] = "?ZOOMNOZOOM";
inline constexpr char ZoomPageWidth[] = "?ZOOMPAGEWIDTH";
inline constexpr char Zoom50[] = "?ZOOM50";
inline constexpr char Zoom75[] = "?ZOOM75";
inline constexpr char Zoom100[] = "?ZOOM100";
inline constexpr char Zoom200[] = "?ZOOM200";
inline constexpr char Zoom300[] = "?ZOOM300";
// The tool bar and the page area below it.
inline constexpr char PrintButton[] = "?PRINTBUTTON";
// The exit button and the menu item Exit have separate strings, ?EXITBUTTON and ?EXIT. A
// comparison with one does not match the other, and the same holds for the print and zoom buttons.
inline constexpr char ExitButton[] = "?EXITBUTTON";
inline constexpr char ZoomButton[] = "?ZOOMBUTTON";
inline constexpr char CurrentPage[] = "?CURRENTPAGE";
inline constexpr char PagesAcross[] = "?PAGESACROSS";
inline constexpr char PagesDown[] = "?PAGESDOWN";
inline constexpr char PageArea[] = "?PAGEAREA";
} // namespace reportpreview

namespace jumptopage {
inline constexpr char JumpPage[] = "?JUMPPAGE";
// Not the ?OK of printpages and selectdisplay: this window's buttons carry the longer strings.
inline constexpr char OkButton[] = "?OKBUTTON";
inline constexpr char CancelButton[] = "?CANCELBUTTON";
} // namespace jumptopage

namespace selectdisplay {
// The ?INPUT: prefix is part of the string, so this is not equal to reportpreview::PagesAcross,
// which is ?PAGESACROSS.
inline constexpr char PagesAcross[] = "?INPUT:PAGESACROSS";
inline constexpr char PagesDown[] = "?INPUT:PAGESDOWN";
inline constexpr char Ok[] = "?OK";
} // namespace selectdisplay

} // namespace vantrel::reports::gui
