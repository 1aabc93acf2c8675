#!/usr/bin/env python3
"""Draws the letter-bar tiles LA.svg (for A), B.svg ... Z.svg and their checked
variants LA-checked.svg, B-checked.svg ... (white letter on a navy tile).

The letters are strokes on a 16 x 16 grid rather than font text, so they look
the same on every machine whatever fonts are installed. Run from this folder
after changing a letter; the outputs are committed.
"""
from pathlib import Path

# Cap height from y 3.5 to 12.5, most letters from x 5 to 11.
LETTERS = {
    "A": "M4.6 12.5 L8 3.5 L11.4 12.5 M5.9 9.3 H10.1",
    "B": "M5 12.5 V3.5 H8.2 A2.2 2.2 0 0 1 8.2 7.9 H5 M8.2 7.9 H8.6 A2.3 2.3 0 0 1 8.6 12.5 H5",
    "C": "M10.8 5.2 A3.5 4.5 0 1 0 10.8 10.8",
    "D": "M5 3.5 V12.5 H7.2 A4 4.5 0 0 0 7.2 3.5 Z",
    "E": "M10.8 3.5 H5 V12.5 H10.8 M5 8 H9.8",
    "F": "M10.8 3.5 H5 V12.5 M5 8 H9.8",
    "G": "M10.8 5.2 A3.5 4.5 0 1 0 11.5 8.6 V8.2 H8.6",
    "H": "M5 3.5 V12.5 M11 3.5 V12.5 M5 8 H11",
    "I": "M8 3.5 V12.5 M6 3.5 H10 M6 12.5 H10",
    "J": "M8.4 3.5 H11 M10.2 3.5 V9.8 A2.6 2.7 0 0 1 5 9.8",
    "K": "M5 3.5 V12.5 M11 3.5 L5 9.2 M7.3 7 L11.1 12.5",
    "L": "M5 3.5 V12.5 H10.8",
    "M": "M4 12.5 V3.5 L8 9.5 L12 3.5 V12.5",
    "N": "M5 12.5 V3.5 L11 12.5 V3.5",
    "O": "M8 3.5 A3.5 4.5 0 1 0 8 12.5 A3.5 4.5 0 1 0 8 3.5 Z",
    "P": "M5 12.5 V3.5 H8.5 A2.4 2.4 0 0 1 8.5 8.3 H5",
    "Q": "M8 3.5 A3.5 4.5 0 1 0 8 12.5 A3.5 4.5 0 1 0 8 3.5 Z M8.8 10 L11.6 13",
    "R": "M5 12.5 V3.5 H8.5 A2.4 2.4 0 0 1 8.5 8.3 H5 M8 8.3 L11 12.5",
    "S": ("M10.8 5 C10.3 4 9.3 3.5 8 3.5 C6.3 3.5 5.2 4.4 5.2 5.7 C5.2 7.2 6.6 7.6 8 7.9 "
          "C9.7 8.3 11 8.9 11 10.4 C11 11.7 9.7 12.5 8 12.5 C6.6 12.5 5.5 12 5 11"),
    "T": "M4.6 3.5 H11.4 M8 3.5 V12.5",
    "U": "M5 3.5 V9.5 A3 3 0 0 0 11 9.5 V3.5",
    "V": "M4.6 3.5 L8 12.5 L11.4 3.5",
    "W": "M3.4 3.5 L5.4 12.5 L8 5.8 L10.6 12.5 L12.6 3.5",
    "X": "M5 3.5 L11 12.5 M11 3.5 L5 12.5",
    "Y": "M4.6 3.5 L8 8.3 L11.4 3.5 M8 8.3 V12.5",
    "Z": "M5 3.5 H11 L5 12.5 H11",
}

TEMPLATE = """<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
  <!-- Letter bar tile {letter}{state} (drawn by letters.py) -->
  <defs>
    <linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{top}"/>
      <stop offset="1" stop-color="{bottom}"/>
    </linearGradient>
  </defs>
  <rect x="0.5" y="0.5" width="15" height="15" rx="2.5" fill="url(#tile)" stroke="{edge}"/>
  <path d="{path}" fill="none" stroke="{ink}" stroke-width="1.7" stroke-linecap="round" stroke-linejoin="round"/>
</svg>
"""

STATES = {
    "": dict(top="#ffffff", bottom="#d6e0ef", edge="#7d8ca6", ink="#1a2f6b"),
    "-checked": dict(top="#3f6fc6", bottom="#16306b", edge="#0d1d42", ink="#ffffff"),
}


def main():
    out = Path(__file__).resolve().parent
    for letter, path in LETTERS.items():
        # The pictures keep the program's names: A's is "LA", the others their letter.
        stem = "LA" if letter == "A" else letter
        for suffix, colours in STATES.items():
            state = " (checked)" if suffix else ""
            svg = TEMPLATE.format(letter=letter, state=state, path=path, **colours)
            (out / f"{stem}{suffix}.svg").write_text(svg)


if __name__ == "__main__":
    main()
