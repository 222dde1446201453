#!/usr/bin/python3
"""Draws the interface icons of the camera UI library's resources (data/images/<name>.png), 32 by
32 pixels on a transparent ground, one small pictogram per transport kind.

    camui/data/draw_icons.py        # rewrites the PNGs beside this script

The PNGs are checked in; run this again after changing a drawing.
"""
import os

from PIL import Image, ImageDraw

SIZE = 32
INK = (52, 73, 94, 255)
ACCENT = (41, 128, 185, 255)
PAPER = (236, 240, 241, 255)


def ethernet(d):
    # An RJ45 socket: the body, the latch notch and eight contacts.
    d.rectangle([4, 8, 27, 25], fill=INK)
    d.rectangle([11, 22, 20, 27], fill=INK)
    d.rectangle([7, 11, 24, 19], fill=PAPER)
    for x in range(8, 24, 2):
        d.line([x, 11, x, 14], fill=ACCENT)


def usb(d):
    # The trident: a stem with a round end, a circle branch and a square branch.
    d.line([16, 4, 16, 26], fill=INK, width=2)
    d.polygon([(16, 2), (12, 8), (20, 8)], fill=INK)
    d.ellipse([12, 24, 20, 31], fill=INK)
    d.line([16, 20, 8, 14, 8, 10], fill=INK, width=2)
    d.ellipse([5, 7, 11, 12], fill=ACCENT)
    d.line([16, 17, 24, 12, 24, 9], fill=INK, width=2)
    d.rectangle([21, 5, 27, 10], fill=ACCENT)


def serial(d):
    # A nine-pin D connector: the trapezoid shell and its two rows of pins.
    d.polygon([(2, 9), (29, 9), (25, 23), (6, 23)], fill=INK)
    d.polygon([(5, 11), (26, 11), (23, 21), (8, 21)], fill=PAPER)
    for i in range(5):
        d.ellipse([7 + 4 * i, 13, 9 + 4 * i, 15], fill=ACCENT)
    for i in range(4):
        d.ellipse([9 + 4 * i, 17, 11 + 4 * i, 19], fill=ACCENT)


def cameralink(d):
    # A wide ribbon plug with two screws: the frame-grabber cable.
    d.rectangle([1, 11, 30, 21], fill=INK)
    d.ellipse([2, 13, 7, 18], fill=PAPER)
    d.ellipse([24, 13, 29, 18], fill=PAPER)
    d.rectangle([9, 13, 22, 19], fill=ACCENT)
    for x in range(10, 22, 2):
        d.line([x, 14, x, 18], fill=PAPER)


def coaxpress(d):
    # A coaxial connector seen from the front: shell, insulator and centre pin.
    d.ellipse([3, 3, 28, 28], fill=INK)
    d.ellipse([8, 8, 23, 23], fill=PAPER)
    d.ellipse([13, 13, 18, 18], fill=ACCENT)


def framegrabber(d):
    # A plug-in board: the card with its chip, gold fingers and bracket.
    d.rectangle([3, 7, 27, 22], fill=ACCENT)
    d.rectangle([11, 10, 19, 17], fill=INK)
    for x in range(6, 25, 3):
        d.rectangle([x, 23, x + 1, 26], fill=(212, 172, 13, 255))
    d.rectangle([27, 4, 29, 27], fill=INK)


def emulator(d):
    # A screen showing a test pattern: the emulated camera's moving bars.
    d.rectangle([2, 5, 29, 24], fill=INK)
    colours = [(231, 76, 60, 255), (241, 196, 15, 255), (46, 204, 113, 255), (52, 152, 219, 255)]
    for i, colour in enumerate(colours):
        d.rectangle([4 + 6 * i, 7, 9 + 6 * i, 22], fill=colour)
    d.rectangle([12, 25, 19, 28], fill=INK)


ICONS = {
    "Ethernet": ethernet,
    "USB": usb,
    "Serial": serial,
    "CameraLink": cameralink,
    "CoaXPress": coaxpress,
    "FrameGrabber": framegrabber,
    "Emulator": emulator,
}


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")
    os.makedirs(folder, exist_ok=True)
    for name, draw in ICONS.items():
        image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
        draw(ImageDraw.Draw(image))
        image.save(os.path.join(folder, name + ".png"), optimize=True)


if __name__ == "__main__":
    main()
