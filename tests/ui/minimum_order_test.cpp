// SPDX-License-Identifier: MIT
// The Minimum order dialog from the frequency picture's menu: its first values from the panel,
// the orders kept up to date as the fields change, bad input with its reason and the Use buttons
// disabled, and Use designing through the panel as Create does. Expected orders are those of
// scipy.signal.buttord (gpass 3.0103 dB), cheb1ord, ellipord and cheb2ord for the same
// requirement, and for Bessel the smallest order of scipy.signal.bessel (norm='mag') at least the
// attenuation down at the stop edge.
#include "engine/cauer_edges.h"
#include "plot/graphical.h"
#include "tests/ui/ui_test_support.h"
#include "ui/minimum_order_dlg.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

const QString kEntry = QStringLiteral("Minimum order...");

bool HasCurve(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == PlotColours::kCurve)
                return true;
    return false;
}

QAction* FindEntry(QMenu& menu)
{
    for (QAction* action : menu.actions())
        if (action->text() == kEntry)
            return action;
    return nullptr;
}

// Opens the dialog through the frequency picture's menu, as a right click there does.
CMinimumOrderDlg* OpenDialog(TestWindow& w)
{
    QMenu menu;
    w.dialog->FillContextMenu(menu, w.dialog->FreqFrameRect().center());
    QAction* entry = FindEntry(menu);
    if (!entry || !entry->isEnabled())
        return nullptr;
    entry->trigger();
    return w.dialog->MinimumOrderDialog();
}

const FilterKind kKinds[] = { kButterworth, kChebyshev, kCauer };

QStringList Orders(const CMinimumOrderDlg& d)
{
    QStringList orders;
    for (FilterKind kind : kKinds)
        orders << d.OrderLabel(kind)->text();
    return orders;
}

QList<bool> UseEnabled(const CMinimumOrderDlg& d)
{
    QList<bool> enabled;
    for (FilterKind kind : kKinds)
        enabled << d.UseButton(kind)->isEnabled();
    return enabled;
}

} // namespace

class MinimumOrderTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { store = std::make_unique<TestStore>(); }
    void cleanup() { store.reset(); }

    void entryInTheFrequencyMenuOnly();
    void entryDisabledInTheFilterAnalyzer();
    void opensWithTheRequestOfThePanel();
    void refusesASamplingFrequencyNoDesignTakes();
    void followsThePanelsBandEdgeRule();
    void opensOnACauerDesignWithItsOrder();
    void bandTypesHaveTwoStopEdges();
    void ordersFollowTheFields();
    void badInput_data();
    void badInput();
    void reasonOfOneKind();
    void useDesigns_data();
    void useDesigns();
    void useCauerTakesTheRequirementsAttenuation();
    void listsChebyshevIIAndBessel();
    void useChebyshevIIPutsTheStopEdgeInTheCorner();
    void useBesselDesignsTheMagNormalisation();

private:
    std::unique_ptr<TestStore> store;
};

void MinimumOrderTest::entryInTheFrequencyMenuOnly()
{
    TestWindow w(*store);
    QMenu frequency;
    w.dialog->FillContextMenu(frequency, w.dialog->FreqFrameRect().center());
    QVERIFY(FindEntry(frequency));
    QVERIFY(FindEntry(frequency)->isEnabled());
    QCOMPARE(frequency.actions().last()->text(), QStringLiteral("&About Orvane..."));

    QMenu time;
    w.dialog->FillContextMenu(time, w.dialog->TimeFrameRect().center());
    QVERIFY(!FindEntry(time));
}

void MinimumOrderTest::entryDisabledInTheFilterAnalyzer()
{
    TestWindow w(*store);
    QTest::mouseClick(qobject_cast<QPushButton*>(w.dialog->Control(Ctl::Analyze)), Qt::LeftButton);
    QCOMPARE(w.app->analyzerMode, 1);
    QMenu menu;
    w.dialog->FillContextMenu(menu, w.dialog->FreqFrameRect().center());
    QVERIFY(FindEntry(menu));
    QVERIFY(!FindEntry(menu)->isEnabled());
    w.dialog->OnMinimumOrder();
    QVERIFY(!w.dialog->MinimumOrderDialog());
}

// The dialog reads the panel as Create would, typed but not yet designed values included, and
// changes nothing in the panel or the state by opening.
void MinimumOrderTest::opensWithTheRequestOfThePanel()
{
    TestWindow w(*store);
    w.Type(Ctl::Fc1, QStringLiteral("2000 Hz"));
    const double designedFc1 = w.app->spec.fc1;
    CMinimumOrderDlg* d = OpenDialog(w);
    QVERIFY(d);
    QVERIFY(d->isVisible());
    QCOMPARE(d->Stop1Field()->text(), QStringLiteral("3000 Hz"));
    QCOMPARE(d->AttenuationField()->text(), QStringLiteral("60 dB"));
    QVERIFY(!d->Stop2Field()->isVisibleTo(d));
    // 2000 to 3000 Hz with 0.1 dB and 60 dB: 17, 10 and 7.
    QCOMPARE(Orders(*d),
        (QStringList { QStringLiteral("> 16"), QStringLiteral("10"), QStringLiteral("7") }));
    QCOMPARE(UseEnabled(*d), (QList<bool> { false, true, true }));
    QVERIFY(d->MessageLabel()->text().startsWith(
        QStringLiteral("Butterworth: no order up to 16 meets the requirement: the closed form "
                       "needs order 17")));
    QVERIFY(d->AttenuationLabel(kButterworth)->text().isEmpty());
    QVERIFY(d->AttenuationLabel(kCauer)->text().endsWith(QStringLiteral(" dB")));
    QCOMPARE(w.Text(Ctl::Fc1), QStringLiteral("2000 Hz"));
    QVERIFY(std::fabs(w.app->spec.fc1 - designedFc1) < 1e-9);
    QVERIFY(w.dialogs.messages.isEmpty());
}

// A panel sampling frequency that Create refuses (1e10 Hz and above: its report could not be read
// back) gets no orders either: the reason, and every Use disabled.
void MinimumOrderTest::refusesASamplingFrequencyNoDesignTakes()
{
    TestWindow w(*store);
    w.Type(Ctl::Fs, QStringLiteral("1e11 Hz"));
    CMinimumOrderDlg* d = OpenDialog(w);
    QVERIFY(d);
    QVERIFY(d->MessageLabel()->text().contains(QStringLiteral("below 1e10 Hz")));
    for (FilterKind kind : { kButterworth, kChebyshev, kCauer, kChebyshev2, kBessel }) {
        QCOMPARE(d->OrderLabel(kind)->text(), QStringLiteral("-"));
        QVERIFY(!d->UseButton(kind)->isEnabled());
    }
}

// Create's reading of a band type replaces an upper edge that is not above the lower one: the
// dialog's orders are for that request, and Use designs it.
void MinimumOrderTest::followsThePanelsBandEdgeRule()
{
    TestWindow w(*store);
    w.Type(Ctl::Fc2, QStringLiteral("4000 Hz"));
    w.dialog->Radio(Ctl::BandPass)->click();
    QVERIFY(w.dialog->DesignValid());
    w.Type(Ctl::Fc1, QStringLiteral("5000 Hz"));
    CMinimumOrderDlg* d = OpenDialog(w);
    QVERIFY(d);
    // The panel as it was typed.
    QCOMPARE(w.Text(Ctl::Fc1), QStringLiteral("5000 Hz"));
    QCOMPARE(w.Text(Ctl::Fc2), QStringLiteral("4000 Hz"));
    // The upper edge becomes (24000 - 5000) / 2 = 9500 Hz; the stop edges 3333.33 and 14250 Hz.
    QCOMPARE(d->Stop1Field()->text(), QStringLiteral("3333.33 Hz"));
    QCOMPARE(d->Stop2Field()->text(), QStringLiteral("14250 Hz"));
    // scipy: 9, 7 and 5.
    QCOMPARE(Orders(*d),
        (QStringList { QStringLiteral("9"), QStringLiteral("7"), QStringLiteral("5") }));
    d->UseButton(kChebyshev)->click();
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    QVERIFY(std::fabs(w.app->spec.fc1 - 5000) < 1e-9);
    QVERIFY(std::fabs(w.app->spec.fc2 - 9500) < 1e-9);
    QCOMPARE(w.app->spec.order, 7);
    QCOMPARE(w.app->spec.kind, kChebyshev);
}

void MinimumOrderTest::opensOnACauerDesignWithItsOrder()
{
    TestWindow w(*store);
    w.dialog->Radio(Ctl::Cauer)->click();
    w.Type(Ctl::Order, QStringLiteral("6"));
    w.Type(Ctl::Ripple, QStringLiteral("0.5 dB"));
    w.Type(Ctl::Attenuation, QStringLiteral("55 dB"));
    w.dialog->OnCreate();
    QVERIFY(w.dialog->DesignValid());
    CauerStopEdges edges {};
    QVERIFY(FindCauerStopEdges(w.app->spec, edges));

    CMinimumOrderDlg* d = OpenDialog(w);
    QVERIFY(d);
    const std::optional<double> stop1
        = CMinimumOrderDlg::ReadField(d->Stop1Field()->text(), QStringLiteral("Hz"));
    QVERIFY(stop1);
    // The edge the design reaches, to the digits a "%g Hz" text holds, in its stop band.
    QVERIFY2(
        std::fabs(*stop1 - edges.lower) <= 1e-5 * edges.lower, qPrintable(d->Stop1Field()->text()));
    QVERIFY(*stop1 >= edges.lower);
    QCOMPARE(d->AttenuationField()->text(), QStringLiteral("55 dB"));
    QCOMPARE(d->OrderLabel(kCauer)->text(), QStringLiteral("6"));
}

void MinimumOrderTest::bandTypesHaveTwoStopEdges()
{
    TestWindow w(*store);
    w.Type(Ctl::Fc2, QStringLiteral("4000 Hz"));
    w.dialog->Radio(Ctl::BandPass)->click();
    CMinimumOrderDlg* d = OpenDialog(w);
    QVERIFY(d);
    QVERIFY(d->Stop2Field()->isVisibleTo(d));
    // Outside the band 1000 .. 4000 Hz by the factor 1.5.
    QCOMPARE(d->Stop1Field()->text(), QStringLiteral("666.666 Hz"));
    QCOMPARE(d->Stop2Field()->text(), QStringLiteral("6000 Hz"));
    // An upper stop edge inside the band.
    d->Stop2Field()->setText(QStringLiteral("3500 Hz"));
    QCOMPARE(d->MessageLabel()->text(),
        QStringLiteral("stop2 = 3500 Hz must be above fc2 = 4000 Hz for a Band Pass"));
    QCOMPARE(UseEnabled(*d), (QList<bool> { false, false, false }));
}

void MinimumOrderTest::ordersFollowTheFields()
{
    TestWindow w(*store);
    CMinimumOrderDlg* d = OpenDialog(w);
    QVERIFY(d);
    // 1000 to 1500 Hz, 0.1 dB, 60 dB: 17, 10, 7.
    QCOMPARE(Orders(*d),
        (QStringList { QStringLiteral("> 16"), QStringLiteral("10"), QStringLiteral("7") }));
    // Typed with a decimal comma and without the unit: 1000 to 2500 Hz: 8, 7, 5.
    d->Stop1Field()->selectAll();
    QTest::keyClicks(d->Stop1Field(), QStringLiteral("2500,0"));
    QCOMPARE(Orders(*d),
        (QStringList { QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("5") }));
    QCOMPARE(UseEnabled(*d), (QList<bool> { true, true, true }));
    // Only Bessel, whose skirt is the slowest, needs more than 16 here.
    QVERIFY2(d->MessageLabel()->text().startsWith(
                 QStringLiteral("Bessel, mag: no design up to order 16 meets the requirement")),
        qPrintable(d->MessageLabel()->text()));
    // 40 dB: 5, 5, 4.
    d->AttenuationField()->selectAll();
    QTest::keyClicks(d->AttenuationField(), QStringLiteral("40 dB"));
    QCOMPARE(Orders(*d),
        (QStringList { QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("4") }));
}

void MinimumOrderTest::badInput_data()
{
    QTest::addColumn<bool>("attenuationField");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("stop edge not a number")
        << false << QStringLiteral("abc") << QStringLiteral("Stop Freq 1: 'abc' is not a number");
    QTest::newRow("stop edge with a scaling unit")
        << false << QStringLiteral("2 kHz")
        << QStringLiteral("Stop Freq 1: '2 kHz' is not a number");
    QTest::newRow("stop edge infinite")
        << false << QStringLiteral("inf") << QStringLiteral("stop1 is not a finite number (inf)");
    QTest::newRow("stop edge overflowing") << false << QStringLiteral("1e999 Hz")
                                           << QStringLiteral("stop1 is not a finite number (inf)");
    QTest::newRow("stop edge negative")
        << false << QStringLiteral("-500 Hz") << QStringLiteral("stop1 = -500 Hz is negative");
    QTest::newRow("stop edge at zero")
        << false << QStringLiteral("0") << QStringLiteral("stop1 = 0 Hz must be above 0 Hz");
    QTest::newRow("stop edge in the pass band")
        << false << QStringLiteral("800 Hz")
        << QStringLiteral("stop1 = 800 Hz must be above fc1 = 1000 Hz for a Low Pass");
    QTest::newRow("stop edge beyond Nyquist")
        << false << QStringLiteral("30000 Hz")
        << QStringLiteral("stop1 = 30000 Hz must be below fs/2 = 24000 Hz");
    QTest::newRow("attenuation not a number")
        << true << QString() << QStringLiteral("Attenuation: '' is not a number");
    QTest::newRow("attenuation negative")
        << true << QStringLiteral("-60 dB") << QStringLiteral("attenuation = -60 dB is negative");
}

// Every kind refused for the same reason: the reason once, every Use disabled with it, and the
// dialog back to the orders once the field is right again.
void MinimumOrderTest::badInput()
{
    QFETCH(bool, attenuationField);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    TestWindow w(*store);
    CMinimumOrderDlg* d = OpenDialog(w);
    QVERIFY(d);
    QLineEdit* field = attenuationField ? d->AttenuationField() : d->Stop1Field();
    const QString good = field->text();
    field->setText(text);
    QCOMPARE(d->MessageLabel()->text(), reason);
    QCOMPARE(UseEnabled(*d), (QList<bool> { false, false, false }));
    for (FilterKind kind : kKinds) {
        QCOMPARE(d->OrderLabel(kind)->text(), QStringLiteral("-"));
        QCOMPARE(d->UseButton(kind)->toolTip(), reason);
    }
    field->setText(good);
    QVERIFY(d->MessageLabel()->text().startsWith(QStringLiteral("Butterworth: no order up to 16")));
    QCOMPARE(UseEnabled(*d), (QList<bool> { false, true, true }));
}

// An attenuation below the ripple refuses Chebyshev and Cauer only: Butterworth has no ripple.
void MinimumOrderTest::reasonOfOneKind()
{
    TestWindow w(*store);
    CMinimumOrderDlg* d = OpenDialog(w);
    QVERIFY(d);
    d->AttenuationField()->setText(QStringLiteral("0.05 dB"));
    QCOMPARE(UseEnabled(*d), (QList<bool> { true, false, false }));
    QCOMPARE(d->OrderLabel(kButterworth)->text(), QStringLiteral("1"));
    // Chebyshev II loses at most the ripple in its pass band, so the same rule holds for it;
    // Bessel, like Butterworth, has none.
    QVERIFY(!d->UseButton(kChebyshev2)->isEnabled());
    QVERIFY(d->UseButton(kBessel)->isEnabled());
    QCOMPARE(d->OrderLabel(kBessel)->text(), QStringLiteral("1"));
    const QString reason
        = QStringLiteral("attenuation = 0.05 dB must be above the ripple = 0.1 dB");
    QCOMPARE(d->MessageLabel()->text(),
        QStringLiteral("Chebyshev: ") + reason + QStringLiteral("\nCauer(Elliptic): ") + reason
            + QStringLiteral("\nChebyshev II (fc: stop-band edge): ") + reason);
}

void MinimumOrderTest::useDesigns_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("radio");
    QTest::addColumn<int>("order");
    // 1000 to 2500 Hz, 0.1 dB, 60 dB.
    QTest::newRow("Butterworth") << int(kButterworth) << Ctl::Butterworth << 8;
    QTest::newRow("Chebyshev") << int(kChebyshev) << Ctl::Chebyshev << 7;
    QTest::newRow("Cauer") << int(kCauer) << Ctl::Cauer << 5;
}

// Use leaves the panel as a user would have typed it and runs Create: the kind's radio, the
// order field, the design of that kind and order, its curve in the picture, no message.
void MinimumOrderTest::useDesigns()
{
    QFETCH(int, kind);
    QFETCH(int, radio);
    QFETCH(int, order);
    TestWindow w(*store);
    CMinimumOrderDlg* d = OpenDialog(w);
    QVERIFY(d);
    d->Stop1Field()->setText(QStringLiteral("2500 Hz"));
    QCOMPARE(d->OrderLabel(FilterKind(kind))->text(), QString::number(order));
    QVERIFY(!w.dialog->DesignValid());

    d->UseButton(FilterKind(kind))->click();
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    QVERIFY(w.dialog->Radio(radio)->isChecked());
    QCOMPARE(w.Text(Ctl::Order), QString::number(order));
    QCOMPARE(w.Enabled(Ctl::Ripple), kind != kButterworth);
    QCOMPARE(w.Enabled(Ctl::Attenuation), kind == kCauer);
    QCOMPARE(int(w.app->spec.kind), kind);
    QCOMPARE(w.app->spec.order, order);
    QCOMPARE(w.app->design.nbPoles, order);
    QVERIFY(w.dialog->DesignValid());
    QCOMPARE(w.dialog->windowTitle(), QStringLiteral("Orvane : Filter Synthesizer"));
    w.dialog->PaintGraphs();
    QVERIFY(HasCurve(w.app->plotter.FrequencyImage()));
    // The dialog stays open for the next kind.
    QVERIFY(d->isVisible());
    QCOMPARE(w.dialog->MinimumOrderDialog(), d);
}

// A Cauer design puts its stop edge where order, ripple and attenuation allow: Use leaves the
// requirement's attenuation in the panel, and the design then reaches the stop edge asked for.
void MinimumOrderTest::useCauerTakesTheRequirementsAttenuation()
{
    TestWindow w(*store);
    CMinimumOrderDlg* d = OpenDialog(w);
    QVERIFY(d);
    d->Stop1Field()->setText(QStringLiteral("2500 Hz"));
    // More digits than "%g dB" shows: the design must take all of them, or its stop edge would
    // move away from the one the search confirmed.
    d->AttenuationField()->setText(QStringLiteral("40.1234567 dB"));
    // 1000 to 2500 Hz, 0.1 dB, 40.1234567 dB: elliptic order 4.
    QCOMPARE(d->OrderLabel(kCauer)->text(), QStringLiteral("4"));
    d->UseButton(kCauer)->click();
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    QCOMPARE(w.Text(Ctl::Ripple), QStringLiteral("0.1 dB"));
    QCOMPARE(w.app->spec.kind, kCauer);
    QCOMPARE(w.app->spec.order, 4);
    QVERIFY(std::fabs(w.app->spec.attenuation - 40.1234567) < 1e-12);
    CauerStopEdges edges {};
    QVERIFY(FindCauerStopEdges(w.app->spec, edges));
    QVERIFY2(edges.lower > 1000 && edges.lower <= 2500, qPrintable(QString::number(edges.lower)));
}

// Both kinds have their rows: 1000 to 1500 Hz, 0.1 dB, 60 dB gives cheb2ord's 10, and no Bessel
// order up to 16 (its order 16 is 6.9 dB down there); 1000 to 5000 Hz at 40 dB gives 4 and 4.
void MinimumOrderTest::listsChebyshevIIAndBessel()
{
    TestWindow w(*store);
    CMinimumOrderDlg* d = OpenDialog(w);
    QVERIFY(d);
    QCOMPARE(d->OrderLabel(kChebyshev2)->text(), QStringLiteral("10"));
    QCOMPARE(d->AttenuationLabel(kChebyshev2)->text(), QStringLiteral("60.00 dB"));
    QVERIFY(d->UseButton(kChebyshev2)->isEnabled());
    QVERIFY(d->UseButton(kChebyshev2)->toolTip().contains(QStringLiteral("fc1 = 1500 Hz")));
    QCOMPARE(d->OrderLabel(kBessel)->text(), QStringLiteral("> 16"));
    QVERIFY(!d->UseButton(kBessel)->isEnabled());
    QVERIFY2(d->MessageLabel()->text().contains(
                 QStringLiteral("Bessel, mag: no design up to order 16 meets the requirement")),
        qPrintable(d->MessageLabel()->text()));

    d->Stop1Field()->setText(QStringLiteral("5000 Hz"));
    d->AttenuationField()->setText(QStringLiteral("40 dB"));
    QCOMPARE(d->OrderLabel(kChebyshev2)->text(), QStringLiteral("4"));
    QCOMPARE(d->OrderLabel(kBessel)->text(), QStringLiteral("4"));
    QVERIFY(d->UseButton(kBessel)->isEnabled());
    QVERIFY(d->UseButton(kBessel)->toolTip().isEmpty());
}

// Use of Chebyshev II moves the corner field to the stop edge, takes the requirement's
// attenuation, designs the order found and says where the corner went; another kind's Use then
// puts the pass-band edge back.
void MinimumOrderTest::useChebyshevIIPutsTheStopEdgeInTheCorner()
{
    TestWindow w(*store);
    CMinimumOrderDlg* d = OpenDialog(w);
    QVERIFY(d);
    d->Stop1Field()->setText(QStringLiteral("2500 Hz"));
    d->AttenuationField()->setText(QStringLiteral("55.5 dB"));
    const QString order = d->OrderLabel(kChebyshev2)->text();
    d->UseButton(kChebyshev2)->click();
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    QCOMPARE(d->MessageLabel()->text(),
        QStringLiteral("Chebyshev II: the corner is placed at the stop edge, fc1 = 2500 Hz"));
    QCOMPARE(w.Text(Ctl::Fc1), QStringLiteral("2500 Hz"));
    QCOMPARE(w.Text(Ctl::Attenuation), QStringLiteral("55.5 dB"));
    QCOMPARE(w.app->spec.kind, kChebyshev2);
    QCOMPARE(QString::number(w.app->spec.order), order);
    QVERIFY(std::fabs(w.app->spec.fc1 - 2500) < 1e-9);
    QVERIFY(w.dialog->DesignValid());
    QCOMPARE(w.dialog->KindGroup()->title(), QStringLiteral("Kind: Cheb. II"));
    QVERIFY(!w.Enabled(Ctl::Ripple));
    QVERIFY(w.Enabled(Ctl::Attenuation));

    d->UseButton(kChebyshev)->click();
    QCOMPARE(w.Text(Ctl::Fc1), QStringLiteral("1000 Hz"));
    QCOMPARE(w.app->spec.kind, kChebyshev);
    QVERIFY(std::fabs(w.app->spec.fc1 - 1000) < 1e-9);
}

// Whatever normalisation the panel's Bessel had, Use designs the 'mag' one the search measured.
void MinimumOrderTest::useBesselDesignsTheMagNormalisation()
{
    TestWindow w(*store);
    w.app->spec.besselNorm = kBesselDelay;
    CMinimumOrderDlg* d = OpenDialog(w);
    QVERIFY(d);
    d->Stop1Field()->setText(QStringLiteral("5000 Hz"));
    d->AttenuationField()->setText(QStringLiteral("40 dB"));
    d->UseButton(kBessel)->click();
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    QCOMPARE(w.app->spec.kind, kBessel);
    QCOMPARE(w.app->spec.besselNorm, kBesselMag);
    QCOMPARE(w.app->spec.order, 4);
    QCOMPARE(w.Text(Ctl::Fc1), QStringLiteral("1000 Hz"));
    QVERIFY(w.dialog->DesignValid());
    QCOMPARE(w.dialog->KindGroup()->title(), QStringLiteral("Kind: Bessel"));
}

QTEST_MAIN(MinimumOrderTest)
#include "minimum_order_test.moc"
