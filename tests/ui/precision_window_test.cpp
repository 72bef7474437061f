// SPDX-License-Identifier: MIT
// The number format of the coefficients in the main window: the "Coefficients" sub-menu of the
// frequency picture, the second curve, readout and legend it brings, the choice kept across a
// restart and applied to hand-edited sections in the Filter Analyzer, double again drawing what
// a window that never changed it draws, and the Q format dialog with its refusals.
#include "plot/graphical.h"
#include "tests/ui/ui_test_support.h"
#include "ui/q_format_dlg.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Pixels of a colour in an image.
int CountColour(const QImage& image, QRgb colour)
{
    // The alpha byte is forced to 0xff before comparing, so a pixel counts by its red, green and
    // blue alone, and colour has to carry full alpha to match.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) | 0xff000000u) == colour;
    return n;
}

// A null widget or one that is not a button gives a null cast and is passed over without failing
// the test.
void Click(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->click();
}

// The panel's Chebyshev low pass of order 6 with 1 dB ripple at fc1 Hz, fs 48 kHz, created and
// drawn.
void CreateLowPass(TestWindow& w, const char* fc1 = "1000")
{
    // The fields are filled before Create, which reads the panel as it stands at the click.
    // PaintGraphs then draws directly, so the images can be read without waiting for a paint
    // event.
    Click(w.dialog->Radio(Ctl::LowPass));
    Click(w.dialog->Radio(Ctl::Chebyshev));
    w.Type(Ctl::Fs, QStringLiteral("48000"));
    w.Type(Ctl::Fc1, QString::fromLatin1(fc1));
    w.Type(Ctl::Order, QStringLiteral("6"));
    w.Type(Ctl::Ripple, QStringLiteral("1"));
    Click(w.dialog->Control(Ctl::Create));
    w.dialog->PaintGraphs();
}

// The "Coefficients" sub-menu of the frequency picture's right-click menu; null when absent.
QMenu* CoefficientsMenu(TestWindow& w, QMenu& menu, int frame = Ctl::FreqFrame)
{
    // A frame other than FreqFrame selects the time picture. The menu is filled as for a right
    // click at the picture's centre, and it has to outlive the use of the returned sub-menu.
    const QRect r = frame == Ctl::FreqFrame ? w.dialog->FreqFrameRect() : w.dialog->TimeFrameRect();
    w.dialog->FillContextMenu(menu, r.center());
    for (QAction* action : menu.actions())
        if (action->menu() && action->text() == QStringLiteral("Coefficients"))
            return action->menu();
    return nullptr;
}

// Matches the whole text, dots included, and returns null when no entry has it. The menu itself
// must not be null.
QAction* Entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Fills a fresh menu and triggers the entry without showing it. A failed QVERIFY here marks the
// test failed but returns from this helper alone, so the calling test carries on.
void Choose(TestWindow& w, const char* entry)
{
    QMenu menu;
    QMenu* coefficients = CoefficientsMenu(w, menu);
    QVERIFY(coefficients);
    QAction* action = Entry(coefficients, QString::fromLatin1(entry));
    QVERIFY(action);
    action->trigger();
}

// Answers "Q format..." with a format, or cancels.
class FakeQFormatPort : public QFormatPort
{
public:
    bool AskQFormat(QWidget*, const PrecisionFormat& current, PrecisionFormat& format) override
    {
        // Recorded before the answer is looked at, so a cancelled question counts too. On cancel,
        // format stays as the caller passed it.
        asked.push_back(current);
        if (!answer)
            return false;
        format = *answer;
        return true;
    }
    // Empty means cancel. A format set here stays and answers every later question until it is
    // changed.
    std::optional<PrecisionFormat> answer;
    std::vector<PrecisionFormat> asked;
};

// The editor side with a hand-edited text of sections.
class HandEditedSections : public EditorPort
{
public:
    void OpenEditor() override { open = true; }
    int RefreshEditor() override { return 1; }
    int ShowReportInEditor() override { return 1; }
    void CloseEditor() override { open = false; }
    bool IsOpen() const override { return open; }
    int ReadEditorFilter(FilterSpec& spec, FilterDesign& design) override
    {
        // The rate differs from the 48000 typed into the panel, so a result at 16000 shows that
        // the specification came from the editor.
        spec = FilterSpec {};
        spec.fs = 16000;
        design = sections;
        return 1;
    }
    void SetEditorTitle(const QString&) override { }

    bool open = false;
    FilterDesign sections {};
};

} // namespace

// Qt Test calls init() before and cleanup() after each test function and each data row, so no
// setting passes from one to the next. Windows that a test opens on the same store do share their
// settings.
class PrecisionWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { store = std::make_unique<TestStore>(); }
    // Runs after the test function has returned and its local windows are gone, so the store
    // outlives the windows that refer to it.
    void cleanup() { store.reset(); }

    void coefficientsMenuOffersTheFormats();
    void q15DrawsSecondCurveReadoutAndLegend();
    void choiceSurvivesARestart();
    void filterAnalyzerHonoursTheChoice();
    void doubleAgainDrawsWhatANeverChangedWindowDraws();
    void unstableSectionsAreShownInEveryFormat_data();
    void unstableSectionsAreShownInEveryFormat();
    void qFormatEntryAsksItsPort();
    void qFormatDialogRefusesInvalidPairs_data();
    void qFormatDialogRefusesInvalidPairs();

private:
    std::unique_ptr<TestStore> store;
};

void PrecisionWindowTest::coefficientsMenuOffersTheFormats()
{
    TestWindow w(*store);
    QMenu menu;
    QMenu* coefficients = CoefficientsMenu(w, menu);
    QVERIFY(coefficients);
    QStringList texts;
    // Collected as a list so that the comparison fails both when no entry is checked and when two
    // are.
    QStringList checked;
    for (QAction* action : coefficients->actions()) {
        texts << action->text();
        QVERIFY(action->isCheckable());
        if (action->isChecked())
            checked << action->text();
    }
    QCOMPARE(texts,
        QStringList({ QStringLiteral("double"), QStringLiteral("float32"), QStringLiteral("Q15"),
            QStringLiteral("Q31"), QStringLiteral("Q format...") }));
    QCOMPARE(checked, QStringList { QStringLiteral("double") });
    // The About entry stays last.
    QCOMPARE(menu.actions().last()->text(), QStringLiteral("&About Orvane..."));

    // Only the frequency picture offers it.
    QMenu timeMenu;
    QVERIFY(!CoefficientsMenu(w, timeMenu, Ctl::TimeFrame));

    Choose(w, "Q31");
    // Check marks are set as a menu is filled, so the new choice is looked up in a second menu
    // rather than in the one filled before it.
    QMenu again;
    QMenu* after = CoefficientsMenu(w, again);
    QVERIFY(Entry(after, QStringLiteral("Q31"))->isChecked());
    QVERIFY(!Entry(after, QStringLiteral("double"))->isChecked());
}

void PrecisionWindowTest::q15DrawsSecondCurveReadoutAndLegend()
{
    TestWindow w(*store);
    std::vector<TextRecord> texts;
    w.app->plotter.FrequencySurface().SetTextLog(&texts);
    CreateLowPass(w, "200");
    // With double chosen the colour appears nowhere in the picture, so the pixels counted after
    // the switch to Q15 belong to what the choice added.
    QCOMPARE(CountColour(w.app->plotter.FrequencyImage(), PlotColours::kQuantised), 0);

    // Drops the texts logged while the double picture was drawn. What is checked below therefore
    // comes from the redraw that the choice itself sets off.
    texts.clear();
    Choose(w, "Q15");
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    QVERIFY(w.app->precision == kQ15Format);
    // Drawn at once, without another Create.
    QVERIFY(CountColour(w.app->plotter.FrequencyImage(), PlotColours::kQuantised) > 100);
    QStringList drawn;
    for (const TextRecord& t : texts)
        drawn << QString::fromStdString(t.text);
    QVERIFY2(drawn.contains(QStringLiteral("q15, s = 1, stable")), qPrintable(drawn.join('|')));
    // The marker at the corner reads both levels.
    QVERIFY(w.app->plotter.MarkerShown());
    QVERIFY(w.app->plotter.QuantisedMarkerShown());
    QVERIFY(drawn.contains(QString::asprintf("%0.2f dB", w.app->plotter.MarkerDb())));
    QVERIFY(drawn.contains(QString::asprintf("q15 %0.2f dB", w.app->plotter.QuantisedMarkerDb())));
    // texts is declared after w and destroyed before it, so the surface must let go of the pointer
    // while the vector still exists.
    w.app->plotter.FrequencySurface().SetTextLog(nullptr);
}

void PrecisionWindowTest::choiceSurvivesARestart()
{
    {
        // The block closes the first window before the settings file is read and the second window
        // opens on the same store.
        TestWindow first(*store);
        Choose(first, "Q15");
    }
    QSettings file(store->FileName(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("Precision/Format")).toString(), QStringLiteral("q15"));

    TestWindow second(*store);
    QVERIFY(second.app->precision == kQ15Format);
    QMenu menu;
    QVERIFY(Entry(CoefficientsMenu(second, menu), QStringLiteral("Q15"))->isChecked());
    // No menu entry is triggered in this window: the second curve comes from the restored format
    // alone.
    CreateLowPass(second);
    QVERIFY(CountColour(second.app->plotter.FrequencyImage(), PlotColours::kQuantised) > 100);
}

// The sections the editor hands over are quantised like a design.
void PrecisionWindowTest::filterAnalyzerHonoursTheChoice()
{
    TestWindow w(*store);
    HandEditedSections editor;
    editor.sections.nbSections = 2;
    // The values start with a1 and a2. Both sections are stable: a2 is below 1 and |a1| below 1 +
    // a2, as 1.6 < 1.7 here and 1.75 < 1.86 in the next.
    editor.sections.biquads[0] = { -1.6, 0.7, 0.025, 0.05, 0.025 };
    editor.sections.biquads[1] = { -1.75, 0.86, 0.03, 0.06, 0.03 };
    w.dialog->SetEditorPort(&editor);
    CreateLowPass(w);
    Choose(w, "Q15");
    // Queued beforehand, because the question comes up while the first OnAnalyze is still running.
    w.dialogs.answers.enqueue(MessageAnswer::Yes);
    w.dialog->OnAnalyze(); // into the Filter Analyzer, the editor opened
    w.dialog->OnAnalyze(); // the edited text analysed
    QCOMPARE(w.app->analyzerMode, 1);
    QCOMPARE(w.app->design.nbSections, 2);
    QVERIFY(w.app->quantised && w.app->quantised->valid);
    // The expected words come from quantising the editor's sections directly. The panel's order 6
    // low pass would not give these two sections, so a match shows that the edited text was used.
    QuantisedCascade expected;
    QCOMPARE(QuantiseCascade(editor.sections, kQ15Format, expected), 0);
    QCOMPARE(w.app->quantised->cascade.nbSections, 2);
    for (int k = 0; k < 2; ++k) {
        QCOMPARE(w.app->quantised->cascade.sections[k].words.a1, expected.sections[k].words.a1);
        QCOMPARE(w.app->quantised->cascade.sections[k].words.b0, expected.sections[k].words.b0);
    }
    // Half of the editor's 16000 Hz; the panel's 48000 Hz would give 24000.
    QCOMPARE(w.app->quantised->tables.nyquist, 8000.0);
    w.dialog->PaintGraphs();
    QVERIFY(CountColour(w.app->plotter.FrequencyImage(), PlotColours::kQuantised) > 100);
    // editor is destroyed before w, so the dialog must not keep its address.
    w.dialog->SetEditorPort(nullptr);
}

// A hand-edited a2 = 1.05 (poles of radius sqrt(1.05) outside the unit circle) is unstable in
// every number format, double included: the legend says so, in the ideal curve's red. a2 = 1
// puts the poles on the circle: marginal. A stable cascade in double shows no legend.
void PrecisionWindowTest::unstableSectionsAreShownInEveryFormat_data()
{
    QTest::addColumn<double>("a2");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("legend");
    // The section under test has a1 = -1.75 in every row. Since 1.75 squared, 3.0625, is below 4 *
    // a2 (3.44 for the smallest a2, 0.86), its poles are a complex pair of radius sqrt(a2): about
    // 1.025 for 1.05, exactly 1 for 1.0 and about 0.93 for 0.86.
    QTest::newRow("double, unstable") << 1.05 << "double"
                                      << "double, unstable";
    QTest::newRow("double, marginal") << 1.0 << "double"
                                      << "double, marginal";
    QTest::newRow("double, stable") << 0.86 << "double"
                                    << "";
    QTest::newRow("float32, unstable") << 1.05 << "float32"
                                       << "float32, unstable";
    // The unstable section's output runs into full scale: the burst's saturations follow the
    // legend, in red too.
    QTest::newRow("Q15, unstable") << 1.05 << "Q15"
                                   << "q15, s = 1, unstable, burst: ";
}

void PrecisionWindowTest::unstableSectionsAreShownInEveryFormat()
{
    QFETCH(double, a2);
    QFETCH(QString, format);
    QFETCH(QString, legend);
    TestWindow w(*store);
    HandEditedSections editor;
    editor.sections.nbSections = 2;
    editor.sections.biquads[0] = { -1.6, 0.7, 0.025, 0.05, 0.025 };
    // The row's a2 goes into the second section alone; the first stays stable. The legend counts
    // sections from 1, so biquads[1] is the "section 2" expected below.
    editor.sections.biquads[1] = { -1.75, a2, 0.03, 0.06, 0.03 };
    w.dialog->SetEditorPort(&editor);
    CreateLowPass(w);
    Choose(w, format.toLatin1().constData());
    w.dialogs.answers.enqueue(MessageAnswer::Yes);
    w.dialog->OnAnalyze();
    w.dialog->OnAnalyze();
    // Makes sure the edited section has reached the design before the legend is judged.
    QCOMPARE(w.app->design.biquads[1].a2, a2);
    std::vector<TextRecord> texts;
    // The log is attached for a single paint, so it holds the texts of this drawing and none from
    // the steps before.
    w.app->plotter.FrequencySurface().SetTextLog(&texts);
    w.dialog->PaintGraphs();
    w.app->plotter.FrequencySurface().SetTextLog(nullptr);
    const QString drawn = QString::fromStdString(w.app->plotter.PrecisionLegendText());
    // A legend ending in ": " goes on with the burst's overflow count.
    const bool counted = legend.endsWith(QStringLiteral(": "));
    if (counted)
        QVERIFY2(drawn.startsWith(legend)
                && drawn.contains(QStringLiteral(" saturations from section 2")),
            qPrintable(drawn));
    else
        QCOMPARE(drawn, legend);
    // The status is logged as a text of its own, apart from the burst's count: "q15, s = 1,
    // unstable, burst: " is cut to "q15, s = 1, unstable" to find its record and colour.
    const QString status = counted ? legend.section(QStringLiteral(", burst"), 0, 0) : legend;
    const bool redLegend = std::any_of(texts.cbegin(), texts.cend(), [&](const TextRecord& t) {
        return QString::fromStdString(t.text) == status && t.colour == PlotColours::kCurve;
    });
    // For the stable row the legend is empty, and no empty text in the curve's colour may have
    // been drawn either.
    QCOMPARE(redLegend, !legend.isEmpty());
    w.dialog->SetEditorPort(nullptr);
}

void PrecisionWindowTest::doubleAgainDrawsWhatANeverChangedWindowDraws()
{
    QImage freqDetour;
    QImage timeDetour;
    {
        TestWindow w(*store);
        CreateLowPass(w, "200");
        Choose(w, "Q15");
        QVERIFY(CountColour(w.app->plotter.FrequencyImage(), PlotColours::kQuantised) > 0);
        Choose(w, "double");
        QVERIFY(!w.app->quantised);
        // Deep copies, since the window and its plotter are gone at the end of this block.
        freqDetour = w.app->plotter.FrequencyImage().copy();
        timeDetour = w.app->plotter.TimeImage().copy();
    }
    // A store of its own keeps the settings written by the first window, the format among them,
    // away from this one.
    TestStore fresh;
    TestWindow never(fresh);
    CreateLowPass(never, "200");
    // Two null images compare equal, so without this check the comparison below could pass with
    // nothing drawn.
    QVERIFY(!freqDetour.isNull());
    QVERIFY(never.app->plotter.FrequencyImage() == freqDetour);
    QVERIFY(never.app->plotter.TimeImage() == timeDetour);
}

void PrecisionWindowTest::qFormatEntryAsksItsPort()
{
    TestWindow w(*store);
    FakeQFormatPort port;
    w.dialog->SetQFormatPort(&port);
    CreateLowPass(w);
    Choose(w, "Q15");

    // port.answer is still empty, so the port reports a cancel: it has been asked once, was given
    // Q15 as the current format, and Q15 stays in force.
    Choose(w, "Q format..."); // cancelled
    QCOMPARE(port.asked.size(), size_t(1));
    QVERIFY(port.asked.front() == kQ15Format);
    QVERIFY(w.app->precision == kQ15Format);

    // Word length 16, then 14 fractional bits, the number the quantised cascade has to show below.
    port.answer = PrecisionFormat { PrecisionKind::kQFormat, 16, 14 };
    Choose(w, "Q format...");
    QVERIFY(w.app->precision == *port.answer);
    QCOMPARE(w.app->quantised->cascade.fractionBits, 14);
    QMenu menu;
    QVERIFY(Entry(CoefficientsMenu(w, menu), QStringLiteral("Q format..."))->isChecked());
    w.dialog->SetQFormatPort(nullptr);
}

void PrecisionWindowTest::qFormatDialogRefusesInvalidPairs_data()
{
    // Both numbers are passed as text because some rows hold input that is not a number. An empty
    // message marks a pair that is accepted.
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("fraction");
    QTest::addColumn<QString>("message");
    QTest::newRow("q16.14 accepted") << "16"
                                     << "14"
                                     << "";
    QTest::newRow("q8.0 smallest word") << "8"
                                        << "0"
                                        << "";
    // F may go up to W - 1, so 31 is the largest fraction for the largest word.
    QTest::newRow("q32.31 largest word") << "32"
                                         << "31"
                                         << "";
    QTest::newRow("W above 32") << "40"
                                << "3"
                                << "Word length W = 40 is outside 8 to 32 bits";
    QTest::newRow("W below 8") << "7"
                               << "3"
                               << "Word length W = 7 is outside 8 to 32 bits";
    QTest::newRow("F equal to W")
        << "16"
        << "16"
        << "Fractional bits F = 16 are outside 0 to 15 (W - 1 for W = 16)";
    QTest::newRow("W not a number") << "abc"
                                    << "3"
                                    << "Word length W: 'abc' is not a whole number of bits";
    // A minus sign is refused as not a whole number of bits, not by the range message that F = 16
    // gets.
    QTest::newRow("F negative") << "16"
                                << "-1"
                                << "Fractional bits F: '-1' is not a whole number of bits";
    QTest::newRow("F empty") << "16"
                             << ""
                             << "Fractional bits F: '' is not a whole number of bits";
}

void PrecisionWindowTest::qFormatDialogRefusesInvalidPairs()
{
    QFETCH(QString, word);
    QFETCH(QString, fraction);
    QFETCH(QString, message);
    // The dialog is never executed; setting the field texts is enough to update its message and
    // its OK button.
    CQFormatDlg dialog(kQ15Format);
    // It starts from a valid pair.
    QVERIFY(dialog.OkButton()->isEnabled());
    QCOMPARE(dialog.Message(), QString());
    // The message is read after both fields are set, since the new word may not fit the old
    // fraction in between.
    dialog.WordField()->setText(word);
    dialog.FractionField()->setText(fraction);
    QCOMPARE(dialog.Message(), message);
    QCOMPARE(dialog.OkButton()->isEnabled(), message.isEmpty());
    // The format is compared for accepted pairs only; in the refused rows toInt() would turn "abc"
    // or an empty text into 0.
    if (message.isEmpty()) {
        const PrecisionFormat expected { PrecisionKind::kQFormat, word.toInt(), fraction.toInt() };
        QVERIFY(dialog.Format() == expected);
    }
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(PrecisionWindowTest)
#include "precision_window_test.moc"
