// SPDX-License-Identifier: MIT
// The PNG writer: libpng's row interface over the images' scan lines.
#include "plot/png_writer.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <new>
#include <png.h>
#include <vector>
#include <zlib.h>

namespace {

// The rows to write: each row of each image in order, a narrower image's rows copied into a
// row that is white beyond them.
struct RowSource
{
    std::vector<const QImage*> images; // Format_RGB32
    int width = 0;
    int height = 0;
    std::vector<QRgb> padded; // a row of width pixels for a narrower image, white beyond it
};

struct PngOutput
{
    QByteArray* bytes;
    bool outOfMemory = false;
};

void AppendBytes(png_structp writer, png_bytep data, png_size_t length)
{
    PngOutput& out = *static_cast<PngOutput*>(png_get_io_ptr(writer));
    if (length > static_cast<png_size_t>(INT_MAX - out.bytes->size())) {
        out.outOfMemory = true;
        png_error(writer, "the PNG is larger than 2 GiB");
    }
    try {
        out.bytes->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    } catch (const std::bad_alloc&) {
        out.outOfMemory = true;
    }
    if (out.outOfMemory)
        png_error(writer, "out of memory");
}

void NoFlush(png_structp) { }

// libpng's messages go to the reason, not to standard error.
void KeepError(png_structp writer, png_const_charp message)
{
    auto* reason = static_cast<std::string*>(png_get_error_ptr(writer));
    if (reason && reason->empty())
        *reason = message;
    png_longjmp(writer, 1);
}

void IgnoreWarning(png_structp, png_const_charp) { }

// Writes every row of rows through writer. libpng reports errors by a long jump back to the
// setjmp here, so this frame holds nothing with a destructor; the caller owns every object.
bool WriteRows(png_structp writer, png_infop info, RowSource& rows)
{
    if (setjmp(png_jmpbuf(writer)))
        return false;
    png_set_IHDR(writer, info, static_cast<png_uint_32>(rows.width),
        static_cast<png_uint_32>(rows.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(writer, Z_BEST_SPEED);
    png_write_info(writer, info);
    // A QRgb is 0xffRRGGBB in the machine's byte order: B, G, R, 0xff in memory on a
    // little-endian machine, 0xff, R, G, B on a big-endian one. libpng drops the filler byte
    // and puts the colours in R, G, B order.
    if constexpr (std::endian::native == std::endian::little) {
        png_set_filler(writer, 0, PNG_FILLER_AFTER);
        png_set_bgr(writer);
    } else {
        png_set_filler(writer, 0, PNG_FILLER_BEFORE);
    }
    for (const QImage* image : rows.images) {
        const bool narrower = image->width() < rows.width;
        if (narrower)
            std::fill(rows.padded.begin() + image->width(), rows.padded.end(), qRgb(255, 255, 255));
        for (int y = 0; y < image->height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image->constScanLine(y));
            if (narrower) {
                std::copy_n(line, image->width(), rows.padded.data());
                line = rows.padded.data();
            }
            png_write_row(writer, reinterpret_cast<png_const_bytep>(line));
        }
    }
    png_write_end(writer, info);
    return true;
}

} // namespace

bool WriteStackedPng(std::span<const QImage* const> images, QByteArray& png, std::string& reason)
{
    png.clear();
    reason.clear();
    RowSource rows;
    std::vector<QImage> converted; // images in another format, as RGB32
    try {
        converted.reserve(images.size());
        int64_t height = 0;
        for (const QImage* image : images) {
            if (!image || image->isNull())
                continue;
            const QImage* rgb = image;
            if (image->format() != QImage::Format_RGB32) {
                converted.push_back(image->convertToFormat(QImage::Format_RGB32));
                if (converted.back().isNull()) {
                    reason = "out of memory";
                    return false;
                }
                rgb = &converted.back();
            }
            rows.images.push_back(rgb);
            rows.width = std::max(rows.width, rgb->width());
            height += rgb->height();
        }
        if (rows.width <= 0 || height <= 0 || height > PNG_UINT_31_MAX) {
            reason = "the picture has no pixels or is too large for a PNG";
            return false;
        }
        rows.height = static_cast<int>(height);
        rows.padded.resize(static_cast<size_t>(rows.width));
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
        return false;
    }

    png_structp writer
        = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, KeepError, IgnoreWarning);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    if (!writer || !info) {
        png_destroy_write_struct(&writer, nullptr);
        reason = "libpng could not start";
        return false;
    }
    PngOutput output { &png };
    png_set_write_fn(writer, &output, AppendBytes, NoFlush);
    const bool written = WriteRows(writer, info, rows);
    png_destroy_write_struct(&writer, &info);
    if (!written) {
        png.clear();
        if (reason.empty())
            reason = "libpng failed";
    }
    return written;
}
