// SPDX-License-Identifier: MIT
// The PNG writer: stacked pictures read back pixel for pixel (every colour channel, white
// beside a narrower picture, pictures of other formats), the PNG's own header, and the refusals.
#include "plot/png_writer.h"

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

// A picture whose pixels take every value in each channel: random colours, with runs of one
// colour and rows equal to the row above as the plots have them.
QImage Noise(int width, int height, unsigned seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (y % 5 == 4) {
            std::copy_n(reinterpret_cast<const QRgb*>(image.constScanLine(y - 1)), width, line);
            continue;
        }
        for (int x = 0; x < width; ++x)
            line[x] = (x % 7 == 3 && x > 0) ? line[x - 1] : (random() | 0xff000000u);
    }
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

struct StackCase
{
    const char* name;
    std::vector<QSize> sizes;
};

class PngStack : public ::testing::TestWithParam<StackCase>
{ };

TEST_P(PngStack, ReadsBackPixelForPixel)
{
    std::vector<QImage> stack;
    std::vector<const QImage*> pointers;
    unsigned seed = 1;
    for (const QSize& size : GetParam().sizes)
        stack.push_back(Noise(size.width(), size.height(), seed++));
    for (const QImage& image : stack)
        pointers.push_back(&image);
    QByteArray png;
    std::string reason;
    ASSERT_TRUE(WriteStackedPng(pointers, png, reason)) << reason;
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

INSTANTIATE_TEST_SUITE_P(Stacks, PngStack,
    ::testing::Values(StackCase { "OnePixel", { { 1, 1 } } },
        StackCase { "OnePicture", { { 97, 41 } } },
        StackCase { "TwoOfOneWidth", { { 120, 30 }, { 120, 25 } } },
        StackCase { "NarrowerBelow", { { 150, 20 }, { 61, 33 } } },
        StackCase { "NarrowerAbove", { { 33, 12 }, { 200, 18 } } },
        StackCase { "ThreeOfThreeWidths", { { 64, 9 }, { 9, 64 }, { 70, 3 } } }),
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

// The file is an 8-bit RGB PNG (IHDR: width, height, depth 8, colour type 2, no interlace).
TEST(PngWriter, WritesAnEightBitRgbHeader)
{
    const QImage image = Noise(300, 7, 9);
    const QImage* pointers[] = { &image };
    QByteArray png;
    std::string reason;
    ASSERT_TRUE(WriteStackedPng(pointers, png, reason)) << reason;
    ASSERT_GT(png.size(), 33);
    const auto byte = [&png](int i) { return static_cast<uint8_t>(png.at(i)); };
    EXPECT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
    EXPECT_EQ((byte(16) << 24) | (byte(17) << 16) | (byte(18) << 8) | byte(19), 300);
    EXPECT_EQ((byte(20) << 24) | (byte(21) << 16) | (byte(22) << 8) | byte(23), 7);
    EXPECT_EQ(byte(24), 8);
    EXPECT_EQ(byte(25), 2);
    EXPECT_EQ(byte(28), 0);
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
