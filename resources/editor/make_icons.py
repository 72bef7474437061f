#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Draws the editor's 16 x 16 toolbar icons and its window icon (PNG, transparent background).
# Run from this folder with Debian's /usr/bin/python3 (python3-pil); the PNGs are committed.
from PIL import Image, ImageDraw

INK = (40, 40, 40, 255)
PAPER = (255, 255, 255, 255)
BLUE = (40, 90, 170, 255)
YELLOW = (235, 190, 60, 255)
GREY = (150, 150, 150, 255)


def canvas(size=16):
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    return image, ImageDraw.Draw(image)


def sheet(d, x0, y0, x1, y1, fold=3):
    """A page with a folded top-right corner."""
    d.polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], fill=PAPER, outline=INK)
    d.line([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], fill=INK)


def lines(d, x0, x1, ys):
    for y in ys:
        d.line([(x0, y), (x1, y)], fill=GREY)


def new():
    image, d = canvas()
    sheet(d, 3, 1, 12, 14)
    return image


def open_():
    image, d = canvas()
    d.polygon([(1, 4), (5, 4), (6, 5), (12, 5), (12, 13), (1, 13)], fill=YELLOW, outline=INK)
    d.polygon([(3, 8), (15, 8), (12, 13), (1, 13)], fill=(250, 220, 120, 255), outline=INK)
    return image


def save():
    image, d = canvas()
    d.rectangle([1, 1, 14, 14], fill=BLUE, outline=INK)
    d.rectangle([4, 2, 11, 7], fill=PAPER, outline=INK)
    d.rectangle([4, 10, 11, 14], fill=GREY, outline=INK)
    d.rectangle([9, 11, 10, 13], fill=INK)
    return image


def cut():
    image, d = canvas()
    d.line([(5, 1), (9, 10)], fill=INK, width=1)
    d.line([(10, 1), (6, 10)], fill=INK, width=1)
    d.ellipse([2, 10, 7, 15], outline=BLUE)
    d.ellipse([8, 10, 13, 15], outline=BLUE)
    return image


def copy():
    image, d = canvas()
    sheet(d, 1, 1, 9, 10, fold=2)
    lines(d, 3, 6, [4, 6, 8])
    sheet(d, 6, 5, 14, 14, fold=2)
    lines(d, 8, 12, [8, 10, 12])
    return image


def paste():
    image, d = canvas()
    d.rectangle([2, 2, 11, 14], fill=(190, 140, 80, 255), outline=INK)
    d.rectangle([5, 1, 8, 3], fill=GREY, outline=INK)
    sheet(d, 7, 6, 15, 15, fold=2)
    lines(d, 9, 13, [9, 11, 13])
    return image


def print_():
    image, d = canvas()
    d.rectangle([4, 1, 11, 6], fill=PAPER, outline=INK)
    d.rectangle([1, 6, 14, 11], fill=GREY, outline=INK)
    d.rectangle([4, 10, 11, 15], fill=PAPER, outline=INK)
    lines(d, 5, 10, [12, 14])
    d.point((12, 8), fill=(60, 180, 60, 255))
    return image


def window_icon():
    image, d = canvas(32)
    sheet(d, 4, 2, 24, 29, fold=6)
    for y in range(8, 26, 3):
        d.line([(7, y), (20, y)], fill=GREY)
    d.line([(14, 26), (29, 11)], fill=BLUE, width=3)
    d.polygon([(12, 29), (13, 25), (16, 28)], fill=INK)
    return image


for name, draw in [("new", new), ("open", open_), ("save", save), ("cut", cut), ("copy", copy),
                   ("paste", paste), ("print", print_), ("editor", window_icon)]:
    draw().save(f"{name}.png")
