// SPDX-License-Identifier: MIT
// Pictures written as PNG with libpng, set for speed: a palette where the colours allow it, one
// row filter and zlib's fastest level.
#pragma once

#include <QByteArray>
#include <QImage>
#include <span>
#include <string>

// The images one above the other, each at the left edge, on white where an image is narrower
// than the widest, as one PNG in png (replaced). Returns false, with the reason, when there is
// nothing to write (no rows or no columns, or a side beyond the PNG's 2^31 - 1), when memory
// runs out or when libpng refuses.
//
// The plots are drawn in a few flat colours: a stack of at most 16 colours is written with a
// palette of 4-bit indices, one of at most 256 with 8-bit indices, and any other as 8-bit RGB.
// The palette lists the colours in the order they first appear, row by row, so that equal
// pictures give equal files. Every row is filtered with the "Up" filter (the difference to the
// row above) and deflated at level 1: frames, grid lines and flat stretches of the curve
// repeat the row above, so Up turns most bytes into zeros. Against libpng's default (RGB, the
// best of five filters tried on every row), the file is about a quarter of the size, written
// in a fraction of the time.
bool WriteStackedPng(std::span<const QImage* const> images, QByteArray& png, std::string& reason);
