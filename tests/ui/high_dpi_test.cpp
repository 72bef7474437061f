// SPDX-License-Identifier: MIT
// The main window at a device-pixel ratio of 2 (QT_SCALE_FACTOR=2): the frames keep their 1060
// logical pixels, the pictures keep their own pixel geometry, and the grid stays within the
// 2048 columns of the burst buffers.
#include "plot/graphical.h"
#include "tests/ui/ui_test_support.h"
#include "ui/picture_frame.h"

#include <QAbstractButton>
#include <QTest>

class HighDpiTest : public QObject
{
    Q_OBJECT

private slots:
    void picturesKeepTheirGeometry();
};

void HighDpiTest::picturesKeepTheirGeometry()
{
    TestStore store;
    TestWindow w(store);
    w.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.dialog.get()));
    QCOMPARE(w.dialog->devicePixelRatio(), 2.0);
    static_cast<QAbstractButton*>(w.dialog->Control(Ctl::Create))->click();
    w.dialog->PaintGraphs();

    CPictureFrame* frame = w.dialog->Picture(Ctl::FreqFrame);
    QCOMPARE(frame->width(), kGraphFrameWidth);
    QCOMPARE(w.app->plotter.GridWidth(), 1000);
    QVERIFY(w.app->plotter.GridWidth() <= 2048);
    const QImage& image = w.app->plotter.FrequencyImage();
    QCOMPARE(image.width(), kGraphFrameWidth);
    QCOMPARE(image.height(), frame->height());

    // On screen each picture pixel covers 2 x 2 device pixels of the same colour.
    const QImage shown = frame->grab().toImage();
    QCOMPARE(shown.width(), 2 * kGraphFrameWidth);
    int compared = 0;
    for (int y = 3; y < image.height(); y += 37) {
        for (int x = 3; x < image.width(); x += 41) {
            const QRgb want = image.pixel(x, y);
            QCOMPARE(shown.pixel(2 * x, 2 * y) | 0xff000000, want | 0xff000000);
            QCOMPARE(shown.pixel(2 * x + 1, 2 * y + 1) | 0xff000000, want | 0xff000000);
            ++compared;
        }
    }
    QVERIFY(compared > 100);
}

QTEST_MAIN(HighDpiTest)
#include "high_dpi_test.moc"
