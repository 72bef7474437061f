// SPDX-License-Identifier: MIT
// orvane-cli's views end to end: response --quantity against known answers, undefined values,
// the magnitude's output left as it was, plot --view and --time pixels, and usage errors.
#include "plot/graphical.h"
#include "plot/pole_zero_plot.h"
#include "tests/support/cli_process.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace PlotColours;

constexpr double kFs = 48000.0;
constexpr int H = 333;

class ViewsCliTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    CliResult Cli(const QStringList& arguments)
    {
        return RunProgram(ORVANE_CLI_PATH, ProgramArguments(arguments), dir.path().toStdString());
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A text of one biquad section at 48 kHz, as the editor or a user writes it (report signs:
    // y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2).
    QString Sections(const char* name, double a1, double a2, double b0, double b1, double b2)
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("SAMPLING FREQUENCY\r\nfs = 48000\r\n\r\n Biquad section  1 :\r\n"
                                  " a0 =  1.0,  b0 =  %3\r\n a1 =  %1,  b1 =  %4\r\n"
                                  " a2 =  %2,  b2 =  %5\r\n")
                       .arg(a1, 0, 'g', 17)
                       .arg(a2, 0, 'g', 17)
                       .arg(b0, 0, 'g', 17)
                       .arg(b1, 0, 'g', 17)
                       .arg(b2, 0, 'g', 17)
                       .toLatin1());
        return Path(name);
    }

    // The CSV lines of a response run after its header, split at the comma.
    static std::vector<std::pair<double, std::string>> Rows(const std::string& csv)
    {
        std::vector<std::pair<double, std::string>> rows;
        size_t start = csv.find('\n') + 1;
        while (start < csv.size()) {
            const size_t end = csv.find('\n', start);
            const std::string line = csv.substr(start, end - start);
            const size_t comma = line.find(',');
            rows.emplace_back(
                std::strtod(line.substr(0, comma).c_str(), nullptr), line.substr(comma + 1));
            start = end + 1;
        }
        return rows;
    }
    static double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

    static QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xff000000u; }
    QImage Picture(const char* name)
    {
        return QImage(Path(name)).convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir dir;
};

// z^-1: the phase is -360 f / fs degrees and the delay one sample; the first-order all-pass
// (-r + z^-1) / (1 - r z^-1) delays (1 + r) / (1 - r) samples at 0 Hz.
TEST_F(ViewsCliTest, ResponseQuantitiesOfKnownCascades)
{
    const QString delay = Sections("delay.txt", 0, 0, 0, 1, 0);
    CliResult r = Cli({ "response", delay, "--quantity", "phase", "--points", "5" });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "frequency_hz,phase_deg");
    auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 5u);
    for (const auto& [f, value] : rows)
        EXPECT_NEAR(Number(value), -360 * f / kFs, 1e-9) << f;

    r = Cli({ "response", delay, "--quantity", "group-delay", "--points", "7" });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "frequency_hz,group_delay_samples");
    rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 7u);
    for (const auto& [f, value] : rows)
        EXPECT_NEAR(Number(value), 1.0, 1e-12) << f;

    const double radius = 0.5;
    const QString allPass = Sections("allpass.txt", -radius, 0, -radius, 1, 0);
    r = Cli({ "response", allPass, "--quantity", "group-delay", "--points", "2" });
    ASSERT_EQ(r.status, 0) << r.err;
    rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(Number(rows[0].second), (1 + radius) / (1 - radius), 1e-12);
    EXPECT_NEAR(Number(rows[1].second), (1 - radius) / (1 + radius), 1e-12);
}

// 1 + z^-2 has its zeros at fs / 4: "undefined" there and beyond fs / 2, never nan.
TEST_F(ViewsCliTest, UndefinedValuesAreWrittenAsSuch)
{
    const QString notch = Sections("notch.txt", 0, 0, 1, 0, 1);
    for (const char* quantity : { "group-delay", "phase" }) {
        const CliResult r = Cli(
            { "response", notch, "--quantity", quantity, "--points", "6", "--fmax", "30000" });
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
        const auto rows = Rows(r.out);
        ASSERT_EQ(rows.size(), 6u);
        for (const auto& [f, value] : rows) {
            const bool undefined = f == 12000 || f > kFs / 2;
            EXPECT_EQ(value == "undefined", undefined) << quantity << " " << f << " " << value;
            if (!undefined && std::string(quantity) == "group-delay") {
                EXPECT_NEAR(Number(value), 1.0, 1e-9) << f;
            }
        }
    }
    // An all-zero numerator has neither phase nor delay anywhere.
    const CliResult silent = Cli({ "response", Sections("silent.txt", -0.5, 0.25, 0, 0, 0),
        "--quantity", "phase", "--points", "3" });
    ASSERT_EQ(silent.status, 0) << silent.err;
    EXPECT_EQ(
        silent.out, "frequency_hz,phase_deg\n0,undefined\n12000,undefined\n24000,undefined\n");
}

TEST_F(ViewsCliTest, MagnitudeStaysTheDefaultByteForByte)
{
    const QString file = Sections("resonator.txt", -1.2, 0.5, 0.3, 0, 0);
    const CliResult plain = Cli({ "response", file, "--points", "50" });
    const CliResult named = Cli({ "response", file, "--points", "50", "--quantity", "magnitude" });
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(plain.out.substr(0, plain.out.find('\n')), "frequency_hz,magnitude_db");
    EXPECT_EQ(plain.out, named.out);
}

TEST_F(ViewsCliTest, BadViewOptionsAreUsageErrors)
{
    const QString file = Sections("delay.txt", 0, 0, 0, 1, 0);
    struct Case
    {
        QStringList arguments;
        const char* named;
    };
    const Case cases[] = {
        { { "response", file, "--quantity", "Phase" }, "--quantity" },
        { { "response", file, "--quantity", "" }, "--quantity" },
        { { "response", file, "--quantity", "pole-zero" }, "--quantity" },
        { { "response", file, "--quantity" }, "quantity" },
        // The quantised column is a magnitude: it does not go with the phase or the delay.
        { { "response", file, "--quantity", "phase", "--format", "q15" }, "--format" },
        { { "response", file, "--quantity", "group-delay", "--format", "float32" }, "--format" },
        { { "plot", file, "-o", Path("x.png"), "--view", "bode" }, "--view" },
        { { "plot", file, "-o", Path("x.png"), "--view", "group_delay" }, "--view" },
        { { "plot", file, "-o", Path("x.png"), "--time", "sine" }, "--time" },
        { { "plot", file, "-o", Path("x.png"), "--time", "" }, "--time" },
    };
    for (const Case& c : cases) {
        const CliResult r = Cli(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_FALSE(QFile::exists(Path("x.png")));
}

// The phase of z^-1 over 0 .. 24 kHz in 1000 columns: axis -180 .. 0 at 15 degrees a row of 25
// pixels; the delay is flat at 1 on the axis 0.994 .. 1.006.
TEST_F(ViewsCliTest, PlotDrawsTheFrequencyViews)
{
    const QString delay = Sections("delay.txt", 0, 0, 0, 1, 0);
    CliResult r
        = Cli({ "plot", delay, "-o", Path("phase.png"), "--view", "phase", "--fmax", "24000" });
    ASSERT_EQ(r.status, 0) << r.err;
    QImage image = Picture("phase.png");
    ASSERT_EQ(image.height(), 2 * H);
    for (int i : { 100, 500, 900 }) {
        const double f = std::round(24.0 * i / (24000.0 / 65536)) * (24000.0 / 65536);
        const int row = H - static_cast<int>(std::lround(18 + (180 - 360 * f / kFs) * 25 / 15));
        bool found = false;
        for (int y = row - 1; y <= row + 1; ++y)
            found = found || At(image, 40 + i, y) == kCurve;
        EXPECT_TRUE(found) << i;
    }

    r = Cli({ "plot", delay, "-o", Path("delay.png"), "--view", "group-delay", "--fmax", "24000" });
    ASSERT_EQ(r.status, 0) << r.err;
    image = Picture("delay.png");
    for (int x : { 100, 500, 900 })
        EXPECT_EQ(At(image, x, H - 168), kCurve) << x;
}

TEST_F(ViewsCliTest, PlotDrawsThePoleZeroDiagram)
{
    const QString file = Sections("resonator.txt", -1.2, 0.5, 1, 0, 0);
    const CliResult r = Cli({ "plot", file, "-o", Path("pz.png"), "--view", "pole-zero" });
    ASSERT_EQ(r.status, 0) << r.err;
    const QImage image = Picture("pz.png");
    ASSERT_EQ(image.width(), 1060);
    ASSERT_EQ(image.height(), 2 * H);
    const PoleZeroLayout l(1060, H, 1.25);
    for (double im : { std::sqrt(0.14), -std::sqrt(0.14) })
        EXPECT_EQ(At(image, l.X(0.6), l.Y(im)), kTrace) << im;
    EXPECT_EQ(At(image, l.X(-1), l.CentreY()), kBlack);
}

// The step's input stands at +1 across the picture (height 243 + 50 over the lower picture's
// bottom); the impulse's is back on its baseline after its one sample.
TEST_F(ViewsCliTest, PlotDrawsImpulseAndStep)
{
    const QString file = Sections("resonator.txt", -1.2, 0.5, 0.3, 0, 0);
    for (const char* input : { "step", "impulse" }) {
        const QString name = QString::fromLatin1(input) + QStringLiteral(".png");
        const CliResult r
            = Cli({ "plot", file, "-o", Path(name.toLatin1().constData()), "--time", input });
        ASSERT_EQ(r.status, 0) << r.err;
        const QImage image = Picture(name.toLatin1().constData());
        const bool step = std::string(input) == "step";
        for (int x : { 200, 600, 1000 }) {
            EXPECT_EQ(At(image, x, 2 * H - 293) == kTrace, step) << input << " " << x;
            EXPECT_EQ(At(image, x, 2 * H - 243) == kTrace, !step) << input << " " << x;
        }
    }
}

} // namespace
