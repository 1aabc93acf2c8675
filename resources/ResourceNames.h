#pragma once

#include <array>
#include <string_view>

// The program's built-in pictures under the names its windows ask for
// ("bluedisk.ICO", "LA.ICO", "noimage.gif", ...), each with its Qt resource path:
// ":/pictures/" + the name without its extension + ".svg" (".png" for noimage.gif,
// a bitmap so that the picture box gets its natural 60 x 80 size). Letter tiles have
// a second picture "<stem>-checked.svg" for the checked state.
//
//   QIcon icon(QString::fromUtf8(vantrel::pictures::resourceFor("undo.ICO")));
//
// The letter-bar tiles also have a picture for the checked state: build their
// icons with vantrel::pictureIcon() (platform/gui/BuiltInPictures.h), which adds it as QIcon::On.
// The GUI library is static: call vantrel::ensurePictures() once before loading a
// path from this table directly, or its resources are not linked in.

namespace vantrel::pictures {

struct Picture {
    std::string_view name;     // the name the windows use, compared without regard to case
    std::string_view resource; // Qt resource path
    std::string_view checked;  // shown while a checkable button is checked; empty when none
};

inline constexpr std::array kPictures{
    // Command buttons above the entry form.
    Picture{"bluedisk.ICO", ":/pictures/bluedisk.svg", ""},
    Picture{"copydisk.ICO", ":/pictures/copydisk.svg", ""},
    Picture{"cancel.ICO", ":/pictures/cancel.svg", ""},
    Picture{"file1.ICO", ":/pictures/file1.svg", ""},
    Picture{"undo.ICO", ":/pictures/undo.svg", ""},
    Picture{"gFind.ICO", ":/pictures/gFind.svg", ""},
    Picture{"bluewrite.ico", ":/pictures/bluewrite.svg", ""},
    Picture{"comp1.ico", ":/pictures/comp1.svg", ""},
    // The report preview's tool bar; the print picture is also the preview's window icon.
    Picture{"print.ico", ":/pictures/print.svg", ""},
    Picture{"exit.ico", ":/pictures/exit.svg", ""},
    Picture{"zoom.ico", ":/pictures/zoom.svg", ""},
    // Letter bar: A's picture is named "LA.ICO", every other letter's "<letter>.ICO".
    Picture{"LA.ICO", ":/pictures/LA.svg", ":/pictures/LA-checked.svg"},
    Picture{"B.ICO", ":/pictures/B.svg", ":/pictures/B-checked.svg"},
    Picture{"C.ICO", ":/pictures/C.svg", ":/pictures/C-checked.svg"},
    Picture{"D.ICO", ":/pictures/D.svg", ":/pictures/D-checked.svg"},
    Picture{"E.ICO", ":/pictures/E.svg", ":/pictures/E-checked.svg"},
    Picture{"F.ICO", ":/pictures/F.svg", ":/pictures/F-checked.svg"},
    Picture{"G.ICO", ":/pictures/G.svg", ":/pictures/G-checked.svg"},
    Picture{"H.ICO", ":/pictures/H.svg", ":/pictures/H-checked.svg"},
    Picture{"I.ICO", ":/pictures/I.svg", ":/pictures/I-checked.svg"},
    Picture{"J.ICO", ":/pictures/J.svg", ":/pictures/J-checked.svg"},
    Picture{"K.ICO", ":/pictures/K.svg", ":/pictures/K-checked.svg"},
    Picture{"L.ICO", ":/pictures/L.svg", ":/pictures/L-checked.svg"},
    Picture{"M.ICO", ":/pictures/M.svg", ":/pictures/M-checked.svg"},
    Picture{"N.ICO", ":/pictures/N.svg", ":/pictures/N-checked.svg"},
    Picture{"O.ICO", ":/pictures/O.svg", ":/pictures/O-checked.svg"},
    Picture{"P.ICO", ":/pictures/P.svg", ":/pictures/P-checked.svg"},
    Picture{"Q.ICO", ":/pictures/Q.svg", ":/pictures/Q-checked.svg"},
    Picture{"R.ICO", ":/pictures/R.svg", ":/pictures/R-checked.svg"},
    Picture{"S.ICO", ":/pictures/S.svg", ":/pictures/S-checked.svg"},
    Picture{"T.ICO", ":/pictures/T.svg", ":/pictures/T-checked.svg"},
    Picture{"U.ICO", ":/pictures/U.svg", ":/pictures/U-checked.svg"},
    Picture{"V.ICO", ":/pictures/V.svg", ":/pictures/V-checked.svg"},
    Picture{"W.ICO", ":/pictures/W.svg", ":/pictures/W-checked.svg"},
    Picture{"X.ICO", ":/pictures/X.svg", ":/pictures/X-checked.svg"},
    Picture{"Y.ICO", ":/pictures/Y.svg", ":/pictures/Y-checked.svg"},
    Picture{"Z.ICO", ":/pictures/Z.svg", ":/pictures/Z-checked.svg"},
    // Window icon, the 60 x 80 placeholder of the picture box (a real PNG, so the box
    // gets its natural size) and the maker's logo.
    Picture{"dareveda.ico", ":/pictures/dareveda.svg", ""},
    Picture{"noimage.gif", ":/pictures/noimage.png", ""},
    Picture{"brimwell.gif", ":/pictures/brimwell.svg", ""},
};

inline constexpr std::string_view kWindowIcon = ":/pictures/dareveda.svg";
inline constexpr std::string_view kNoImage = ":/pictures/noimage.png";
inline constexpr std::string_view kMakerLogo = ":/pictures/brimwell.svg";

// Picture names of the letter bar, A (index 0) to Z.
inline constexpr std::array<std::string_view, 26> kLetterNames{
    "LA.ICO", "B.ICO", "C.ICO", "D.ICO", "E.ICO", "F.ICO", "G.ICO", "H.ICO", "I.ICO",
    "J.ICO",  "K.ICO", "L.ICO", "M.ICO", "N.ICO", "O.ICO", "P.ICO", "Q.ICO", "R.ICO",
    "S.ICO",  "T.ICO", "U.ICO", "V.ICO", "W.ICO", "X.ICO", "Y.ICO", "Z.ICO"};

constexpr bool sameName(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// The entry for a picture name, or nullptr when the program has no such picture.
constexpr const Picture *find(std::string_view name)
{
    for (const Picture &p : kPictures)
        if (sameName(p.name, name))
            return &p;
    return nullptr;
}

// The resource path for a picture name; empty when unknown.
constexpr std::string_view resourceFor(std::string_view name)
{
    const Picture *p = find(name);
    return p ? p->resource : std::string_view{};
}

} // namespace vantrel::pictures
