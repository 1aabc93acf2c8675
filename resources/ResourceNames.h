#pragma once

#include <array>
#include <string_view>

// The program's built-in pictures under the names its windows ask for
// ("bluedisk.ICO", "LA.ICO", "noimage.gif", ...), each with its Qt resource path.
//
//   QIcon icon(QString::fromUtf8(vantrel::pictures::resourceFor("undo.ICO")));
//
// The letter-bar tiles also have a picture for the checked state: build their
// icons with vantrel::pictureIcon() (dialogs/Pictures.h), which adds it as QIcon::On.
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
    Picture{"bluedisk.ICO", ":/pictures/add.svg", ""},
    Picture{"copydisk.ICO", ":/pictures/duplicate.svg", ""},
    Picture{"cancel.ICO", ":/pictures/delete.svg", ""},
    Picture{"file1.ICO", ":/pictures/save.svg", ""},
    Picture{"undo.ICO", ":/pictures/undo.svg", ""},
    Picture{"gFind.ICO", ":/pictures/find.svg", ""},
    Picture{"bluewrite.ico", ":/pictures/notes.svg", ""},
    Picture{"comp1.ico", ":/pictures/system.svg", ""},
    // Letter bar: A's picture is named "LA.ICO", every other letter's "<letter>.ICO".
    Picture{"LA.ICO", ":/pictures/letters/A.svg", ":/pictures/letters/A-checked.svg"},
    Picture{"B.ICO", ":/pictures/letters/B.svg", ":/pictures/letters/B-checked.svg"},
    Picture{"C.ICO", ":/pictures/letters/C.svg", ":/pictures/letters/C-checked.svg"},
    Picture{"D.ICO", ":/pictures/letters/D.svg", ":/pictures/letters/D-checked.svg"},
    Picture{"E.ICO", ":/pictures/letters/E.svg", ":/pictures/letters/E-checked.svg"},
    Picture{"F.ICO", ":/pictures/letters/F.svg", ":/pictures/letters/F-checked.svg"},
    Picture{"G.ICO", ":/pictures/letters/G.svg", ":/pictures/letters/G-checked.svg"},
    Picture{"H.ICO", ":/pictures/letters/H.svg", ":/pictures/letters/H-checked.svg"},
    Picture{"I.ICO", ":/pictures/letters/I.svg", ":/pictures/letters/I-checked.svg"},
    Picture{"J.ICO", ":/pictures/letters/J.svg", ":/pictures/letters/J-checked.svg"},
    Picture{"K.ICO", ":/pictures/letters/K.svg", ":/pictures/letters/K-checked.svg"},
    Picture{"L.ICO", ":/pictures/letters/L.svg", ":/pictures/letters/L-checked.svg"},
    Picture{"M.ICO", ":/pictures/letters/M.svg", ":/pictures/letters/M-checked.svg"},
    Picture{"N.ICO", ":/pictures/letters/N.svg", ":/pictures/letters/N-checked.svg"},
    Picture{"O.ICO", ":/pictures/letters/O.svg", ":/pictures/letters/O-checked.svg"},
    Picture{"P.ICO", ":/pictures/letters/P.svg", ":/pictures/letters/P-checked.svg"},
    Picture{"Q.ICO", ":/pictures/letters/Q.svg", ":/pictures/letters/Q-checked.svg"},
    Picture{"R.ICO", ":/pictures/letters/R.svg", ":/pictures/letters/R-checked.svg"},
    Picture{"S.ICO", ":/pictures/letters/S.svg", ":/pictures/letters/S-checked.svg"},
    Picture{"T.ICO", ":/pictures/letters/T.svg", ":/pictures/letters/T-checked.svg"},
    Picture{"U.ICO", ":/pictures/letters/U.svg", ":/pictures/letters/U-checked.svg"},
    Picture{"V.ICO", ":/pictures/letters/V.svg", ":/pictures/letters/V-checked.svg"},
    Picture{"W.ICO", ":/pictures/letters/W.svg", ":/pictures/letters/W-checked.svg"},
    Picture{"X.ICO", ":/pictures/letters/X.svg", ":/pictures/letters/X-checked.svg"},
    Picture{"Y.ICO", ":/pictures/letters/Y.svg", ":/pictures/letters/Y-checked.svg"},
    Picture{"Z.ICO", ":/pictures/letters/Z.svg", ":/pictures/letters/Z-checked.svg"},
    // Window icon, the 60 x 80 placeholder of the picture box (a real PNG, so the box
    // gets its natural size) and the maker's logo.
    Picture{"dareveda.ico", ":/pictures/vantrel.svg", ""},
    Picture{"noimage.gif", ":/pictures/noimage.png", ""},
    Picture{"brimwell.gif", ":/pictures/brimwell.svg", ""},
};

inline constexpr std::string_view kWindowIcon = ":/pictures/vantrel.svg";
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
