// SPDX-License-Identifier: MIT
// The PNG writer: stacked pictures read back pixel for pixel (every colour channel, white
// beside a narrower picture, pictures of other formats), the PNG's own header, and the refusals.
#include "cli/png_writer.h"

#include <QBuffer>
#include <QColor>
#include <QImageReader>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr QRgb kWhite = 0xffffffff;

// A picture of random colours with runs of one colour and rows equal to the row above, as the
// plots have them: drawn from a palette of colours random colours (the same for every seed),
// or, for 0, from every 24-bit colour.
QImage Noise(int width, int height, unsigned seed, int colours = 0)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(seed);
    std::mt19937 paletteRandom(2026);
    std::vector<QRgb> palette;
    for (int i = 0; i < colours; ++i)
        palette.push_back(paletteRandom() | 0xff000000u);
    const auto next = [&]() -> QRgb {
        return colours > 0 ? palette[random() % colours] : (random() | 0xff000000u);
    };
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (y % 5 == 4) {
            std::copy_n(reinterpret_cast<const QRgb*>(image.constScanLine(y - 1)), width, line);
            continue;
        }
        for (int x = 0; x < width; ++x)
            line[x] = (x % 7 == 3 && x > 0) ? line[x - 1] : next();
    }
    // Every colour of the palette appears at least once.
    for (int i = 0; i < colours && i < width * height; ++i)
        reinterpret_cast<QRgb*>(image.scanLine(i / width))[i % width] = palette[i];
    return image;
}

QImage Decode(const QByteArray& png)
{
    QImage image;
    EXPECT_TRUE(image.loadFromData(png, "PNG"));
    return image.convertToFormat(QImage::Format_RGB32);
}

// The pixel at (x, y) of the stack, or white beside a narrower picture.
QRgb Expected(const std::vector<QImage>& stack, int x, int y)
{
    for (const QImage& image : stack) {
        if (y < image.height())
            return x < image.width() ? (image.pixel(x, y) | 0xff000000u) : kWhite;
        y -= image.height();
    }
    return 0;
}

uint8_t Byte(const QByteArray& png, int i)
{
    return static_cast<uint8_t>(png.at(i));
}

struct StackCase
{
    const char* name;
    std::vector<QSize> sizes;
    int colours; // of each picture's palette, 0 for every colour
    int depth; // the PNG's bit depth
    int colourType; // 2 RGB, 3 palette
};

class PngStack : public ::testing::TestWithParam<StackCase>
{
};

TEST_P(PngStack, ReadsBackPixelForPixel)
{
    const StackCase& c = GetParam();
    std::vector<QImage> stack;
    std::vector<const QImage*> pointers;
    unsigned seed = 1;
    for (const QSize& size : c.sizes)
        stack.push_back(Noise(size.width(), size.height(), seed++, c.colours));
    for (const QImage& image : stack)
        pointers.push_back(&image);
    QByteArray png;
    std::string reason;
    ASSERT_TRUE(WriteStackedPng(pointers, png, reason)) << reason;
    ASSERT_GT(png.size(), 33);
    EXPECT_EQ(Byte(png, 24), c.depth);
    EXPECT_EQ(Byte(png, 25), c.colourType);
    const QImage read = Decode(png);
    int width = 0;
    int height = 0;
    for (const QImage& image : stack) {
        width = std::max(width, image.width());
        height += image.height();
    }
    ASSERT_EQ(read.size(), QSize(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(read.pixel(x, y), Expected(stack, x, y)) << "at " << x << ", " << y;
}

// The palette's limits: 16 colours in all fit 4 bits, 17 need 8; 256 fit a palette, 257 do
// not. The white beside a narrower picture is a colour of the stack too. Odd widths leave
// half a byte at the end of a 4-bit row.
INSTANTIATE_TEST_SUITE_P(Stacks, PngStack,
    ::testing::Values(StackCase { "OnePixel", { { 1, 1 } }, 0, 4, 3 },
        StackCase { "OnePictureRgb", { { 97, 41 } }, 0, 8, 2 },
        StackCase { "TwoOfOneWidthRgb", { { 120, 30 }, { 120, 25 } }, 0, 8, 2 },
        StackCase { "NarrowerBelowRgb", { { 150, 20 }, { 61, 33 } }, 0, 8, 2 },
        StackCase { "NarrowerAboveRgb", { { 33, 12 }, { 200, 18 } }, 0, 8, 2 },
        StackCase { "ThreeOfThreeWidthsRgb", { { 64, 9 }, { 9, 64 }, { 70, 3 } }, 0, 8, 2 },
        StackCase { "SixteenColoursOddWidth", { { 101, 37 } }, 16, 4, 3 },
        StackCase { "SeventeenColours", { { 100, 30 } }, 17, 8, 3 },
        StackCase { "FifteenAndWhiteBeside", { { 80, 20 }, { 33, 20 } }, 15, 4, 3 },
        StackCase { "TwoPicturesOf128Colours", { { 90, 40 }, { 90, 40 } }, 128, 8, 3 },
        StackCase { "TwoHundredFiftySix", { { 256, 20 } }, 256, 8, 3 },
        StackCase { "TwoHundredFiftySeven", { { 257, 20 } }, 257, 8, 2 }),
    [](const ::testing::TestParamInfo<StackCase>& info) { return std::string(info.param.name); });

// Pictures in another format are converted: an opaque ARGB picture keeps its colours (the PNG
// has no alpha channel), an indexed one gives its palette's.
TEST(PngWriter, ConvertsOtherFormats)
{
    QImage argb(20, 10, QImage::Format_ARGB32);
    argb.fill(QColor(12, 200, 99));
    QImage indexed(20, 10, QImage::Format_Indexed8);
    indexed.setColorTable({ qRgb(1, 2, 3), qRgb(250, 128, 7) });
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            indexed.setPixel(x, y, (x + y) % 2);
    const QImage* pointers[] = { &argb, &indexed };
    QByteArray png;
    std::string reason;
    ASSERT_TRUE(WriteStackedPng(pointers, png, reason)) << reason;
    const QImage read = Decode(png);
    ASSERT_EQ(read.size(), QSize(20, 20));
    EXPECT_EQ(read.pixel(5, 5), qRgb(12, 200, 99));
    EXPECT_EQ(read.pixel(0, 10), qRgb(1, 2, 3));
    EXPECT_EQ(read.pixel(1, 10), qRgb(250, 128, 7));
}

// The header holds the stack's width and height and no interlacing.
TEST(PngWriter, WritesTheSizeInTheHeader)
{
    const QImage image = Noise(300, 7, 9);
    const QImage* pointers[] = { &image };
    QByteArray png;
    std::string reason;
    ASSERT_TRUE(WriteStackedPng(pointers, png, reason)) << reason;
    ASSERT_GT(png.size(), 33);
    EXPECT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
    EXPECT_EQ(
        (Byte(png, 16) << 24) | (Byte(png, 17) << 16) | (Byte(png, 18) << 8) | Byte(png, 19), 300);
    EXPECT_EQ(
        (Byte(png, 20) << 24) | (Byte(png, 21) << 16) | (Byte(png, 22) << 8) | Byte(png, 23), 7);
    EXPECT_EQ(Byte(png, 28), 0);
}

// Nothing to draw: no pictures, null pictures only. The output is emptied and a reason given.
TEST(PngWriter, RefusesAnEmptyStack)
{
    const QImage null;
    const QImage* nulls[] = { &null, nullptr };
    QByteArray png("left over");
    std::string reason;
    EXPECT_FALSE(WriteStackedPng({}, png, reason));
    EXPECT_TRUE(png.isEmpty());
    EXPECT_FALSE(reason.empty());
    reason.clear();
    EXPECT_FALSE(WriteStackedPng(nulls, png, reason));
    EXPECT_FALSE(reason.empty());
}

} // namespace
