#!/usr/bin/python3
"""Draws the desktop programs' application icon (common/icons/VURK_<n>x<n>.png, eight sizes from
16 to 512 pixels) and the launcher's small logo (VURKKelvoLauncher/images/vurk_24x24.png with its
double-resolution variant vurk_24x24@2x.png): a rounded square of deep blue holding a lens of
three warm rings around a bright centre, a neutral picture of a thermal camera's eye.

    apps/common/draw_icons.py        # rewrites the PNGs

The PNGs are checked in; run this again after changing the drawing. Each size is drawn four
times larger and scaled down, so that small sizes keep smooth edges.
"""
import os

from PIL import Image, ImageDraw

ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
GROUND = (23, 38, 74, 255)
RINGS = ((214, 69, 36, 255), (243, 146, 38, 255), (250, 214, 92, 255))
CENTRE = (255, 250, 235, 255)
OVERSAMPLE = 4


def draw(size):
    big = size * OVERSAMPLE
    picture = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(picture)
    d.rounded_rectangle([0, 0, big - 1, big - 1], radius=big // 5, fill=GROUND)
    centre = big / 2
    for i, colour in enumerate(RINGS):
        r = big * (0.40 - 0.09 * i)
        d.ellipse([centre - r, centre - r, centre + r, centre + r], fill=colour)
    r = big * 0.10
    d.ellipse([centre - r, centre - r, centre + r, centre + r], fill=CENTRE)
    return picture.resize((size, size), Image.LANCZOS)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for size in ICON_SIZES:
        draw(size).save(os.path.join(here, "icons", f"VURK_{size}x{size}.png"), optimize=True)
    images = os.path.join(here, "..", "VURKKelvoLauncher", "images")
    os.makedirs(images, exist_ok=True)
    draw(24).save(os.path.join(images, "vurk_24x24.png"), optimize=True)
    draw(48).save(os.path.join(images, "vurk_24x24@2x.png"), optimize=True)


if __name__ == "__main__":
    main()
