// SPDX-License-Identifier: MIT
// The main window driven as a user drives it: first start, the parameter panel's corrections,
// the display controls, Create, marker dragging, the key filter and bad input.
#include "analysis/burst_simulation.h"
#include "plot/graphical.h"
#include "tests/support/comma_locale.h"
#include "tests/ui/ui_test_support.h"
#include "ui/about_dlg.h"
#include "ui/picture_frame.h"
#include "ui/updown.h"
#include "util/cformat.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace {

// The frequency picture holds a pixel of the curve colour.
bool HasCurve(const QImage& image)
{
    // The comparison is exact, so a pixel blended from the curve colour and another does not
    // count. The scan stops at the first match, and an empty image gives false.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == PlotColours::kCurve)
                return true;
    return false;
}

// A null pointer or a widget that is not a button is passed over silently, and click() has no
// effect on a disabled button. Tests therefore check the result of a click and not the click
// itself.
void Click(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->click();
}

// One press of one arrow, going through the control's own buttons, so the dialog reacts as it does
// to a user's click.
void Step(COrvaneDlg& dialog, int spin, bool up)
{
    CUpDown* s = dialog.Spin(spin);
    (up ? s->UpButton() : s->DownButton())->click();
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStartShowsDefaultsAndStoresThem();
    void panelCorrections_data();
    void panelCorrections();
    void attenuationKeepsItsSignWhenRead();
    void lowPassToBandPassProposesSecondEdge();
    void kindEnablesItsFields_data();
    void kindEnablesItsFields();
    void enterChangesNothing();
    void exchangedBandEdgesAreShown();
    void storedRequestIsValidatedAtStart_data();
    void storedRequestIsValidatedAtStart();
    void unusableStoredFsKeepsTheCorners_data();
    void unusableStoredFsKeepsTheCorners();
    void failedRadioDesignSaysWhyAndClearsBothPictures();

    void storedTimeScale_data();
    void storedTimeScale();
    void timeScaleSpinLimits();
    void setTimeScaleTruncates();
    void fminSpinSteps_data();
    void fminSpinSteps();
    void fmaxSpinSteps();
    void logScaleMovesFminWithFmax();
    void logThenLinKeepsFmin();
    void frequencyFieldFormats_data();
    void frequencyFieldFormats();
    void typedFrequencyAppliedByEnter();
    void autoTimeScale_data();
    void autoTimeScale();

    void createDesignsAndStores();
    void createWithZeroFsShowsErrorAndStoresNothing();
    void quitStoresPanelEvenWhenInvalid();

    void markerDragMovesMarkerAndCursor();
    void dragEndsWhenPointerLeavesFrame();

    void repaintRequestRedrawsBothGraphs();
    void showSpecClampsOrderAndRipple();
    void spinStepKeepsMarkerFrequency();
    void lowSamplingFrequencyKeepsFmax();
    void fmaxSpinNeverEndsBelowFmin();
    void zeroFmaxAtStartShowsThe30kHzInUse();
    void graphFramesAreExactly1060Wide();
    void aboutIsOfferedInContextMenu();

    void decimalCommaLocaleKeepsPoints();
    void anyFieldTextIsHandled_data();
    void anyFieldTextIsHandled();
    void absurdSettingsGiveUsableWindow();
    void windowLendsItsBoxesToTheApplicationsWorkflow();

private:
    // Created anew before each test or data row. A test that needs stored settings seeds them here
    // before it builds its TestWindow, because the window reads them while it starts.
    std::unique_ptr<TestStore> store;
};

void MainWindowTest::init()
{
    store = std::make_unique<TestStore>();
}

void MainWindowTest::cleanup()
{
    store.reset();
}

void MainWindowTest::firstStartShowsDefaultsAndStoresThem()
{
    TestWindow w(*store);
    QVERIFY(w.opened);
    COrvaneDlg& d = *w.dialog;
    QCOMPARE(w.Text(Ctl::Fs), QStringLiteral("48000 Hz"));
    QCOMPARE(w.Text(Ctl::Fc1), QStringLiteral("1000 Hz"));
    QCOMPARE(w.Text(Ctl::Order), QStringLiteral("2"));
    QVERIFY(d.Radio(Ctl::LowPass)->isChecked());
    QVERIFY(d.Radio(Ctl::Butterworth)->isChecked());
    QVERIFY(!w.Enabled(Ctl::Ripple));
    QVERIFY(!w.Enabled(Ctl::Attenuation));
    QVERIFY(!w.Enabled(Ctl::Fc2));
    QVERIFY(w.Enabled(Ctl::Fc1));
    QCOMPARE(w.Text(Ctl::FmaxDisplay), QStringLiteral("30 kHz"));
    QCOMPARE(w.Text(Ctl::FminDisplay), QStringLiteral("0 Hz"));
    QCOMPARE(w.Text(Ctl::TmaxDisplay), QStringLiteral("100 ms"));
    QCOMPARE(w.Text(Ctl::Frequency), QStringLiteral("1000 Hz"));
    QVERIFY(d.Radio(Ctl::Lin)->isChecked());
    QCOMPARE(d.windowTitle(), QStringLiteral("Orvane"));
    // Opening the window only shows the request; nothing is designed until the user acts, so the
    // counter stays 0 and the frequency picture has no curve.
    QVERIFY(!d.DesignValid());
    QCOMPARE(w.app->designMade, 0);
    const QImage& freq = w.app->plotter.FrequencyImage();
    QCOMPARE(freq.width(), kGraphFrameWidth);
    QVERIFY(!HasCurve(freq));
    QCOMPARE(w.app->plotter.TimeImage().width(), kGraphFrameWidth);

    // These are the texts of the untouched defaults, with FS as "48000.0". A stored request is
    // written with six decimals instead, as "48000.000000", which lets other tests tell whether a
    // value has been stored again.
    const struct
    {
        const char* name;
        const char* value;
    } stored[] = { { "KIND", "1" }, { "TYPE", "1" }, { "ORDER", "2" }, { "FS", "48000.0" },
        { "F1", "1000.0" }, { "F2", "2000.0" }, { "ATT", "60" }, { "RIPPLE", "0.1" },
        { "TIMESCALE", "0.100000" }, { "LogFreqScale", "0" } };
    for (const auto& s : stored)
        QCOMPARE(
            store->Value(QString::fromLatin1(s.name)).toString(), QString::fromLatin1(s.value));
}

void MainWindowTest::panelCorrections_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The comma is taken as a decimal point and the unit is ignored: "44,1 kHz" becomes 44.1 and
    // is shown in Hz, not multiplied by 1000.
    QTest::newRow("fs 44,1 kHz reads 44.1") << int(Ctl::Fs) << "44,1 kHz"
                                            << "44.1 Hz";
    QTest::newRow("order 0 reads 1") << int(Ctl::Order) << "0"
                                     << "1";
    QTest::newRow("order -3 reads 1") << int(Ctl::Order) << "-3"
                                      << "1";
    // The fraction is cut off, not rounded. The rows around this one pin the range 1 to 16.
    QTest::newRow("order 2.9 reads 2") << int(Ctl::Order) << "2.9"
                                       << "2";
    QTest::newRow("order 25 reads 16") << int(Ctl::Order) << "25"
                                       << "16";
    QTest::newRow("order letters read 1") << int(Ctl::Order) << "four"
                                          << "1";
    // The limit is half the sampling frequency: 48000 / 2 = 24000.
    QTest::newRow("fc1 30000 at 48000 reads 24000") << int(Ctl::Fc1) << "30000"
                                                    << "24000 Hz";
    QTest::newRow("fc1 negative reads 0") << int(Ctl::Fc1) << "-5 Hz"
                                          << "0 Hz";
    QTest::newRow("ripple -0.5 reads 0.5") << int(Ctl::Ripple) << "-0.5"
                                           << "0.5 dB";
    QTest::newRow("ripple 7 reads 3") << int(Ctl::Ripple) << "7 dB"
                                      << "3 dB";
    // Two steps lead here: reading limits -200 to -120 and keeps the sign, as
    // attenuationKeepsItsSignWhenRead shows, and validation then takes the absolute value, 120.
    QTest::newRow("attenuation -200 validated as 120") << int(Ctl::Attenuation) << "-200"
                                                       << "120 dB";
    QTest::newRow("attenuation 200 reads 120") << int(Ctl::Attenuation) << "200"
                                               << "120 dB";
}

void MainWindowTest::panelCorrections()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TestWindow w(*store);
    // Cauer is the kind that uses both ripple and attenuation, so all the rows can share one
    // set-up. setChecked emits no clicked signal, unlike the Click helper.
    w.dialog->Radio(Ctl::Cauer)->setChecked(true);
    w.Type(field, typed);
    w.dialog->ReadPanel();
    QCOMPARE(w.Text(field), shown);
    const FilterSpec& spec = w.app->spec;
    // The shown text is rounded for display, so the number in the request is checked on its own
    // for the fields where reading changes it.
    if (field == Ctl::Fs)
        QVERIFY(std::fabs(spec.fs - 44.1) < 1e-12);
    if (field == Ctl::Attenuation)
        QVERIFY(std::fabs(spec.attenuation - 120) < 1e-12); // the validation takes |x|
    if (field == Ctl::Ripple)
        QVERIFY(spec.ripple > 0 && spec.ripple <= 3);
}

void MainWindowTest::attenuationKeepsItsSignWhenRead()
{
    TestWindow w(*store);
    // Only the field is read here, without the validation that ReadPanel adds: -200 is limited to
    // -120 and stays negative, in the result and in the text.
    w.Type(Ctl::Attenuation, QStringLiteral("-200"));
    QVERIFY(std::fabs(w.dialog->ReadAttenuation() + 120) < 1e-12);
    QCOMPARE(w.Text(Ctl::Attenuation), QStringLiteral("-120 dB"));
}

void MainWindowTest::lowPassToBandPassProposesSecondEdge()
{
    TestWindow w(*store);
    w.dialog->ShowSpec(); // no remembered second edge
    w.Type(Ctl::Fc1, QStringLiteral("1000"));
    // With an empty second edge and none remembered, the band pass has to propose one.
    w.Type(Ctl::Fc2, QString());
    Click(w.dialog->Radio(Ctl::BandPass));
    // The proposal is half the distance from the lower edge to half the sampling frequency: (24000
    // - 1000) / 2 = 11500. It is not the midpoint of the two, which would be 12500.
    QCOMPARE(w.Text(Ctl::Fc2), QStringLiteral("11500 Hz"));
    QVERIFY(w.Enabled(Ctl::Fc2));
    QCOMPARE(w.app->spec.type, int(kBandPass));
    // The radio click designed the band pass without a message.
    QVERIFY(w.dialogs.messages.isEmpty());
    QCOMPARE(w.app->designMade, 1);
}

void MainWindowTest::kindEnablesItsFields_data()
{
    QTest::addColumn<int>("radio");
    QTest::addColumn<bool>("ripple");
    QTest::addColumn<bool>("attenuation");
    QTest::newRow("Butterworth disables both") << int(Ctl::Butterworth) << false << false;
    QTest::newRow("Chebyshev enables ripple") << int(Ctl::Chebyshev) << true << false;
    QTest::newRow("Cauer enables both") << int(Ctl::Cauer) << true << true;
}

void MainWindowTest::kindEnablesItsFields()
{
    QFETCH(int, radio);
    QFETCH(bool, ripple);
    QFETCH(bool, attenuation);
    TestWindow w(*store);
    // Starting from Cauer enables both fields first, so the Butterworth and Chebyshev rows prove
    // that a field is switched off and not merely left off.
    Click(w.dialog->Radio(Ctl::Cauer));
    Click(w.dialog->Radio(radio));
    QCOMPARE(w.Enabled(Ctl::Ripple), ripple);
    QCOMPARE(w.Enabled(Ctl::Attenuation), attenuation);
    QVERIFY(w.dialog->Radio(radio)->isChecked());
}

void MainWindowTest::enterChangesNothing()
{
    TestWindow w(*store);
    w.dialog->show();
    const FilterSpec before = w.app->spec;
    QLineEdit* fs = w.dialog->Field(Ctl::Fs);
    fs->setFocus();
    fs->setText(QStringLiteral("96000"));
    // In a plain QDialog, Return may press a default button and Escape rejects the dialog. Here
    // neither key may close the window, start a design or read the typed value.
    QTest::keyClick(fs, Qt::Key_Return);
    QTest::keyClick(fs, Qt::Key_Escape);
    QVERIFY(w.dialog->isVisible());
    // Rejected is 0 as well, so this value alone would not reveal a rejected dialog; the
    // visibility check above does that.
    QCOMPARE(w.dialog->result(), 0);
    QCOMPARE(w.app->designMade, 0);
    // The text is still without its unit. A field that had been read would show "96000 Hz".
    QCOMPARE(fs->text(), QStringLiteral("96000"));
    QVERIFY(std::fabs(w.app->spec.fs - before.fs) < 1e-12);
    QCOMPARE(w.dialog->windowTitle(), QStringLiteral("Orvane"));
}

void MainWindowTest::exchangedBandEdgesAreShown()
{
    TestWindow w(*store);
    // Band pass is selected before the edges are typed, because the click itself designs and may
    // rewrite the edge fields.
    Click(w.dialog->Radio(Ctl::BandPass));
    // The panel first moves an upper edge that is not above the lower one to half the way from
    // the lower edge to Nyquist (2000 Hz here); validation then puts the two in order.
    w.Type(Ctl::Fc1, QStringLiteral("20000"));
    w.Type(Ctl::Fc2, QStringLiteral("1000"));
    Click(w.dialog->Control(Ctl::Create));
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    // With 20000 as the lower edge, the upper one becomes (24000 - 20000) / 2 = 2000. The pair
    // 20000 and 2000 is then swapped, and both the fields and the request must show the new order.
    QCOMPARE(w.Text(Ctl::Fc1), QStringLiteral("2000 Hz"));
    QCOMPARE(w.Text(Ctl::Fc2), QStringLiteral("20000 Hz"));
    QVERIFY(std::fabs(w.app->spec.fc1 - 2000) < 1e-9);
    QVERIFY(std::fabs(w.app->spec.fc2 - 20000) < 1e-9);
}

// The last column is the text expected in the store after the start. Its six decimals show that
// the value was written again and did not just fall back on the screen.
void MainWindowTest::storedRequestIsValidatedAtStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("rewritten");
    QTest::newRow("sampling frequency 0") << "FS"
                                          << "0" << int(Ctl::Fs) << "48000 Hz"
                                          << "48000.000000";
    QTest::newRow("sampling frequency not a number") << "FS"
                                                     << "nan" << int(Ctl::Fs) << "48000 Hz"
                                                     << "48000.000000";
    QTest::newRow("low pass corner 0") << "F1"
                                       << "0" << int(Ctl::Fc1) << "1000 Hz"
                                       << "1000.000000";
}

// A window closed with an invalid value in a field stores it; the next start takes the stored
// request as any request: the value falls back to its default, which is stored again.
void MainWindowTest::storedRequestIsValidatedAtStart()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(int, field);
    QFETCH(QString, shown);
    QFETCH(QString, rewritten);
    // Seeding has to come before the window is built, since the stored request is read and
    // validated during start-up.
    store->Seed(name, stored);
    TestWindow w(*store);
    QCOMPARE(w.Text(field), shown);
    QCOMPARE(store->Value(name).toString(), rewritten);
    QCOMPARE(w.Text(Ctl::FmaxDisplay), QStringLiteral("30 kHz"));
    // A start that left any unusable value in the panel would make this design fail with a
    // message.
    Click(w.dialog->Control(Ctl::Create));
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
}

// Zero, a number far too large and a value that is not a number must all end in the same fallback.
void MainWindowTest::unusableStoredFsKeepsTheCorners_data()
{
    QTest::addColumn<QString>("fs");
    QTest::newRow("0") << "0";
    QTest::newRow("1e12, beyond every usable sampling frequency") << "1e12";
    QTest::newRow("nan") << "nan";
}

// A stored sampling frequency that cannot be used gives 48000 Hz; the stored band edges stay
// (they fit the 48000 Hz), and f. max is the one of 48000 Hz, well inside FmaxX1000's range.
void MainWindowTest::unusableStoredFsKeepsTheCorners()
{
    QFETCH(QString, fs);
    store->Seed(QStringLiteral("TYPE"), QStringLiteral("2"));
    store->Seed(QStringLiteral("FS"), fs);
    // Both edges lie below 24000 Hz, half of the fallback sampling frequency, so validation has no
    // reason to move them.
    store->Seed(QStringLiteral("F1"), QStringLiteral("3000"));
    store->Seed(QStringLiteral("F2"), QStringLiteral("7000"));
    TestWindow w(*store);
    QCOMPARE(w.Text(Ctl::Fs), QStringLiteral("48000 Hz"));
    QCOMPARE(w.Text(Ctl::Fc1), QStringLiteral("3000 Hz"));
    QCOMPARE(w.Text(Ctl::Fc2), QStringLiteral("7000 Hz"));
    // The usable request is stored again: 48000 Hz with the corners as they were.
    QCOMPARE(store->Value(QStringLiteral("FS")).toString(), QStringLiteral("48000.000000"));
    QCOMPARE(store->Value(QStringLiteral("F1")).toString(), QStringLiteral("3000.000000"));
    QCOMPARE(store->Value(QStringLiteral("F2")).toString(), QStringLiteral("7000.000000"));
    // The entry holds the frequency times 1000: 30000 Hz is stored as 30000000.
    QCOMPARE(store->Value(QStringLiteral("FmaxX1000")).toString(), QStringLiteral("30000000"));
}

// A stored number is limited to the range 10 ms to 10 s, while a text that gives no finite number
// falls back to the default of 100 ms.
void MainWindowTest::storedTimeScale_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0.001 is raised to 10 ms") << "0.001"
                                              << "10 ms";
    QTest::newRow("20 is limited to 10 s") << "20"
                                           << "10 s";
    QTest::newRow("0.5 shows 500 ms") << "0.5"
                                      << "500 ms";
    QTest::newRow("nan counts as unreadable") << "nan"
                                              << "100 ms";
    QTest::newRow("inf counts as unreadable") << "inf"
                                              << "100 ms";
    QTest::newRow("letters count as unreadable") << "abc"
                                                 << "100 ms";
}

void MainWindowTest::storedTimeScale()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    store->Seed(QStringLiteral("TIMESCALE"), stored);
    TestWindow w(*store);
    QCOMPARE(w.Text(Ctl::TmaxDisplay), shown);
    // The display alone could look right while the plotter held a NaN or an infinity, so the
    // plotter's own value is checked too.
    QVERIFY(std::isfinite(w.app->plotter.TMax()));
}

void MainWindowTest::timeScaleSpinLimits()
{
    TestWindow w(*store);
    // The steps follow 1, 2, 5 from the initial 100 ms. The last entry repeats 10 s, to show that
    // a further press at the upper limit changes nothing.
    const char* upward[] = { "200 ms", "500 ms", "1 s", "2 s", "5 s", "10 s", "10 s" };
    for (const char* text : upward) {
        Step(*w.dialog, Ctl::TmaxSpin, true);
        QCOMPARE(w.Text(Ctl::TmaxDisplay), QString::fromLatin1(text));
    }
    QVERIFY(std::fabs(w.app->plotter.TMax() - 10) < 1e-12);
    // At the same 1-2-5 pace, twelve steps lead from 10 s down to 1 ms, so the remaining presses
    // push against the lower limit. The spin reaches 1 ms, although a stored time scale is raised
    // to 10 ms.
    for (int i = 0; i < 20; ++i)
        Step(*w.dialog, Ctl::TmaxSpin, false);
    QCOMPARE(w.Text(Ctl::TmaxDisplay), QStringLiteral("1 ms"));
    QVERIFY(std::fabs(w.app->plotter.TMax() - 0.001) < 1e-15);
}

void MainWindowTest::setTimeScaleTruncates()
{
    TestWindow w(*store);
    // Only the display loses the fraction: 2.5 s is shown as 2 s but stored in full, so the value
    // in use cannot be recovered from the text.
    w.dialog->SetTimeScale(2.5);
    QCOMPARE(w.Text(Ctl::TmaxDisplay), QStringLiteral("2 s"));
    QCOMPARE(store->Value(QStringLiteral("TIMESCALE")).toString(), QStringLiteral("2.500000"));
}

void MainWindowTest::fminSpinSteps_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0.5 up gives 1") << 0.5 << true << "1 Hz";
    QTest::newRow("0.5 down gives 0") << 0.5 << false << "0 Hz";
    // The step depends on the direction as well as the value: from 1000 Hz it is 1000 Hz upwards
    // but 100 Hz downwards, so the two directions are tested apart.
    QTest::newRow("1000 up gives 2000") << 1000.0 << true << "2 kHz";
    QTest::newRow("1000 down gives 900") << 1000.0 << false << "900 Hz";
    // The next step would pass f. max, which the test sets to 20000 Hz, so f. min stops there.
    QTest::newRow("20000 up stays at f. max") << 20000.0 << true << "20 kHz";
}

void MainWindowTest::fminSpinSteps()
{
    QFETCH(double, start);
    QFETCH(bool, up);
    QFETCH(QString, shown);
    TestWindow w(*store);
    w.dialog->SetFmax(20000);
    // Written straight into the application object, so the display still shows the old value. The
    // spin has to start from the application's value and then refresh the text.
    w.app->fMin = start;
    Step(*w.dialog, Ctl::FminSpin, up);
    QCOMPARE(w.Text(Ctl::FminDisplay), shown);
    QVERIFY(w.app->fMin <= w.app->fMax);
}

void MainWindowTest::fmaxSpinSteps()
{
    TestWindow w(*store);
    w.dialog->SetFmax(20000);
    Step(*w.dialog, Ctl::FmaxSpin, true);
    QCOMPARE(w.Text(Ctl::FmaxDisplay), QStringLiteral("30 kHz"));
    // At 48000 Hz, 30 kHz is the highest f. max the spin gives, so the second press changes
    // nothing.
    Step(*w.dialog, Ctl::FmaxSpin, true);
    QCOMPARE(w.Text(Ctl::FmaxDisplay), QStringLiteral("30 kHz"));
    w.dialog->SetFmax(20000);
    Step(*w.dialog, Ctl::FmaxSpin, false);
    QCOMPARE(w.Text(Ctl::FmaxDisplay), QStringLiteral("10 kHz"));
    // Each change is stored at once, as the frequency times 1000: 10000 Hz gives 10000000.
    QCOMPARE(store->Value(QStringLiteral("FmaxX1000")).toString(), QStringLiteral("10000000"));
}

void MainWindowTest::logScaleMovesFminWithFmax()
{
    TestWindow w(*store);
    w.dialog->SetFmax(20000);
    // A logarithmic axis cannot begin at 0, so f. min follows f. max at a thousandth of it: 20000
    // Hz gives 20 Hz, and after the step 30000 Hz gives 30 Hz. Its spin and display are disabled
    // meanwhile, because the value is derived.
    Click(w.dialog->Radio(Ctl::Log));
    QCOMPARE(w.Text(Ctl::FminDisplay), QStringLiteral("20 Hz"));
    QVERIFY(!w.Enabled(Ctl::FminSpin));
    QVERIFY(!w.Enabled(Ctl::FminDisplay));
    Step(*w.dialog, Ctl::FmaxSpin, true);
    QCOMPARE(w.Text(Ctl::FmaxDisplay), QStringLiteral("30 kHz"));
    QCOMPARE(w.Text(Ctl::FminDisplay), QStringLiteral("30 Hz"));
    QCOMPARE(store->Value(QStringLiteral("LogFreqScale")).toString(), QStringLiteral("1"));
}

void MainWindowTest::logThenLinKeepsFmin()
{
    TestWindow w(*store);
    w.dialog->SetFmax(20000);
    Click(w.dialog->Radio(Ctl::Log));
    // Going back to the linear scale unlocks f. min but does not restore the earlier 0 Hz; the 20
    // Hz derived for the logarithmic scale stays.
    Click(w.dialog->Radio(Ctl::Lin));
    QCOMPARE(w.Text(Ctl::FminDisplay), QStringLiteral("20 Hz"));
    QVERIFY(w.Enabled(Ctl::FminSpin));
    QCOMPARE(w.app->logScale, 0);
}

// Below 100 Hz the text has one decimal; from 100 Hz on it has up to six significant digits
// without trailing zeros. A negative frequency is raised to 0 first and so takes the one-decimal
// form.
void MainWindowTest::frequencyFieldFormats_data()
{
    QTest::addColumn<double>("frequency");
    QTest::addColumn<QString>("shown");
    QTest::newRow("50 Hz with one decimal") << 50.0 << "50.0 Hz";
    QTest::newRow("99.95 Hz with one decimal") << 99.94 << "99.9 Hz";
    QTest::newRow("100 Hz without") << 100.0 << "100 Hz";
    QTest::newRow("1234.5 Hz in six digits") << 1234.5 << "1234.5 Hz";
    QTest::newRow("negative shows 0") << -3.0 << "0.0 Hz";
}

void MainWindowTest::frequencyFieldFormats()
{
    QFETCH(double, frequency);
    QFETCH(QString, shown);
    TestWindow w(*store);
    w.dialog->ShowFrequency(frequency);
    QCOMPARE(w.Text(Ctl::Frequency), shown);
}

void MainWindowTest::typedFrequencyAppliedByEnter()
{
    TestWindow w(*store);
    w.dialog->show();
    QLineEdit* field = w.dialog->Field(Ctl::Frequency);
    field->setFocus();
    // Above half of 48000 Hz, so Enter has to limit it to 24000 Hz in the field and in the marker.
    field->setText(QStringLiteral("30000"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->text(), QStringLiteral("24000 Hz"));
    QVERIFY(std::fabs(w.app->markerFrequency - 24000) < 1e-9);
    QVERIFY(w.dialog->isVisible());
    // Enter elsewhere leaves a typed frequency alone.
    field->setText(QStringLiteral("500"));
    // The text stays "500" without a unit, which shows that the field was neither read nor
    // formatted again.
    QTest::keyClick(w.dialog->Field(Ctl::Fc1), Qt::Key_Return);
    QCOMPARE(field->text(), QStringLiteral("500"));
}

void MainWindowTest::autoTimeScale_data()
{
    QTest::addColumn<double>("marker");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0 Hz gives 1 s") << 0.0 << 1.0 << "1 s";
    QTest::newRow("100000 Hz gives 1 s after 100 passes") << 100000.0 << 1.0 << "1 s";
    // In 50 ms a 1000 Hz tone makes 50 periods, which on a grid 1000 pixels wide leaves 20 pixels
    // for each.
    QTest::newRow("1000 Hz gives 50 ms") << 1000.0 << 0.05 << "50 ms";
}

void MainWindowTest::autoTimeScale()
{
    QFETCH(double, marker);
    QFETCH(double, seconds);
    QFETCH(QString, shown);
    TestWindow w(*store);
    // The expected times hold for this grid width, so a changed width is reported here before it
    // shows up as a wrong time scale.
    QCOMPARE(w.app->plotter.GridWidth(), 1000);
    // Set directly, without a design or a repaint, so that AutoTimeScale works from this frequency
    // alone.
    w.app->markerFrequency = marker;
    QVERIFY(std::fabs(w.dialog->AutoTimeScale() - seconds) < 1e-12);
    QVERIFY(std::fabs(w.app->plotter.TMax() - seconds) < 1e-12);
    QCOMPARE(w.Text(Ctl::TmaxDisplay), shown);
}

void MainWindowTest::createDesignsAndStores()
{
    TestWindow w(*store);
    Click(w.dialog->Radio(Ctl::LowPass));
    Click(w.dialog->Radio(Ctl::Butterworth));
    w.Type(Ctl::Fs, QStringLiteral("48000"));
    w.Type(Ctl::Fc1, QStringLiteral("1500"));
    w.Type(Ctl::Order, QStringLiteral("4"));
    // The panel is read once with 1500 Hz and the corner is then changed to 1000 Hz. Create must
    // read the fields again; a design from the earlier request would show up in the file name and
    // in the stored F1.
    w.dialog->ReadPanel();
    w.Type(Ctl::Fc1, QStringLiteral("1000"));
    Click(w.dialog->Control(Ctl::Create));
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    QCOMPARE(w.dialog->windowTitle(), QStringLiteral("Orvane : Filter Synthesizer"));
    // A design sets f. max anew: it was 30 kHz at the start and is 20 kHz afterwards for the same
    // sampling frequency.
    QCOMPARE(w.Text(Ctl::FmaxDisplay), QStringLiteral("20 kHz"));
    QCOMPARE(w.Text(Ctl::Frequency), QStringLiteral("1000 Hz"));
    QVERIFY(std::fabs(w.app->markerFrequency - 1000) < 1e-9);
    QVERIFY(w.dialog->DesignValid());
    // Order 4 is built from second-order sections, two of them.
    QCOMPARE(w.app->design.nbSections, 2);
    QCOMPARE(QString::fromLatin1(w.app->defaultFileName),
        QStringLiteral("Orvane_LP_But_O4_Fc1000@Fs48000"));
    // Create also adjusts the time scale to the marker, now at the 1000 Hz corner. The result
    // agrees with the 1000 Hz row of autoTimeScale.
    QCOMPARE(w.Text(Ctl::TmaxDisplay), QStringLiteral("50 ms"));
    const struct
    {
        const char* name;
        const char* value;
    } stored[] = { { "KIND", "1" }, { "TYPE", "1" }, { "ORDER", "4" }, { "FS", "48000.000000" },
        { "F1", "1000.000000" }, { "F2", "2000.000000" }, { "ATT", "60.000000" },
        { "RIPPLE", "0.100000" } };
    for (const auto& s : stored)
        QCOMPARE(
            store->Value(QString::fromLatin1(s.name)).toString(), QString::fromLatin1(s.value));
    // Paints at once without waiting for the event loop, so the picture can be examined on the
    // next line.
    w.dialog->PaintGraphs();
    QVERIFY(HasCurve(w.app->plotter.FrequencyImage()));
}

void MainWindowTest::createWithZeroFsShowsErrorAndStoresNothing()
{
    TestWindow w(*store);
    w.Type(Ctl::Fs, QStringLiteral("0"));
    Click(w.dialog->Control(Ctl::Create));
    QCOMPARE(w.dialogs.messages.size(), 1);
    const MessageRequest& box = w.dialogs.messages.first();
    QCOMPARE(box.caption, QStringLiteral("Error"));
    // The system's message, then what was wrong with the value.
    QCOMPARE(box.text,
        QStringLiteral("Parameters not valid for this type of filter: error -1\n"
                       "the sampling frequency (0 Hz) is not above 0 Hz"));
    QCOMPARE(box.icon, MessageIcon::Information);
    // Still the text written at the first start. A stored request would read "0.000000", as it
    // does when the window is closed in quitStoresPanelEvenWhenInvalid.
    QCOMPARE(store->Value(QStringLiteral("FS")).toString(), QStringLiteral("48000.0"));
    QVERIFY(!w.dialog->DesignValid());
    QCOMPARE(w.app->designMade, 0);
}

void MainWindowTest::failedRadioDesignSaysWhyAndClearsBothPictures()
{
    TestWindow w(*store);
    // A valid design comes first so that both pictures have something to lose; without it the
    // checks at the end would pass on pictures that were empty all along.
    Click(w.dialog->Control(Ctl::Create));
    w.dialog->PaintGraphs();
    QVERIFY(HasCurve(w.app->plotter.FrequencyImage()));
    QVERIFY(w.app->plotter.Burst().result().status == kBurstSimulated);

    w.Type(Ctl::Fs, QStringLiteral("0"));
    // The radio designs on its click just as Create does, and a failure must be reported in the
    // same words.
    Click(w.dialog->Radio(Ctl::Chebyshev));
    QCOMPARE(w.dialogs.Texts(),
        QStringList { QStringLiteral("Parameters not valid for this type of filter: error -1\n"
                                     "the sampling frequency (0 Hz) is not above 0 Hz") });
    QCOMPARE(w.dialogs.messages.first().caption, QStringLiteral("Error"));
    QVERIFY(!w.dialog->DesignValid());
    // The pictures are examined after a new paint, since it is the painting that has to notice
    // that no valid design is left.
    w.dialog->PaintGraphs();
    QVERIFY(!HasCurve(w.app->plotter.FrequencyImage()));
    QCOMPARE(w.app->plotter.Burst().result().status, static_cast<int>(kBurstNoDesign));
}

void MainWindowTest::quitStoresPanelEvenWhenInvalid()
{
    TestWindow w(*store);
    // The window is shown first because a QDialog turns a close into a rejection only while it is
    // visible.
    w.dialog->show();
    w.Type(Ctl::Fs, QStringLiteral("0"));
    w.Type(Ctl::Order, QStringLiteral("7"));
    w.dialog->close();
    QVERIFY(!w.dialog->isVisible());
    QCOMPARE(w.dialog->result(), int(QDialog::Rejected));
    // Unlike a failed Create, closing keeps what the panel holds, here a sampling frequency of 0,
    // and shows no message. The next start validates it, as storedRequestIsValidatedAtStart
    // checks.
    QCOMPARE(store->Value(QStringLiteral("FS")).toString(), QStringLiteral("0.000000"));
    QCOMPARE(store->Value(QStringLiteral("ORDER")).toString(), QStringLiteral("7"));
    QVERIFY(w.dialogs.messages.isEmpty());
}

void MainWindowTest::markerDragMovesMarkerAndCursor()
{
    TestWindow w(*store);
    w.dialog->show();
    // Mouse events and positions are dependable only once the window is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(w.dialog.get()));
    Click(w.dialog->Control(Ctl::Create));
    w.dialog->PaintGraphs();
    CPictureFrame* frame = w.dialog->Picture(Ctl::FreqFrame);
    const double hzPerPixel = w.app->plotter.HzPerPixel();
    QVERIFY(hzPerPixel > 0);
    // The grid begins 40 pixels from the left edge of the frame and f. min is 0, so column 240
    // stands for 200 pixels of frequency. The move to column 540 stands for 500.
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(240, 100));
    QVERIFY(w.dialog->Dragging());
    QCOMPARE(w.dialog->CurrentCursor().shape(), Qt::BitmapCursor);
    QCOMPARE(w.dialog->CurrentCursor().hotSpot(), QPoint(15, 15));
    QVERIFY(std::fabs(w.app->markerFrequency - 200 * hzPerPixel) < 1e-6);
    QTest::mouseMove(frame, QPoint(540, 120));
    QVERIFY(std::fabs(w.app->markerFrequency - 500 * hzPerPixel) < 1e-6);
    QCOMPARE(
        w.Text(Ctl::Frequency), QString::fromLatin1(FormatC("%g Hz", 500 * hzPerPixel).c_str()));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(540, 120));
    QVERIFY(!w.dialog->Dragging());
    QCOMPARE(w.dialog->CurrentCursor().shape(), Qt::ArrowCursor);
    // The column is counted from the edge of the frame, so it includes the 40 pixels in front of
    // the grid.
    QCOMPARE(w.dialog->MarkerColumn(), 540);
}

void MainWindowTest::dragEndsWhenPointerLeavesFrame()
{
    TestWindow w(*store);
    w.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.dialog.get()));
    Click(w.dialog->Control(Ctl::Create));
    w.dialog->PaintGraphs();
    CPictureFrame* frame = w.dialog->Picture(Ctl::FreqFrame);
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(300, 100));
    const double marker = w.app->markerFrequency;
    // Forty pixels below the frame, in the same column: leaving the frame ends the drag although
    // the button is still held.
    QTest::mouseMove(frame, QPoint(300, frame->height() + 40));
    QVERIFY(!w.dialog->Dragging());
    // Back inside the frame with no new press; the marker has to stay where it was when the drag
    // ended.
    QTest::mouseMove(frame, QPoint(600, 100));
    QVERIFY(std::fabs(w.app->markerFrequency - marker) < 1e-9);
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(600, 100));
    QCOMPARE(w.dialog->CurrentCursor().shape(), Qt::ArrowCursor);
    // A press on the window beside the graphs starts no drag.
    QTest::mousePress(w.dialog.get(), Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(!w.dialog->Dragging());
    QCOMPARE(w.dialog->CurrentCursor().shape(), Qt::ArrowCursor);
}

void MainWindowTest::repaintRequestRedrawsBothGraphs()
{
    TestWindow w(*store);
    Click(w.dialog->Control(Ctl::Create));
    // Lets the paint requested by Create run, so that the later check concerns only the repaint
    // requested next.
    QCoreApplication::processEvents();
    CPictureFrame* freq = w.dialog->Picture(Ctl::FreqFrame);
    CPictureFrame* time = w.dialog->Picture(Ctl::TimeFrame);
    // The addresses are compared: each frame shows the plotter's own image and no copy, so a
    // redraw by the plotter needs no hand-over. The plotter therefore has to keep these images
    // alive while the frames show them.
    QCOMPARE(freq->Image(), &w.app->plotter.FrequencyImage());
    QCOMPARE(time->Image(), &w.app->plotter.TimeImage());
    const double hzPerPixel = w.app->plotter.HzPerPixel();
    QVERIFY(hzPerPixel > 0);
    // The spin step asks for a repaint; the posted paint draws the marker at its new column.
    w.dialog->ShowFrequency(5000);
    w.app->plotter.MarkerFromFrequency(5000);
    QCoreApplication::processEvents();
    // Forty pixels of margin plus the distance on the grid. At 20 Hz per pixel, for example, 5000
    // Hz lies 250 pixels in, at column 290.
    const int column = 40 + int(std::lround(5000 / hzPerPixel));
    const QImage& image = w.app->plotter.FrequencyImage();
    // A row near the bottom of the picture is sampled, and the colour must match exactly.
    QCOMPARE(image.pixel(column, image.height() - 25), PlotColours::kMarker);
    QCOMPARE(w.app->plotter.MarkerX(), column);
}

void MainWindowTest::showSpecClampsOrderAndRipple()
{
    TestWindow w(*store);
    // The typed values differ from the expected ones, so the texts checked below can only come
    // from ShowSpec.
    w.Type(Ctl::Order, QStringLiteral("5"));
    w.Type(Ctl::Ripple, QStringLiteral("0.5 dB"));
    // Written into the request directly, past the limits that reading the panel applies, so
    // ShowSpec has to limit the order to 16 and the ripple to 3 dB itself.
    w.app->spec.order = 20;
    w.app->spec.ripple = 5;
    w.app->spec.kind = kChebyshev;
    w.dialog->ShowSpec();
    QCOMPARE(w.Text(Ctl::Order), QStringLiteral("16"));
    QCOMPARE(w.Text(Ctl::Ripple), QStringLiteral("3 dB"));
}

void MainWindowTest::spinStepKeepsMarkerFrequency()
{
    TestWindow w(*store);
    Click(w.dialog->Control(Ctl::Create));
    w.dialog->PaintGraphs();
    // A new f. max changes how many hertz a pixel stands for. The marker has to keep its 1000 Hz
    // and move to another column, not keep its column and change its frequency.
    Step(*w.dialog, Ctl::FmaxSpin, false);
    w.dialog->PaintGraphs();
    QVERIFY(std::fabs(w.app->plotter.MarkerFreq() - 1000) < 1e-9);
    QCOMPARE(w.Text(Ctl::Frequency), QStringLiteral("1000 Hz"));
    Step(*w.dialog, Ctl::FminSpin, true);
    // Checked straight after the step, with no paint in between, so the frequency must hold even
    // before the graph is redrawn.
    QVERIFY(std::fabs(w.app->plotter.MarkerFreq() - 1000) < 1e-9);
}

void MainWindowTest::lowSamplingFrequencyKeepsFmax()
{
    TestWindow w(*store);
    w.Type(Ctl::Fs, QStringLiteral("1"));
    w.Type(Ctl::Fc1, QStringLiteral("0.1"));
    Click(w.dialog->Control(Ctl::Create));
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    // Half of 1 Hz. The value must not be rounded to a whole number of hertz, which could leave a
    // frequency axis of zero width and no curve to draw.
    QVERIFY(std::fabs(w.app->fMax - 0.5) < 1e-12);
    QCOMPARE(w.Text(Ctl::FmaxDisplay), QStringLiteral("0.5 Hz"));
    w.dialog->PaintGraphs();
    QVERIFY(HasCurve(w.app->plotter.FrequencyImage()));
}

// With fs = 1 Hz f. max is 0.5 Hz and f. min can step up to it; stepping f. max down then
// leaves it at f. min instead of 0 Hz below it.
void MainWindowTest::fmaxSpinNeverEndsBelowFmin()
{
    TestWindow w(*store);
    w.Type(Ctl::Fs, QStringLiteral("1"));
    w.Type(Ctl::Fc1, QStringLiteral("0.1"));
    Click(w.dialog->Control(Ctl::Create));
    // A whole step from 0 would lead to 1 Hz, above the f. max of 0.5 Hz, so f. min stops at 0.5
    // Hz.
    Step(*w.dialog, Ctl::FminSpin, true);
    QVERIFY(std::fabs(w.app->fMin - 0.5) < 1e-12);
    Step(*w.dialog, Ctl::FmaxSpin, false);
    QVERIFY(w.app->fMin <= w.app->fMax);
    QCOMPARE(w.Text(Ctl::FmaxDisplay), QStringLiteral("0.5 Hz"));
    QCOMPARE(w.Text(Ctl::FminDisplay), QStringLiteral("0.5 Hz"));
}

void MainWindowTest::zeroFmaxAtStartShowsThe30kHzInUse()
{
    // A stored sampling frequency of -0 passes the preferences' "below 0" test and derives an
    // f. max of 0; start-up then uses 30 kHz, and the display says so.
    store->Seed(QStringLiteral("FS"), QStringLiteral("-0"));
    // The value in use, the display and the stored entry must agree; 30000 Hz is stored as
    // 30000000.
    TestWindow w(*store);
    QVERIFY(std::fabs(w.app->fMax - 30000) < 1e-9);
    QCOMPARE(w.Text(Ctl::FmaxDisplay), QStringLiteral("30 kHz"));
    QCOMPARE(store->Value(QStringLiteral("FmaxX1000")).toString(), QStringLiteral("30000000"));
}

void MainWindowTest::graphFramesAreExactly1060Wide()
{
    TestWindow w(*store);
    COrvaneDlg& d = *w.dialog;
    QCOMPARE(d.Control(Ctl::FreqFrame)->width(), kGraphFrameWidth);
    QCOMPARE(d.Control(Ctl::TimeFrame)->width(), kGraphFrameWidth);
    // The frames have a fixed width in pixels, while the layout is given in dialog units that
    // depend on the font. This is the difference between that width and the 648 units of the
    // layout, and the group boxes have to grow by the same amount.
    const int d1000 = kGraphFrameWidth - d.Units().ToPixelsX(648);
    QCOMPARE(d.Control(Ctl::FreqGroup)->width(), d.Units().ToPixelsX(655) + d1000);
    QCOMPARE(d.Control(Ctl::TimeGroup)->width(), d.Control(Ctl::FreqGroup)->width());
    const QRect group = d.Control(Ctl::TimeGroup)->geometry();
    // The spins to the right of the graphs moved with the widened groups, so their right edges
    // must still line up.
    for (int spin : { Ctl::FmaxSpin, Ctl::TmaxSpin })
        QCOMPARE(d.Control(spin)->geometry().right(), group.right());
    // Display and label keep their distance to their spin.
    QCOMPARE(d.Control(Ctl::FmaxSpin)->x() - d.Control(Ctl::FmaxDisplay)->x(),
        d.Units().ToPixelsX(708) - d.Units().ToPixelsX(663));
    QCOMPARE(d.Control(Ctl::TmaxSpin)->x() - d.Control(Ctl::TmaxLabel)->x(),
        d.Units().ToPixelsX(708) - d.Units().ToPixelsX(635));
    // The window had to grow as well, or the widened groups would be cut off at its right edge.
    QVERIFY(d.width() > group.right());
    QCOMPARE(d.FreqFrameRect(), d.Control(Ctl::FreqFrame)->geometry());
    QCOMPARE(d.TimeFrameRect(), d.Control(Ctl::TimeFrame)->geometry());
    // Nothing overlaps the graphs' group boxes on the left.
    QVERIFY(d.Control(Ctl::Load)->geometry().right() < d.Control(Ctl::FreqGroup)->x());
}

void MainWindowTest::aboutIsOfferedInContextMenu()
{
    TestWindow w(*store);
    QMenu menu;
    // Called without a point, so none of the kind group's entries are expected, only the separator
    // and the About entry.
    w.dialog->FillContextMenu(menu);
    const QList<QAction*> actions = menu.actions();
    QCOMPARE(actions.size(), 2);
    QVERIFY(actions.first()->isSeparator());
    QCOMPARE(actions.last()->text(), QStringLiteral("&About Orvane..."));
    QString title;
    QStringList texts;
    QStringList cut;
    // Queued before the entry is triggered, because the box is modal and holds up the test until
    // it is closed. The timer fires inside the box's own event loop, reads the box and closes it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        for (QLabel* label : box->findChildren<QLabel*>()) {
            texts << label->text();
            // Every text shows whole, inside the box.
            const QRect needed(label->pos(), QSize(label->sizeHint().width(), label->height()));
            if (!label->text().isEmpty()
                && (label->width() < label->sizeHint().width() || !box->rect().contains(needed)))
                cut << label->text();
        }
        // Closes the box. Without this click trigger() would not return and the test would hang.
        box->findChild<QPushButton*>()->click();
    });
    // Returns only after the box has closed, so the locals that the lambda fills by reference are
    // still alive when it runs and complete when they are read.
    actions.last()->trigger();
    QCOMPARE(title, QStringLiteral("About Orvane"));
    QVERIFY(texts.contains(QStringLiteral("Orvane, Version 2.0")));
    QVERIFY(texts.contains(QStringLiteral("Designer and analyser of digital IIR filters")));
    QCOMPARE(cut, QStringList());
    // The window and the About box carry the application icon when its artwork is built in.
    if (QFile::exists(QStringLiteral(":/resources/icons/orvane.png"))) {
        QVERIFY(!AppIcon().isNull());
        QVERIFY(!w.dialog->windowIcon().isNull());
    }
}

void MainWindowTest::decimalCommaLocaleKeepsPoints()
{
    const std::string name = CommaLocaleName();
    // A system without such a locale cannot run this test, so it is reported as skipped and not as
    // failed.
    if (name.empty())
        QSKIP("no locale with a decimal comma (localedef and the de_DE source are needed)");
    TestWindow w(*store);
    // Declared after the window and therefore destroyed before it: the process locale is back to
    // what it was when the window closes, and also when a check returns early.
    ScopedProcessLocale locale(name);
    QVERIFY(locale.Active());
    w.Type(Ctl::Fs, QStringLiteral("44,1 kHz"));
    w.Type(Ctl::Fc1, QStringLiteral("2.5"));
    w.Type(Ctl::Ripple, QStringLiteral("0,25"));
    Click(w.dialog->Radio(Ctl::Chebyshev));
    // In this locale the C functions expect and print a comma, so a plain conversion would stop at
    // the point in "2.5" or show "44,1". Both spellings must be read, and a point is always shown.
    QCOMPARE(w.Text(Ctl::Fs), QStringLiteral("44.1 Hz"));
    QCOMPARE(w.Text(Ctl::Fc1), QStringLiteral("2.5 Hz"));
    QCOMPARE(w.Text(Ctl::Ripple), QStringLiteral("0.25 dB"));
    // The order is still the default 2, which needs a single section.
    QCOMPARE(w.app->design.nbSections, 1);
    // Stored texts need the point too, or a later start under another locale could read 44 instead
    // of 44.1.
    QCOMPARE(store->Value(QStringLiteral("FS")).toString(), QStringLiteral("44.100000"));
    w.dialog->SetTimeScale(0.02);
    QCOMPARE(store->Value(QStringLiteral("TIMESCALE")).toString(), QStringLiteral("0.020000"));
}

void MainWindowTest::anyFieldTextIsHandled_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("letters only") << QStringLiteral("abcdef");
    // Beyond the range of a double, so it cannot be read as a finite number; the row of 400 digits
    // below overflows in the same way.
    QTest::newRow("huge number") << QStringLiteral("1e999");
    QTest::newRow("many digits") << QString(400, QLatin1Char('9'));
    QTest::newRow("a thousand characters") << QString(1000, QLatin1Char('x'));
    QTest::newRow("control characters") << QStringLiteral("\x01\x02\t12\x7f");
    QTest::newRow("non-ASCII") << QStringLiteral("48 000 \u00b5Hz \u4e2d");
    QTest::newRow("nan and inf") << QStringLiteral("nan inf");
}

void MainWindowTest::anyFieldTextIsHandled()
{
    QFETCH(QString, text);
    TestWindow w(*store);
    // Cauer has both ripple and attenuation enabled, so the odd texts in those fields matter to
    // the design.
    Click(w.dialog->Radio(Ctl::Cauer));
    for (int id : { Ctl::Fs, Ctl::Fc1, Ctl::Fc2, Ctl::Order, Ctl::Attenuation, Ctl::Ripple,
             Ctl::Frequency }) {
        // One field at a time gets the odd text. Create and the spins then have to cope with it
        // before the graphs are painted.
        w.Type(id, text);
        Click(w.dialog->Control(Ctl::Create));
        for (int spin : { Ctl::FrequencySpin, Ctl::FminSpin, Ctl::FmaxSpin })
            Step(*w.dialog, spin, true);
        w.dialog->PaintGraphs();
        // Error messages are allowed here; what counts is that the window carries on and its
        // frequencies stay finite.
        w.dialogs.messages.clear();
        // Puts a number back, so that the next field is tried without the odd text still standing
        // in this one.
        w.Type(id, QStringLiteral("1000"));
    }
    QVERIFY(std::isfinite(w.app->markerFrequency));
    QVERIFY(std::isfinite(w.app->fMax));
}

void MainWindowTest::absurdSettingsGiveUsableWindow()
{
    // Each entry is wrong in its own way: too large, infinite, negative, not a number or far too
    // long. All are read in a single start, so one bad value must not hide behind the fallback of
    // another.
    store->Seed(QStringLiteral("FS"), QStringLiteral("1e300"));
    store->Seed(QStringLiteral("F1"), QStringLiteral("-inf"));
    store->Seed(QStringLiteral("ORDER"), QStringLiteral("-5"));
    store->Seed(QStringLiteral("KIND"), QStringLiteral("banana"));
    store->Seed(QStringLiteral("TIMESCALE"), QString(200, QLatin1Char('7')));
    store->Seed(QStringLiteral("LogFreqScale"), 7);
    // The largest unsigned 32-bit number, which would put f. min far above any usable f. max.
    store->Seed(QStringLiteral("FminX1000"), QStringLiteral("4294967295"));
    store->Seed(QStringLiteral("dBRounding"), -1);
    TestWindow w(*store);
    COrvaneDlg& d = *w.dialog;
    // The stored 7 counts as switched on, like any value other than 0 would in a plain C test.
    QVERIFY(d.Radio(Ctl::Log)->isChecked());
    QVERIFY(std::isfinite(w.app->fMax) && w.app->fMax > 0);
    // The order of the two limits is the rule to keep; it is checked again after the design, the
    // change of scale and the spins.
    QVERIFY(w.app->fMin <= w.app->fMax);
    Click(d.Control(Ctl::Create));
    Click(d.Radio(Ctl::Lin));
    for (int spin : { Ctl::FrequencySpin, Ctl::FminSpin, Ctl::FmaxSpin, Ctl::TmaxSpin })
        Step(d, spin, false);
    d.PaintGraphs();
    QVERIFY(w.app->fMin <= w.app->fMax);
    // The window stays usable: a normal design afterwards works.
    w.dialogs.messages.clear();
    // Only these two fields are typed. The order and the kind come from the broken settings, so
    // the design succeeds only if start-up turned them into usable values.
    w.Type(Ctl::Fs, QStringLiteral("48000"));
    w.Type(Ctl::Fc1, QStringLiteral("1000"));
    Click(d.Control(Ctl::Create));
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    QVERIFY(d.DesignValid());
}

QTEST_MAIN(MainWindowTest)
// The window works through the application object's one workflow and shows its messages in the
// window's boxes while it lives; once it is gone, that workflow's messages go nowhere (never to
// the boxes of a window that no longer exists), and the next window shows them again.
void MainWindowTest::windowLendsItsBoxesToTheApplicationsWorkflow()
{
    TestWindow w(*store);
    // The addresses are compared: the dialog must use the application's workflow itself, not one
    // of its own.
    QCOMPARE(&w.dialog->Workflow(), &w.app->workflow);
    // A copy, so the application's own request is not altered by the values set here.
    FilterSpec refused = w.app->spec;
    refused.kind = kButterworth;
    refused.type = kLowPass;
    refused.order = 4;
    refused.fs = 48000;
    refused.fc1 = 30000; // above half the sampling frequency
    QVERIFY(w.app->workflow.DesignRequest(refused) != DesignOutcome::kDesigned);
    QCOMPARE(w.dialogs.messages.size(), 1);

    // Destroys only the window. The application object and the recorder of messages live on, so
    // the count below can show that the second refusal reached no box.
    w.dialog.reset();
    QVERIFY(w.app->workflow.DesignRequest(refused) != DesignOutcome::kDesigned);
    QCOMPARE(w.dialogs.messages.size(), 1);

    // The new window gets the same recorder, so the count goes from 1 to 2: one message from the
    // first window, one from this one and none from the time between.
    w.dialog = std::make_unique<COrvaneDlg>(*w.app, w.dialogs);
    QCOMPARE(&w.dialog->Workflow(), &w.app->workflow);
    QVERIFY(w.app->workflow.DesignRequest(refused) != DesignOutcome::kDesigned);
    QCOMPARE(w.dialogs.messages.size(), 2);
}

#include "main_window_test.moc"
