// SPDX-License-Identifier: MIT
// The time picture of spans of at most 2048 samples, pixel for pixel against pictures drawn by
// the earlier plotter, which simulated at most 2048 samples in a fixed buffer while painting
// (tests/plot/data/time_golden). ORVANE_WRITE_TIME_GOLDENS=<folder> writes the pictures there
// instead of comparing them.
#include "tests/plot/plot_fixture.h"

#include <QDir>
#include <QImage>

namespace {

struct GoldenCase
{
    const char* name;
    int kind;
    int type;
    int order;
    double fs;
    double fc1;
    double fc2;
    double tMax; // seconds
    double marker; // Hz
    int width; // of the time picture
    int analyzerMode;
    TimeView view;
};

// Both drawing paths (a sample per column or more, fewer samples than columns), both modes, the
// three inputs, the widest picture and two warnings.
const GoldenCase kGoldenCases[] = {
    { "lp_butterworth_20ms", kButterworth, kLowPass, 4, 48000, 1000, 0, 0.02, 1000, 975, 0,
        TimeView::kSineBurst },
    { "lp_butterworth_2ms_oversampled", kButterworth, kLowPass, 4, 48000, 1000, 0, 0.002, 1000,
        1060, 0, TimeView::kSineBurst },
    { "lp_butterworth_40ms", kButterworth, kLowPass, 4, 48000, 1000, 0, 0.04, 900, 1060, 0,
        TimeView::kSineBurst },
    { "bp_chebyshev_aliasing_warning", kChebyshev, kBandPass, 4, 8000, 500, 1500, 0.25, 1000, 1060,
        1, TimeView::kSineBurst },
    { "hp_chebyshev_step", kChebyshev, kHighPass, 5, 44100, 2000, 0, 0.04, 3000, 1060, 0,
        TimeView::kStep },
    { "lp_butterworth_impulse", kButterworth, kLowPass, 2, 48000, 500, 0, 0.01, 500, 1060, 0,
        TimeView::kImpulse },
    { "bs_cauer_widest_oversampled", kCauer, kBandStop, 4, 48000, 2000, 4000, 0.03, 1000, 2100, 0,
        TimeView::kSineBurst },
    { "near_nyquist_warning", kButterworth, kLowPass, 4, 48000, 1000, 0, 0.02, 23900, 1060, 0,
        TimeView::kSineBurst },
};

class TimeGoldenTest : public PlotFixture, public ::testing::WithParamInterface<GoldenCase>
{
};

TEST_P(TimeGoldenTest, SameAsTheEarlierPlotter)
{
    const GoldenCase& c = GetParam();
    host.SetPictureSize(PlotPicture::Frequency, c.width, 333);
    host.SetPictureSize(PlotPicture::Time, c.width, 333);
    analyzerMode = c.analyzerMode;
    state->timeView = c.view;
    Design(c.kind, c.type, c.order, c.fs, c.fc1, c.fc2, c.fs / 2);
    plot.SetTMax(c.tMax);
    PlaceMarker(c.marker);
    Paint();
    const QImage picture = plot.TimeImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull());
    const QString file = QString::fromLatin1(c.name) + QStringLiteral(".png");

    const QByteArray writeTo = qgetenv("ORVANE_WRITE_TIME_GOLDENS");
    if (!writeTo.isEmpty()) {
        ASSERT_TRUE(picture.save(QDir(QString::fromLocal8Bit(writeTo)).filePath(file)));
        GTEST_SKIP() << "written";
    }
    const QImage golden = QImage(QDir(QStringLiteral(ORVANE_TIME_GOLDEN_DIR)).filePath(file))
                              .convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(golden.isNull()) << file.toStdString();
    ASSERT_EQ(picture.size(), golden.size());
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != golden.pixel(x, y)) {
                if (differing++ == 0)
                    first = QPoint(x, y);
            }
    EXPECT_EQ(differing, 0) << "first at (" << first.x() << ", " << first.y() << ")";
}

INSTANTIATE_TEST_SUITE_P(Spans, TimeGoldenTest, ::testing::ValuesIn(kGoldenCases),
    [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

} // namespace
