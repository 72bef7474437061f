// SPDX-License-Identifier: MIT
// The PNG writer: a palette found in one pass over the images, then libpng's row interface.
#include "cli/png_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <memory>
#include <new>
#include <png.h>
#include <vector>
#include <zlib.h>

namespace {

constexpr QRgb kWhite = 0xffffffffu;
constexpr int kMaxPalette = 256;

// The colours of the stack (alpha ignored), each with its index: an open-addressing table
// four times the largest palette, so that a lookup takes one or two probes.
class Palette
{
public:
    Palette() { table.fill(kEmpty); }

    // The index of colour, added when new; -1 once a 257th colour is asked for.
    int IndexOf(QRgb colour)
    {
        const uint32_t rgb = colour & 0xffffffu;
        if (rgb == lastColour)
            return lastIndex;
        for (uint32_t slot = Hash(rgb);; slot = (slot + 1) % kSlots) {
            if (table[slot] == kEmpty) {
                if (count == kMaxPalette)
                    return -1;
                table[slot] = (static_cast<uint64_t>(count) << 32) | rgb;
                colours[count] = rgb;
                ++count;
            }
            if (static_cast<uint32_t>(table[slot]) == rgb) {
                lastColour = rgb;
                lastIndex = static_cast<int>(table[slot] >> 32);
                return lastIndex;
            }
        }
    }
    int Count() const { return count; }
    uint32_t Colour(int index) const { return colours[index]; }

private:
    static constexpr uint32_t kSlots = 4 * kMaxPalette;
    static constexpr uint64_t kEmpty = ~uint64_t(0);
    static uint32_t Hash(uint32_t rgb) { return (rgb * 2654435761u) >> 22; } // 10 bits

    std::array<uint64_t, kSlots> table; // index << 32 | rgb, or kEmpty
    std::array<uint32_t, kMaxPalette> colours {};
    int count = 0;
    uint32_t lastColour = 0xffffffffu; // no 24-bit colour
    int lastIndex = 0;
};

// The rows to write: each row of each image in order, a narrower image's rows continued in
// white up to the stack's width.
struct RowSource
{
    std::vector<const QImage*> images; // Format_RGB32
    int width = 0;
    int height = 0;
    std::vector<QRgb> padded; // a row of width pixels for a narrower image, white beyond it
    std::vector<png_byte> packed; // a row of palette indices, packed to the bit depth

    // Calls row(pixels) for every row of the stack, top to bottom, each width pixels long.
    template <class Row> void ForEachRow(Row&& row)
    {
        for (const QImage* image : images) {
            const bool narrower = image->width() < width;
            if (narrower)
                std::fill(padded.begin() + image->width(), padded.end(), kWhite);
            for (int y = 0; y < image->height(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(image->constScanLine(y));
                if (narrower) {
                    std::copy_n(line, image->width(), padded.data());
                    line = padded.data();
                }
                row(line);
            }
        }
    }
};

// The palette of the stack, or false when it has more than 256 colours.
bool FindPalette(RowSource& rows, Palette& palette)
{
    bool fits = true;
    rows.ForEachRow([&](const QRgb* line) {
        for (int x = 0; x < rows.width && fits; ++x)
            fits = palette.IndexOf(line[x]) >= 0;
    });
    return fits;
}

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

// Writes every row of rows through writer, as indices into palette, or as RGB without one.
// libpng reports errors by a long jump back to the setjmp here, so this frame holds nothing
// with a destructor; the caller owns every object, the row buffers already sized.
bool WriteRows(png_structp writer, png_infop info, RowSource& rows, Palette* palette)
{
    if (setjmp(png_jmpbuf(writer)))
        return false;
    const int colours = palette ? palette->Count() : 0;
    const int depth = colours == 0 || colours > 16 ? 8 : 4;
    png_set_IHDR(writer, info, static_cast<png_uint_32>(rows.width),
        static_cast<png_uint_32>(rows.height), depth,
        colours > 0 ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colours > 0) {
        png_color entries[kMaxPalette];
        for (int i = 0; i < colours; ++i) {
            const uint32_t rgb = palette->Colour(i);
            entries[i] = { static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                static_cast<png_byte>(rgb) };
        }
        png_set_PLTE(writer, info, entries, colours);
    }
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(writer, Z_BEST_SPEED);
    png_write_info(writer, info);
    if (colours > 0) {
        // Indices packed high nibble first, as PNG wants them at 4 bits.
        png_byte* packed = rows.packed.data();
        rows.ForEachRow([&](const QRgb* line) {
            if (depth == 8) {
                for (int x = 0; x < rows.width; ++x)
                    packed[x] = static_cast<png_byte>(palette->IndexOf(line[x]));
            } else {
                for (int x = 0; x < rows.width; x += 2) {
                    const int high = palette->IndexOf(line[x]);
                    const int low = x + 1 < rows.width ? palette->IndexOf(line[x + 1]) : 0;
                    packed[x / 2] = static_cast<png_byte>(high << 4 | low);
                }
            }
            png_write_row(writer, packed);
        });
    } else {
        // A QRgb is 0xffRRGGBB in the machine's byte order: B, G, R, 0xff in memory on a
        // little-endian machine, 0xff, R, G, B on a big-endian one. libpng drops the filler
        // byte and puts the colours in R, G, B order.
        if constexpr (std::endian::native == std::endian::little) {
            png_set_filler(writer, 0, PNG_FILLER_AFTER);
            png_set_bgr(writer);
        } else {
            png_set_filler(writer, 0, PNG_FILLER_BEFORE);
        }
        rows.ForEachRow([&](const QRgb* line) {
            png_write_row(writer, reinterpret_cast<png_const_bytep>(line));
        });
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
    auto palette = std::make_unique<Palette>();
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
        if (!FindPalette(rows, *palette))
            palette.reset(); // RGB
        else
            rows.packed.resize(static_cast<size_t>(rows.width));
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
    const bool written = WriteRows(writer, info, rows, palette.get());
    png_destroy_write_struct(&writer, &info);
    if (!written) {
        png.clear();
        if (reason.empty())
            reason = "libpng failed";
    }
    return written;
}
