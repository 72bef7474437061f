// SPDX-License-Identifier: MIT
// orvane-cli plot end to end: designs and a hand-written cascade drawn to PNG files, checked
// for their size and for pixels where the curve and the marker must be.
#include "plot/graphical.h"
#include "tests/support/cli_process.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace PlotColours;

constexpr int H = 333;

class PlotCommandTest : public ::testing::Test
{
protected:
    // Runs orvane-cli with arguments, without the variables named in unset; returns its exit
    // status and keeps its standard error in errors.
    int Cli(const QStringList& arguments, const std::vector<std::string>& unset = {})
    {
        const CliResult r = RunProgram(
            ORVANE_CLI_PATH, ProgramArguments(arguments), dir.path().toStdString(), {}, unset);
        errors = QString::fromLocal8Bit(r.err.c_str());
        return r.status;
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // The picture written to name, with the frequency picture's rows first.
    QImage Load(const char* name)
    {
        return QImage(Path(name)).convertToFormat(QImage::Format_RGB32);
    }
    static QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xff000000u; }
    static std::vector<int> Rows(const QImage& image, int x, QRgb colour, int top, int bottom)
    {
        std::vector<int> rows;
        for (int y = top; y <= bottom; ++y)
            if (At(image, x, y) == colour)
                rows.push_back(y);
        return rows;
    }

    QTemporaryDir dir;
    QString errors;
};

// Reference level of the fourth-order bilinear Butterworth low pass at 1 kHz, fs 48 kHz.
double ButterworthDb(double f)
{
    const double ratio
        = std::tan(std::numbers::pi * f / 48000) / std::tan(std::numbers::pi * 1000 / 48000);
    return -10.0 * std::log10(1.0 + std::pow(ratio, 8.0));
}

// Level of the bilinear Butterworth low pass of order n at 1 kHz, fs 48 kHz.
double ButterworthDb(int n, double f)
{
    const double ratio
        = std::tan(std::numbers::pi * f / 48000) / std::tan(std::numbers::pi * 1000 / 48000);
    return -10.0 * std::log10(1.0 + std::pow(ratio, 2.0 * n));
}

TEST_F(PlotCommandTest, ButterworthLowPass)
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(Cli({ "design", "--type", "low-pass", "--kind", "butterworth", "--fs", "48000",
                  "--fc1", "1000", "--order", "4", "-o", Path("bw.txt") }),
        0);
    ASSERT_EQ(Cli({ "plot", Path("bw.txt"), "-o", Path("bw.png") }), 0) << errors.toStdString();
    const QImage image = Load("bw.png");
    ASSERT_EQ(image.width(), 1060);
    ASSERT_EQ(image.height(), 2 * H);
    // f. max 30 kHz over 1000 columns: the marker at 1000 Hz is on column 40 + 33, its level
    // of -3 dB on row 333 - (318 - 7).
    EXPECT_EQ(At(image, 73, 200), kMarker);
    EXPECT_EQ(At(image, 60, 22), kMarker);
    // Column 100 shows the table entry nearest to 1800 Hz.
    const double step = 30000.0 / 65536;
    const double level = ButterworthDb(std::round(1800 / step) * step);
    const std::vector<int> rows = Rows(image, 100, kCurve, 0, H - 1);
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows.front(), H - (static_cast<int>(level * 2.5) + 318), 1);
    // The time picture below: t. max 50 ms chosen from the marker, the input at rest on its
    // baseline after the burst.
    EXPECT_EQ(At(image, 1000, H + 90), kTrace);
    EXPECT_EQ(At(image, 1000, H + 89), At(image, 1000, H + 88));
}

TEST_F(PlotCommandTest, ChebyshevBandPassOnTheLogScale)
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(
        Cli({ "design", "--type", "band-pass", "--kind", "chebyshev", "--fs", "48000", "--fc1",
            "1000", "--fc2", "4000", "--order", "6", "--ripple", "1", "-o", Path("cb.txt") }),
        0);
    ASSERT_EQ(Cli({ "plot", Path("cb.txt"), "-o", Path("cb.png"), "--log" }), 0)
        << errors.toStdString();
    const QImage image = Load("cb.png");
    ASSERT_EQ(image.width(), 1060);
    ASSERT_EQ(image.height(), 2 * H);
    // Three decades from 30 Hz to 30 kHz; the marker at the band centre, 2500 Hz.
    const int x = 40 + static_cast<int>(std::round(std::log10(2500.0 / 30) * 1000 / 3));
    EXPECT_EQ(At(image, x, 200), kMarker);
    // In the pass band the curve lies within the 1 dB ripple below the top line.
    const std::vector<int> rows = Rows(image, x, kCurve, 0, H - 1);
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.front(), 15);
    EXPECT_LE(rows.front(), 18);
    // At 30 Hz the level is far below -120 dB: the curve runs along the axis.
    EXPECT_EQ(At(image, 40, H - 18), kCurve);
}

TEST_F(PlotCommandTest, HandWrittenCascadeIsAnalysed)
{
    ASSERT_TRUE(dir.isValid());
    // H(z) = (1 + 1/z) / 2: |H| = cos(pi f / fs).
    QFile text(Path("sections.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("SAMPLING FREQUENCY\r\nfs = 48000\r\n\r\n Biquad section  1 :\r\n"
               " a0 =  1.0,  b0 =  0.5\r\n a1 =  0.0,  b1 =  0.5\r\n a2 =  0.0,  b2 =  0.0\r\n");
    text.close();
    ASSERT_EQ(Cli({ "plot", Path("sections.txt"), "-o", Path("an.png"), "--width", "975",
                  "--height", "400", "--marker", "12000" }),
        0)
        << errors.toStdString();
    const QImage image = Load("an.png");
    ASSERT_EQ(image.width(), 975);
    ASSERT_EQ(image.height(), 800);
    // f. max 30 kHz over 910 columns; the marker at 12 kHz, where the level is -3 dB.
    const int x = 40 + static_cast<int>(std::round(12000 / (30000.0 / 910)));
    EXPECT_EQ(At(image, x, 250), kMarker);
    // The time picture below has its traces.
    EXPECT_FALSE(Rows(image, 300, kTrace, 400, 799).empty());
    // The curve crosses the marker's vertical line at the marker's horizontal line.
    int markerRow = -1;
    for (int y = 0; y < 400 && markerRow < 0; ++y)
        if (At(image, 45, y) == kMarker)
            markerRow = y;
    ASSERT_GE(markerRow, 0);
    const std::vector<int> rows = Rows(image, x, kCurve, 0, 399);
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows.front(), markerRow, 1);
}

// --output is the long name of -o; Qt's own diagnostics (here the runtime folder's, without
// XDG_RUNTIME_DIR) never reach standard error.
TEST_F(PlotCommandTest, OutputOptionAndNothingFromQtOnStandardError)
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(Cli({ "design", "--type", "low-pass", "--kind", "butterworth", "--fs", "48000",
                  "--fc1", "1000", "--order", "4", "-o", Path("bw.txt") }),
        0);
    const std::vector<std::string> unset { "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM" };
    ASSERT_EQ(Cli({ "plot", Path("bw.txt"), "--output", Path("long.png") }, unset), 0)
        << errors.toStdString();
    EXPECT_EQ(errors.toStdString(), "");
    ASSERT_EQ(Cli({ "plot", Path("bw.txt"), "-o", Path("short.png") }, unset), 0);
    EXPECT_EQ(errors.toStdString(), "");
    QFile first(Path("long.png"));
    QFile second(Path("short.png"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), second.readAll());
    EXPECT_EQ(Cli({ "plot", Path("bw.txt") }), 2);
    EXPECT_NE(errors.indexOf(QStringLiteral("-o/--output")), -1) << errors.toStdString();
}

TEST_F(PlotCommandTest, UsageErrors)
{
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(Cli({ "plot", Path("missing.txt") }), 2);
    EXPECT_EQ(Cli({ "plot", Path("missing.txt"), "-o", Path("x.png"), "--width", "10" }), 2);
    EXPECT_EQ(Cli({ "plot", Path("missing.txt"), "-o", Path("x.png"), "--tmax", "20" }), 2);
    EXPECT_EQ(Cli({ "plot", Path("missing.txt"), "-o", Path("x.png"), "--fmax", "2kHz" }), 2);
    EXPECT_EQ(Cli({ "plot", Path("missing.txt"), "-o", Path("x.png") }), 1);
}

// FILE drawn with two --compare files: each compared curve in its own colour at its own level,
// none of those colours without --compare; more than four files, or one that cannot be read,
// are refused.
TEST_F(PlotCommandTest, ComparedFilesInTheirColours)
{
    ASSERT_TRUE(dir.isValid());
    for (const char* order : { "2", "4", "8" })
        ASSERT_EQ(Cli({ "design", "--type", "low-pass", "--kind", "butterworth", "--fs", "48000",
                      "--fc1", "1000", "--order", order, "-o",
                      Path((std::string("bw") + order + ".txt").c_str()) }),
            0);
    ASSERT_EQ(Cli({ "plot", Path("bw4.txt"), "-o", Path("alone.png") }), 0);
    ASSERT_EQ(Cli({ "plot", Path("bw4.txt"), "--compare", Path("bw2.txt"), "--compare",
                  Path("bw8.txt"), "-o", Path("compared.png") }),
        0)
        << errors.toStdString();
    const QImage alone = Load("alone.png");
    const QImage compared = Load("compared.png");
    const auto count = [](const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < image.width(); ++x)
                n += At(image, x, y) == colour;
        return n;
    };
    EXPECT_EQ(count(alone, kKept[0]), 0);
    EXPECT_EQ(count(alone, kKept[1]), 0);
    // f. max 30 kHz over 1000 columns: column 40 + 100 shows the entry nearest to 3000 Hz, on
    // 2.5 pixels per dB with 0 dB on row 15.
    const double step = 30000.0 / 65536;
    const double f = std::round(3000 / step) * step;
    const struct
    {
        int order;
        QRgb colour;
    } curves[] = { { 4, kCurve }, { 2, kKept[0] }, { 8, kKept[1] } };
    for (const auto& c : curves) {
        const std::vector<int> rows = Rows(compared, 140, c.colour, 0, H - 1);
        ASSERT_FALSE(rows.empty()) << c.order;
        EXPECT_NEAR(rows.front(), H - (static_cast<int>(ButterworthDb(c.order, f) * 2.5) + 318), 1)
            << c.order;
    }

    QStringList five = { "plot", Path("bw4.txt"), "-o", Path("x.png") };
    for (int i = 0; i < 5; ++i)
        five << "--compare" << Path("bw2.txt");
    EXPECT_EQ(Cli(five), 2);
    EXPECT_NE(errors.indexOf(QStringLiteral("at most 4")), -1) << errors.toStdString();
    EXPECT_EQ(
        Cli({ "plot", Path("bw4.txt"), "--compare", Path("missing.txt"), "-o", Path("x.png") }), 1);
    EXPECT_FALSE(QFile::exists(Path("x.png")));
}

} // namespace
