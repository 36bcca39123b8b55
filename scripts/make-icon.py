#!/usr/bin/env python3
"""Draws the program icon: a small keyboard under a note, on a rounded dark tile.

    scripts/make-icon.py [FOLDER]      (default: resources/icons/ beside this script's folder)

Writes melotrix.svg (the scalable icon) and, with rsvg-convert (Debian: librsvg2-bin),
melotrix-N.png for every size the desktop's icon theme asks for. The window's icon, the About
box and the installed theme icons all come from these files, so they are one picture.
The output is the same on every run: only the standard library, no randomness.
"""

import shutil
import subprocess
import sys
from pathlib import Path

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

TILE = (16, 16, 224, 224, 40)  # x, y, width, height, corner radius on a 256 grid
KEYS_TOP, KEYS_BOTTOM = 132, 216
KEYS_LEFT, KEYS_RIGHT = 36, 220
WHITE_KEYS = 7
BLACK_AFTER = (0, 1, 3, 4, 5)  # a black key follows these white keys (C D F G A)


def white_keys():
    width = (KEYS_RIGHT - KEYS_LEFT) / WHITE_KEYS
    rects = []
    for i in range(WHITE_KEYS):
        x = KEYS_LEFT + i * width
        rects.append(
            f'<rect x="{x + 2:.2f}" y="{KEYS_TOP}" width="{width - 4:.2f}" '
            f'height="{KEYS_BOTTOM - KEYS_TOP}" rx="4" fill="#f7f4ea"/>'
        )
    return rects


def black_keys():
    width = (KEYS_RIGHT - KEYS_LEFT) / WHITE_KEYS
    rects = []
    for i in BLACK_AFTER:
        x = KEYS_LEFT + (i + 1) * width - width * 0.32
        rects.append(
            f'<rect x="{x:.2f}" y="{KEYS_TOP}" width="{width * 0.64:.2f}" '
            f'height="{(KEYS_BOTTOM - KEYS_TOP) * 0.58:.2f}" rx="3" fill="#1b1b24"/>'
        )
    return rects


def note():
    # An eighth note: an oval head, a stem and a flag, in the skin's gold.
    return [
        '<ellipse cx="112" cy="100" rx="22" ry="16" transform="rotate(-22 112 100)" '
        'fill="#f2c14e"/>',
        '<rect x="126" y="36" width="9" height="64" fill="#f2c14e"/>',
        '<path d="M135 36 C150 46 172 54 168 86 C164 70 150 64 135 62 Z" fill="#f2c14e"/>',
    ]


def svg():
    x, y, w, h, r = TILE
    parts = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
        "<title>Melotrix</title>",
        "<defs>",
        '<linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">',
        '<stop offset="0" stop-color="#3b4a8c"/>',
        '<stop offset="1" stop-color="#1c2250"/>',
        "</linearGradient>",
        "</defs>",
        f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="url(#tile)"/>',
        f'<rect x="{KEYS_LEFT - 6}" y="{KEYS_TOP - 6}" width="{KEYS_RIGHT - KEYS_LEFT + 12}" '
        f'height="{KEYS_BOTTOM - KEYS_TOP + 12}" rx="8" fill="#11142e"/>',
        *white_keys(),
        *black_keys(),
        *note(),
        "</svg>",
    ]
    return "\n".join(parts) + "\n"


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "icons"
    folder.mkdir(parents=True, exist_ok=True)
    source = folder / "melotrix.svg"
    source.write_text(svg(), encoding="utf-8")
    render = shutil.which("rsvg-convert")
    if not render:
        print("make-icon: rsvg-convert not found (apt install librsvg2-bin); wrote only", source)
        return 1
    for size in SIZES:
        subprocess.run(
            [render, "-w", str(size), "-h", str(size), "-o", str(folder / f"melotrix-{size}.png"), str(source)],
            check=True,
        )
    print("make-icon: wrote", source, "and", len(SIZES), "PNGs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
