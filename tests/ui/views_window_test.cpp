// SPDX-License-Identifier: MIT
// The views in the main window driven as a user drives them: the pictures' menus, the readouts
// of the phase and group-delay views, the impulse and step inputs, the views kept across a
// restart, and the Pole-Zero window following designs and showing quantised poles.
#include "analysis/pole_zero.h"
#include "plot/graphical.h"
#include "quant/precision_format.h"
#include "tests/ui/ui_test_support.h"
#include "ui/picture_frame.h"
#include "ui/pole_zero_window.h"
#include "ui/view_menu.h"
#include "workflow/views.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <cmath>

namespace {

using uitest::Click;
using uitest::Entry;
using uitest::EntryTexts;
using uitest::Pixel;

bool HasColour(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Pixel(image, x, y) == colour)
                return true;
    return false;
}

// BIQUAD is { a1, a2, b0, b1, b2 }: poles at 0.6 +- j sqrt(0.14).
constexpr BIQUAD kResonator { -1.2, 0.5, 1.0, 0.0, 0.0 };

FilterDesign OneSection(const BIQUAD& q)
{
    FilterDesign d {};
    d.nbSections = 1;
    d.biquads[0] = q;
    return d;
}

} // namespace

class ViewsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menusOfferTheViewsChecked();
    void phaseAndGroupDelayReadTheMarker();
    void timeViewsRetitleTheirPicture_data();
    void timeViewsRetitleTheirPicture();
    void viewsSurviveARestart();
    void undefinedReadoutOfASilentCascade();

    void poleZeroWindowFollowsDesigns();
    void poleZeroWindowShowsQuantisedPoles();
    void closedPoleZeroWindowComputesNothing();
    void poleZeroWindowOpensClearOfThePanel();

private:
    // Right-click menu of a picture of the window.
    void FillMenu(TestWindow& w, QMenu& menu, PlotPicture picture)
    {
        const QRect frame = picture == PlotPicture::Frequency ? w.dialog->FreqFrameRect()
                                                              : w.dialog->TimeFrameRect();
        w.dialog->FillContextMenu(menu, frame.center());
    }
    void Choose(TestWindow& w, PlotPicture picture, const char* entry)
    {
        QMenu menu;
        FillMenu(w, menu, picture);
        QAction* action = Entry(menu, entry);
        QVERIFY2(action, entry);
        action->trigger();
        w.dialog->PaintGraphs();
    }

    std::unique_ptr<TestStore> store;
};

void ViewsWindowTest::init()
{
    store = std::make_unique<TestStore>();
}

void ViewsWindowTest::cleanup()
{
    store.reset();
}

void ViewsWindowTest::menusOfferTheViewsChecked()
{
    TestWindow w(*store);
    {
        QMenu menu;
        FillMenu(w, menu, PlotPicture::Frequency);
        const QStringList texts = EntryTexts(menu);
        QCOMPARE(texts.mid(0, 5),
            QStringList({ "Magnitude", "Phase", "Group delay", "-", "Pole-Zero" }));
        QCOMPARE(texts.last(), QStringLiteral("&About Orvane..."));
        QVERIFY(Entry(menu, "Magnitude")->isCheckable());
        QVERIFY(Entry(menu, "Magnitude")->isChecked());
        QVERIFY(!Entry(menu, "Phase")->isChecked());
        QVERIFY(!Entry(menu, "Pole-Zero")->isCheckable());
    }
    Choose(w, PlotPicture::Time, "Step");
    QMenu menu;
    FillMenu(w, menu, PlotPicture::Time);
    QCOMPARE(EntryTexts(menu).mid(0, 5),
        QStringList({ "Sine burst", "Impulse", "Step", "-", "Pole-Zero" }));
    QVERIFY(Entry(menu, "Step")->isChecked());
    QVERIFY(!Entry(menu, "Sine burst")->isChecked());
    // Outside both pictures the menu holds the About entry alone.
    QMenu other;
    w.dialog->FillContextMenu(other, QPoint(1, 1));
    QCOMPARE(EntryTexts(other), QStringList({ "-", "&About Orvane..." }));
}

// The default design, a second-order Butterworth low pass at 1 kHz, turns by exactly -90
// degrees at its corner, where the marker goes; the delay there is positive. Back in the
// magnitude view the picture is the one drawn before.
void ViewsWindowTest::phaseAndGroupDelayReadTheMarker()
{
    TestWindow w(*store);
    Click(w.dialog->Control(Ctl::Create));
    w.dialog->PaintGraphs();
    QCOMPARE(w.app->markerFrequency, 1000.0);
    const QImage magnitude = w.app->plotter.FrequencyImage().copy();

    std::vector<TextRecord> texts;
    w.app->plotter.FrequencySurface().SetTextLog(&texts);
    Choose(w, PlotPicture::Frequency, "Phase");
    QCOMPARE(w.app->frequencyView, FrequencyView::kPhase);
    QSettings settings(store->FileName(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Views/Frequency")).toString(), QStringLiteral("phase"));
    ViewValue value = w.app->plotter.MarkerViewValue();
    QVERIFY(value.defined);
    // The nearest point of the sweep lies within 0.23 Hz of the corner: 0.02 degrees.
    QVERIFY2(std::fabs(value.value + 90.0) < 0.05, qPrintable(QString::number(value.value)));
    QVERIFY(HasColour(w.app->plotter.FrequencyImage(), PlotColours::kCurve));
    bool unit = false;
    for (const TextRecord& t : texts)
        unit = unit || t.text == "deg";
    QVERIFY(unit);

    texts.clear();
    Choose(w, PlotPicture::Frequency, "Group delay");
    value = w.app->plotter.MarkerViewValue();
    QVERIFY(value.defined && value.value > 0);
    bool readout = false;
    for (const TextRecord& t : texts)
        readout = readout || (t.text.find(" samples (") != std::string::npos);
    QVERIFY(readout);

    w.app->plotter.FrequencySurface().SetTextLog(nullptr);
    Choose(w, PlotPicture::Frequency, "Magnitude");
    QCOMPARE(w.app->plotter.FrequencyImage(), magnitude);
}

void ViewsWindowTest::timeViewsRetitleTheirPicture_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("title");
    QTest::newRow("impulse") << "Impulse" << int(TimeView::kImpulse)
                             << "Time Response (to a unit impulse)";
    QTest::newRow("step") << "Step" << int(TimeView::kStep) << "Time Response (to a unit step)";
    QTest::newRow("burst again") << "Sine burst" << int(TimeView::kSineBurst)
                                 << "Time Response (to a sine wave burst)";
}

void ViewsWindowTest::timeViewsRetitleTheirPicture()
{
    QFETCH(QString, entry);
    QFETCH(int, view);
    QFETCH(QString, title);
    TestWindow w(*store);
    Click(w.dialog->Control(Ctl::Create));
    Choose(w, PlotPicture::Time, "Impulse");
    Choose(w, PlotPicture::Time, entry.toLatin1().constData());
    QCOMPARE(int(w.app->timeView), view);
    auto* group = qobject_cast<QGroupBox*>(w.dialog->Control(Ctl::TimeGroup));
    QVERIFY(group);
    QCOMPARE(group->title(), title);
    QCOMPARE(int(w.app->plotter.Burst().result().input), int(TimeInputOf(TimeView(view))));
    QCOMPARE(w.app->plotter.Burst().result().status, int(kBurstSimulated));
    QVERIFY(HasColour(w.app->plotter.TimeImage(), PlotColours::kTrace));
}

void ViewsWindowTest::viewsSurviveARestart()
{
    {
        TestWindow w(*store);
        Choose(w, PlotPicture::Frequency, "Group delay");
        Choose(w, PlotPicture::Time, "Step");
    }
    TestWindow w(*store);
    QCOMPARE(w.app->frequencyView, FrequencyView::kGroupDelay);
    QCOMPARE(w.app->timeView, TimeView::kStep);
    QCOMPARE(qobject_cast<QGroupBox*>(w.dialog->Control(Ctl::TimeGroup))->title(),
        QString::fromLatin1(kStepGroupTitle));
    QMenu menu;
    FillMenu(w, menu, PlotPicture::Frequency);
    QVERIFY(Entry(menu, "Group delay")->isChecked());
    // The first design after the restart is drawn in the restored view.
    Click(w.dialog->Control(Ctl::Create));
    w.dialog->PaintGraphs();
    QVERIFY(CurrentFrequencyViewTable(*w.app) != nullptr);
    QVERIFY(w.app->plotter.MarkerViewValue().defined);
}

// An analysed text whose only section has an all-zero numerator: no phase anywhere.
void ViewsWindowTest::undefinedReadoutOfASilentCascade()
{
    TestWindow w(*store);
    Choose(w, PlotPicture::Frequency, "Phase");
    std::vector<TextRecord> texts;
    w.app->plotter.FrequencySurface().SetTextLog(&texts);
    w.app->analyzerMode = 1;
    w.dialog->TakeSections(OneSection({ -0.5, 0.25, 0.0, 0.0, 0.0 }), 48000);
    w.dialog->PaintGraphs();
    w.app->plotter.FrequencySurface().SetTextLog(nullptr);
    QVERIFY(!w.app->plotter.MarkerViewValue().defined);
    bool undefined = false;
    for (const TextRecord& t : texts) {
        undefined = undefined || t.text == "undefined";
        QVERIFY2(t.text.find("nan") == std::string::npos, t.text.c_str());
    }
    QVERIFY(undefined);
    QVERIFY(!HasColour(w.app->plotter.FrequencyImage(), PlotColours::kCurve));
}

void ViewsWindowTest::poleZeroWindowFollowsDesigns()
{
    TestWindow w(*store);
    Click(w.dialog->Control(Ctl::Create));
    w.dialog->PaintGraphs();
    Choose(w, PlotPicture::Frequency, "Pole-Zero");
    CPoleZeroWindow* window = FindPoleZeroWindow(*w.dialog);
    QVERIFY(window);
    QVERIFY(window->isWindow());
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QCOMPARE(window->parentWidget(), w.dialog.get());
    QCOMPARE(window->windowTitle(), QStringLiteral("Pole-Zero"));
    // A second choice brings the same window forward.
    Choose(w, PlotPicture::Time, "Pole-Zero");
    QCOMPARE(FindPoleZeroWindow(*w.dialog), window);

    auto poles = [&] { return PoleZeroPoints(w.app->design).poles; };
    auto shown = [&](const std::vector<PoleZeroPoint>& points) {
        const PoleZeroLayout& l = window->Plot().Layout();
        const QImage& image = window->Plot().Image();
        for (const PoleZeroPoint& p : points)
            if (Pixel(image, l.X(p.z.re), l.Y(p.z.im)) != PlotColours::kTrace)
                return false;
        return true;
    };
    const std::vector<PoleZeroPoint> first = poles();
    QCOMPARE(first.size(), size_t(2));
    QVERIFY(shown(first));

    w.Type(Ctl::Fc1, QStringLiteral("9000"));
    Click(w.dialog->Control(Ctl::Create));
    w.dialog->PaintGraphs();
    const std::vector<PoleZeroPoint> second = poles();
    QVERIFY(std::fabs(second[0].z.im - first[0].z.im) > 0.1);
    QVERIFY(shown(second));
    QVERIFY(!shown(first));

    // A failed design empties the pictures and the diagram alike.
    w.Type(Ctl::Fs, QStringLiteral("0"));
    Click(w.dialog->Control(Ctl::Create));
    w.dialog->PaintGraphs();
    QVERIFY(!shown(second));
}

// The Pole-Zero window opens as the editor does: beside the main window, or where it leaves
// Load, Save, Type and Kind in sight, on a screen; never at the screen's top-left corner over
// them.
void ViewsWindowTest::poleZeroWindowOpensClearOfThePanel()
{
    TestWindow w(*store);
    w.dialog->move(0, 0);
    w.dialog->show();
    Click(w.dialog->Control(Ctl::Create));
    CPoleZeroWindow* window = OpenPoleZeroWindow(*w.dialog);
    QVERIFY(window);
    const QRect panel = w.dialog->PanelArea();
    QVERIFY(!panel.isEmpty());
    const QRect place(window->pos(), window->size());
    QVERIFY2(!place.intersects(panel),
        qPrintable(QStringLiteral("Pole-Zero at %1,%2 %3x%4 over the panel %5,%6 %7x%8")
                       .arg(place.x())
                       .arg(place.y())
                       .arg(place.width())
                       .arg(place.height())
                       .arg(panel.x())
                       .arg(panel.y())
                       .arg(panel.width())
                       .arg(panel.height())));
    bool onScreen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().contains(place);
    QVERIFY(onScreen);
    QVERIFY(place.width() >= 200);
}

// Analysed sections in q8.2: 1 - 1.2 z^-1 + 0.5 z^-2 runs as 1 - 1.25 z^-1 + 0.5 z^-2, whose
// poles are 0.625 +- j sqrt(0.5 - 0.625^2), beside the ideal 0.6 +- j sqrt(0.14).
void ViewsWindowTest::poleZeroWindowShowsQuantisedPoles()
{
    TestWindow w(*store);
    w.app->analyzerMode = 1;
    w.dialog->TakeSections(OneSection(kResonator), 48000);
    w.dialog->PaintGraphs();
    CPoleZeroWindow* window = OpenPoleZeroWindow(*w.dialog);
    QVERIFY(window);

    // Chosen as the Q format dialog chooses it, with the window already open.
    PrecisionFormat format;
    std::string error;
    QCOMPARE(MakeQFormat(8, 2, format, error), 0);
    w.dialog->ChoosePrecision(format);
    const PoleZeroLayout& l = window->Plot().Layout();
    const QImage& image = window->Plot().Image();
    const double quantised = std::sqrt(0.5 - 0.625 * 0.625);
    const double ideal = std::sqrt(0.14);
    QCOMPARE(Pixel(image, l.X(0.625), l.Y(quantised)), PlotColours::kCurve);
    QCOMPARE(Pixel(image, l.X(0.625), l.Y(-quantised)), PlotColours::kCurve);
    QCOMPARE(Pixel(image, l.X(0.6), l.Y(ideal)), PlotColours::kTrace);

    // The pointer over the quantised pole names it.
    QMouseEvent move(QEvent::MouseMove, QPointF(l.X(0.625) + 1, l.Y(-quantised)),
        window->Canvas()->mapToGlobal(QPointF(l.X(0.625) + 1, l.Y(-quantised))), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->Canvas(), &move);
    QVERIFY2(window->ReadoutText().startsWith(QStringLiteral("quantised pole: r = 0.7071")),
        qPrintable(window->ReadoutText()));

    // Back to double: the red crosses go.
    w.app->precision = kDoubleFormat;
    w.dialog->Workflow().UpdateDerivedData();
    w.dialog->PaintGraphs();
    QVERIFY(!HasColour(window->Plot().Image(), PlotColours::kCurve));
}

void ViewsWindowTest::closedPoleZeroWindowComputesNothing()
{
    TestWindow w(*store);
    CPoleZeroWindow* window = OpenPoleZeroWindow(*w.dialog);
    QVERIFY(window);
    QVERIFY(window->close());
    QTRY_VERIFY(FindPoleZeroWindow(*w.dialog) == nullptr);
    Click(w.dialog->Control(Ctl::Create));
    QVERIFY(w.app->views);
    QVERIFY(!w.app->views->poleZeroShown);
    QVERIFY(!w.app->views->poleZero.valid);
}

QTEST_MAIN(ViewsWindowTest)
#include "views_window_test.moc"
