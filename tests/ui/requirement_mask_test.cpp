// SPDX-License-Identifier: MIT
// The requirement on the magnitude picture, driven through the frequency picture's menu with the
// dialog answered by the test: the forbidden regions shaded and the rest of the picture as it
// was, the violating part of the curve thick in red, the margin in the legend against the
// closed form of the Butterworth response, the Minimum order dialog's requirement as the first
// values, and a requirement that does not hold refused.
#include "plot/graphical.h"
#include "tests/ui/ui_test_support.h"
#include "ui/minimum_order_dlg.h"
#include "ui/requirement_dlg.h"
#include "workflow/requirement_mask.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <numbers>

namespace {

using uitest::Click;
using uitest::Entry;
using uitest::Pixel;
// |H| in dB of the fourth-order bilinear Butterworth low pass at 1 kHz, fs 48 kHz.
double ButterworthDb(double f)
{
    const double ratio
        = std::tan(std::numbers::pi * f / 48000) / std::tan(std::numbers::pi * 1000 / 48000);
    return -10.0 * std::log10(1.0 + std::pow(ratio, 8.0));
}

// Answers the dialog with a queued requirement and records the first values it was given.
class FakeRequirementPort : public RequirementPort
{
public:
    std::optional<OrderRequirement> AskRequirement(
        QWidget*, const OrderRequirement& prefill) override
    {
        prefills.push_back(prefill);
        return answer;
    }
    std::vector<OrderRequirement> prefills;
    std::optional<OrderRequirement> answer;
};

OrderRequirement LowPass(double fc1, double stop1, double ripple, double attenuation)
{
    OrderRequirement r {};
    r.type = kLowPass;
    r.fs = 48000;
    r.fc1 = fc1;
    r.stop1 = stop1;
    r.ripple = ripple;
    r.attenuation = attenuation;
    return r;
}

// The number before " dB" at the end of a legend row.
double RowDb(const std::string& row)
{
    const size_t unit = row.rfind(" dB");
    const size_t start = row.rfind(' ', unit - 1);
    return std::stod(row.substr(start + 1, unit - start - 1));
}

} // namespace

class RequirementMaskTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void entriesFollowTheDesignAndTheMask();
    void maskShadesTheForbiddenRegionsOnly();
    void violatingPartDrawnThickInRed();
    void startsFromTheMinimumOrderRequirement();
    void requirementThatDoesNotHoldIsRefused();

private:
    void Trigger(const char* text)
    {
        QMenu menu;
        w->dialog->FillContextMenu(menu, w->dialog->FreqFrameRect().center());
        QAction* action = Entry(menu, text);
        QVERIFY2(action && action->isEnabled(), text);
        action->trigger();
        w->dialog->PaintGraphs();
    }
    // The fourth-order Butterworth low pass at 1 kHz.
    void DesignOrder4()
    {
        w->Type(Ctl::Order, QStringLiteral("4"));
        Click(w->dialog->Control(Ctl::Create));
        w->dialog->PaintGraphs();
    }
    const QImage& Picture() { return w->app->plotter.FrequencyImage(); }
    // Picture row of a level in dB and column of a frequency on the default linear axis.
    int Row(double db)
    {
        const PlotGrid& g = w->app->plotter.FrequencyGrid();
        const double top = w->app->tables.respTopDb;
        return g.height - 18 - g.gridHeight
            + static_cast<int>(std::lround((top - db) * w->app->plotter.PixelsPerDb()));
    }
    int Column(double f)
    {
        return 40 + static_cast<int>(std::lround(f / w->app->plotter.HzPerPixel()));
    }

    std::unique_ptr<TestStore> store;
    std::unique_ptr<TestWindow> w;
    FakeRequirementPort port;
};

void RequirementMaskTest::init()
{
    store = std::make_unique<TestStore>();
    w = std::make_unique<TestWindow>(*store);
    port = FakeRequirementPort {};
    w->dialog->SetRequirementPort(&port);
}

void RequirementMaskTest::cleanup()
{
    w.reset();
    store.reset();
}

void RequirementMaskTest::entriesFollowTheDesignAndTheMask()
{
    {
        QMenu menu;
        w->dialog->FillContextMenu(menu, w->dialog->FreqFrameRect().center());
        QVERIFY(!Entry(menu, "Requirement...")->isEnabled());
        QVERIFY(!Entry(menu, "Remove requirement")->isEnabled());
    }
    DesignOrder4();
    const QImage before = Picture().copy();
    port.answer = LowPass(1000, 3000, 3.5, 30);
    Trigger("Requirement...");
    QVERIFY(ShownRequirement(*w->app));
    QVERIFY(Picture() != before);
    // Removing it gives back the picture drawn without it, pixel for pixel.
    Trigger("Remove requirement");
    QVERIFY(!ShownRequirement(*w->app));
    QCOMPARE(Picture(), before);
    QMenu menu;
    w->dialog->FillContextMenu(menu, w->dialog->FreqFrameRect().center());
    QVERIFY(!Entry(menu, "Remove requirement")->isEnabled());
}

// Pass band to 1 kHz within 3.5 dB, 30 dB down from 3 kHz: the order-4 Butterworth meets it by
// 3.5 - 3.0103 dB. Below the pass band's floor and above the stop band's ceiling the picture is
// shaded; above the floor in the pass band, below the ceiling in the stop band and between the
// bands it is untouched.
void RequirementMaskTest::maskShadesTheForbiddenRegionsOnly()
{
    DesignOrder4();
    const QImage before = Picture().copy();
    port.answer = LowPass(1000, 3000, 3.5, 30);
    Trigger("Requirement...");
    const QImage& after = Picture();

    const std::vector<std::string>& rows = w->app->plotter.ComparisonLegendRows();
    QCOMPARE(rows.size(), size_t(1));
    QVERIFY2(rows[0].rfind("Requirement met, margin ", 0) == 0, rows[0].c_str());
    const double deviation = -ButterworthDb(1000);
    const double attenuation = -ButterworthDb(3000);
    const double margin = std::min(3.5 - deviation, attenuation - 30);
    QVERIFY2(std::fabs(RowDb(rows[0]) - margin) < 0.0006, rows[0].c_str());
    const RequirementMaskState* mask = ShownRequirement(*w->app);
    QVERIFY(mask && mask->measured);
    QVERIFY(std::fabs(mask->margin.marginDb - margin) < 1e-6);

    const QRect legend = w->app->plotter.ComparisonLegendBox();
    const auto changed = [&](int x, int y) { return Pixel(after, x, y) != Pixel(before, x, y); };
    // Stop band: above -30 dB at 10 kHz shaded, below it (and above the curve) not.
    QVERIFY(!legend.contains(Column(10000), Row(-20)));
    QVERIFY(changed(Column(10000), Row(-20)));
    QVERIFY(!changed(Column(10000), Row(-40)));
    // Pass band: below -3.5 dB at 500 Hz shaded, above it not; between the bands nothing.
    QVERIFY(changed(Column(500), Row(-60)));
    QVERIFY(!changed(Column(500), Row(-2)));
    QVERIFY(!changed(Column(2000), Row(-20)));
    QVERIFY(!changed(Column(2000), Row(-60)));
    // Meeting it, the curve is drawn as before: one pixel thick.
    const int curveRow = Row(ButterworthDb(10000));
    QVERIFY(Pixel(after, Column(10000), curveRow - 3) != PlotColours::kCurve);
}

// 45 dB from 3 kHz: the order-4 Butterworth reaches 45 dB only near 3.6 kHz. From 3 kHz up to
// there the curve is drawn three pixels thick in red; beyond it, one pixel as before. The
// legend says it misses, by the closed form's margin.
void RequirementMaskTest::violatingPartDrawnThickInRed()
{
    DesignOrder4();
    const QImage before = Picture().copy();
    port.answer = LowPass(1000, 3000, 3.5, 45);
    Trigger("Requirement...");
    const QImage& after = Picture();
    const std::vector<std::string>& rows = w->app->plotter.ComparisonLegendRows();
    QCOMPARE(rows.size(), size_t(1));
    QVERIFY2(rows[0].rfind("Requirement missed, margin -", 0) == 0, rows[0].c_str());
    QVERIFY2(std::fabs(RowDb(rows[0]) - (-ButterworthDb(3000) - 45)) < 0.0006, rows[0].c_str());

    const auto redRun = [](const QImage& image, int x) {
        int longest = 0;
        int run = 0;
        for (int y = 0; y < image.height(); ++y) {
            run = Pixel(image, x, y) == PlotColours::kCurve ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    };
    const int inside = Column(3200);
    QVERIFY(ButterworthDb(3200) > -45);
    QVERIFY2(redRun(after, inside) >= 3, qPrintable(QString::number(redRun(after, inside))));
    QVERIFY(redRun(before, inside) < 3);
    // Far in the stop band the curve lies below the ceiling: as thin as before.
    QCOMPARE(redRun(after, Column(12000)), redRun(before, Column(12000)));
}

// After Use in the Minimum order dialog, the requirement dialog starts from that dialog's stop
// edge and attenuation.
void RequirementMaskTest::startsFromTheMinimumOrderRequirement()
{
    DesignOrder4();
    w->dialog->OnMinimumOrder();
    CMinimumOrderDlg* d = w->dialog->MinimumOrderDialog();
    QVERIFY(d);
    d->Stop1Field()->setText(QStringLiteral("2500 Hz"));
    d->AttenuationField()->setText(QStringLiteral("40 dB"));
    d->UseButton(kButterworth)->click();
    w->dialog->PaintGraphs();
    port.answer.reset();
    Trigger("Requirement...");
    QCOMPARE(port.prefills.size(), size_t(1));
    QCOMPARE(port.prefills[0].stop1, 2500.0);
    QCOMPARE(port.prefills[0].attenuation, 40.0);
    QCOMPARE(port.prefills[0].fc1, 1000.0);
    // Cancelled: nothing drawn.
    QVERIFY(!ShownRequirement(*w->app));
}

// A stop edge below the corner of a low pass is no requirement: the reason in the
// application's box, nothing drawn.
void RequirementMaskTest::requirementThatDoesNotHoldIsRefused()
{
    DesignOrder4();
    const QImage before = Picture().copy();
    port.answer = LowPass(1000, 800, 1, 40);
    Trigger("Requirement...");
    QCOMPARE(w->dialogs.messages.size(), 1);
    QVERIFY2(w->dialogs.messages[0].text.contains(QStringLiteral("800")),
        qPrintable(w->dialogs.messages[0].text));
    QVERIFY(!ShownRequirement(*w->app));
    QCOMPARE(Picture(), before);

    // The real dialog keeps such a requirement from closing and says why under its fields.
    CRequirementDlg dialog(LowPass(1000, 3000, 1, 40), w->dialog.get());
    dialog.Field(CRequirementDlg::kStop1)->setText(QStringLiteral("800 Hz"));
    QVERIFY(!dialog.Read());
    QVERIFY(dialog.MessageLabel()->text().contains(QStringLiteral("800")));
    dialog.Field(CRequirementDlg::kStop1)->setText(QStringLiteral("abc"));
    QVERIFY(!dialog.Read());
    QVERIFY(dialog.MessageLabel()->text().contains(QStringLiteral("not a number")));
    dialog.Field(CRequirementDlg::kStop1)->setText(QStringLiteral("2,5e3 Hz"));
    const std::optional<OrderRequirement> read = dialog.Read();
    QVERIFY(read);
    QCOMPARE(read->stop1, 2500.0);
}

QTEST_MAIN(RequirementMaskTest)
#include "requirement_mask_test.moc"
