// SPDX-License-Identifier: MIT
// Pictures written as PNG with libpng, set for speed: one row filter and zlib's fastest level.
#pragma once

#include <QByteArray>
#include <QImage>
#include <span>
#include <string>

// The images one above the other, each at the left edge, on white where an image is narrower
// than the widest, as one 8-bit RGB PNG in png (replaced). Returns false, with the reason,
// when there is nothing to write (no rows or no columns, or a side beyond the PNG's 2^31 - 1),
// when memory runs out or when libpng refuses.
//
// Every row is filtered with the "Up" filter (the difference to the row above) and deflated
// at level 1. The pictures are mostly runs of a few colours whose rows repeat the row above
// (frames, grid lines, flat stretches of the curve), so Up turns most of them into zeros:
// the file is as small as libpng's default adaptive choice of filters at level 1 gives, in a
// third of the time, because that choice filters every row five ways to pick one.
bool WriteStackedPng(std::span<const QImage* const> images, QByteArray& png, std::string& reason);
