// SPDX-License-Identifier: MIT
// The commands and modes of the main window with answered dialogs: Analyze, Create, Load, Save,
// Filter Editor and Help, and the files and texts they refuse.
#include "formats/report_reader.h"
#include "plot/graphical.h"
#include "tests/ui/ui_test_support.h"
#include "util/cformat.h"
#include "workflow/views.h"

#include <QRadioButton>
#include <QTest>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// The editor side as the commands see it: a text that ReadEditorFilter reads as the editor
// does (sections first, then the header's sampling frequency), and a log of the calls.
class FakeEditor : public EditorPort
{
public:
    // Sets the flag that IsOpen and RefreshEditor report, so a test can tell a first Filter Editor
    // click, which opens, from a later one, which shows the report.
    void OpenEditor() override
    {
        calls << QStringLiteral("open");
        open = true;
    }
    // The call is logged even when the editor is closed; only the result tells the two cases
    // apart. A test that forbids a refresh must therefore look at the log.
    int RefreshEditor() override
    {
        calls << QStringLiteral("refresh");
        return open ? 1 : 0;
    }
    int ShowReportInEditor() override
    {
        calls << QStringLiteral("show");
        return 1;
    }
    void CloseEditor() override
    {
        calls << QStringLiteral("close");
        open = false;
    }
    bool IsOpen() const override { return open; }
    // Clears spec before parsing, so a caller that gets 0 is left with a default spec and not the
    // one it passed in. On success only the sampling frequency is filled in here, while the
    // sections go straight into design.
    int ReadEditorFilter(FilterSpec& spec, FilterDesign& design) override
    {
        spec = FilterSpec {};
        double fs = 0;
        if (ReadBiquadSections(text.constData(), design, fs) < 1)
            return 0;
        spec.fs = fs;
        return 1;
    }
    void SetEditorTitle(const QString& path) override { calls << QStringLiteral("title ") + path; }

    QStringList calls;
    QByteArray text;
    bool open = false;
};

class FakeHelp : public HelpPort
{
public:
    // The cookie 77 has no meaning of its own. It has to come back through Uninitialize, where it
    // shows up in the log as "shut down 77", which proves that the dialog kept the value it was
    // given.
    int Initialize() override
    {
        calls << QStringLiteral("init");
        return 77;
    }
    void CloseAll() override { calls << QStringLiteral("close all"); }
    // Hands out a window that is a member of this object, not one made with new. While it has a
    // parent, Qt counts it among that parent's children and would delete it with them, so the
    // window has to be detached before the parent goes.
    QWidget* DisplayDefaultTopic(const QString& file, QWidget* owner) override
    {
        calls << QStringLiteral("display ") + file;
        window.setParent(owner, Qt::Window);
        return &window;
    }
    void Uninitialize(int cookie) override { calls << QStringLiteral("shut down %1").arg(cookie); }

    QStringList calls;
    QWidget window;
};

// Two sections of a hand-written analysis text: a first-order and a second-order low pass.
QByteArray SectionsText(bool withFs)
{
    QByteArray text;
    if (withFs)
        text += "SAMPLING FREQUENCY\r\n------------------\r\nfs = 8000\r\n\r\n";
    text += "Biquads\r\n-------\r\n Biquad section  1 :\r\n"
            " a0 = 1,  b0 = 0.2\r\n a1 = -0.6,  b1 = 0.2\r\n a2 = 0,  b2 = 0\r\n"
            " Biquad section  2 :\r\n"
            " a0 = 1,  b0 = 0.0675\r\n a1 = -1.143,  b1 = 0.135\r\n a2 = 0.4128,  b2 = 0.0675\r\n";
    return text;
}

// A failed QVERIFY returns from this helper only: the test is marked as failed but its next lines
// still run. The file is closed when the function ends, so the bytes are on disk before the caller
// clicks Load.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened gives an empty array, the same as an empty file, so callers compare
// the content with something that is not empty.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Covers the filter type and kind buttons as well as the number fields. One enabled control is
// enough to return false, so a half-disabled panel does not pass as the analyzer's.
bool PanelWhollyDisabled(COrvaneDlg& d)
{
    for (int id : { Ctl::LowPass, Ctl::HighPass, Ctl::BandPass, Ctl::BandStop, Ctl::Butterworth,
             Ctl::Chebyshev, Ctl::Cauer, Ctl::Fs, Ctl::Fc1, Ctl::Fc2, Ctl::Order, Ctl::Attenuation,
             Ctl::Ripple }) {
        if (d.Control(id)->isEnabled())
            return false;
    }
    return true;
}

// Compares the five coefficients that can vary. a0 is left out, since the reader accepts nothing
// but exactly 1 for it.
bool SameSections(const FilterDesign& a, const FilterDesign& b)
{
    if (a.nbSections != b.nbSections)
        return false;
    for (int i = 0; i < a.nbSections; ++i) {
        const double x[] = { a.biquads[i].a1, a.biquads[i].a2, a.biquads[i].b0, a.biquads[i].b1,
            a.biquads[i].b2 };
        const double y[] = { b.biquads[i].a1, b.biquads[i].a2, b.biquads[i].b0, b.biquads[i].b1,
            b.biquads[i].b2 };
        // The tolerance is absolute near zero and relative for large values: 1e-14 for a
        // coefficient of 0, about 1.41e-14 for 0.4128 and about 1e-12 for 100. That leaves room
        // for rounding in the last printed digits, but not for a filter designed anew from other
        // parameters.
        for (int k = 0; k < 5; ++k)
            if (std::fabs(x[k] - y[k]) > 1e-14 * (1 + std::fabs(x[k])))
                return false;
    }
    return true;
}

// The widget must be a button, since the cast is not checked at run time. click() does nothing on
// a disabled button and otherwise emits its signals before it returns, so a test can look at the
// results on the next line.
void Click(QWidget* widget)
{
    static_cast<QAbstractButton*>(widget)->click();
}

} // namespace

class CommandsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and, for the functions with a _data
    // partner, around each row. No row sees the settings or files of the one before.
    void init();
    void cleanup();

    void analyzeAnsweredNoChangesNothing();
    void analyzeAnsweredYesDisablesPanelAtOnce();
    void analyzeInAnalyzerReadsTheEditor();
    void analyzeInAnalyzerWithoutSections();
    void createLeavesAnalyzer();
    void createStaysInAnalyzerOnNo();

    void loadDialogAsksForAnExistingTextFile();
    void loadReadsAtMost65534Bytes();
    void loadDesignReportRestoresPanel();
    void butterworthReportKeepsRippleAndAttenuation();
    void loadAnalysisText_data();
    void loadAnalysisText();
    void loadRejectedTextChangesNothing_data();
    void loadRejectedTextChangesNothing();
    void loadVanishedFile_data();
    void loadVanishedFile();
    void loadDirectory();
    void loadOddFileNames_data();
    void loadOddFileNames();

    void saveBeforeDesign();
    void saveDesignLoadsBackToSameFilter();
    void saveAnalysisLoadsBackToSameFilter();
    void loadImportsSectionRowsIntoTheAnalyzer();
    void saveDialogFolders();
    void saveAddsTheTextExtension_data();
    void saveAddsTheTextExtension();
    void saveIntoMissingFolder();
    void saveAfterFailedDesignSavesNothing_data();
    void saveAfterFailedDesignSavesNothing();
    void loadSectionsAfterFailedDesignDisablesPanel();
    void cornerCorrectedToTheLimitSaysWhatToType_data();
    void cornerCorrectedToTheLimitSaysWhatToType();

    void filterEditorWithoutAndWithEditor();
    void filterEditorInAnalyzerKeepsTheAnalysisWhole();
    void helpWithoutFileDoesNothing();
    void helpOpensViewerAndQuitShutsItDown();

private:
    // Both live on the heap so that init can replace them for each run. The test windows hold the
    // store by reference and are locals of the test functions, so they are gone before cleanup
    // resets it.
    std::unique_ptr<TestStore> store;
    std::unique_ptr<QTemporaryDir> files;
    // Only builds the path and creates nothing, so it serves equally for files that must be
    // missing. The name may contain a subfolder.
    QString File(const QString& name) const { return files->path() + QLatin1Char('/') + name; }
};

void CommandsTest::init()
{
    store = std::make_unique<TestStore>();
    files = std::make_unique<QTemporaryDir>();
}

void CommandsTest::cleanup()
{
    files.reset();
    store.reset();
}

void CommandsTest::analyzeAnsweredNoChangesNothing()
{
    TestWindow w(*store);
    FakeEditor editor;
    w.dialog->SetEditorPort(&editor);
    // One queued answer serves one question. A question that finds the queue empty is taken as
    // answered Yes, which the tests that enter the analyzer without queueing anything rely on.
    w.dialogs.answers << MessageAnswer::No;
    Click(w.dialog->Control(Ctl::Analyze));
    QCOMPARE(w.dialogs.messages.size(), 1);
    QCOMPARE(w.dialogs.messages[0].text,
        QStringLiteral(
            "Do you want to leave the Filter Synthesizer,\n and enter the Filter Analyzer ?"));
    QCOMPARE(w.dialogs.messages[0].caption, QStringLiteral("Orvane"));
    QCOMPARE(w.dialogs.messages[0].icon, MessageIcon::Question);
    QCOMPARE(w.app->analyzerMode, 0);
    QVERIFY(w.Enabled(Ctl::Fs));
    // A refusal has to stop the command before its first side effect: no editor call, no change of
    // mode and no design.
    QVERIFY(editor.calls.isEmpty());
    QCOMPARE(w.app->designMade, 0);
}

void CommandsTest::analyzeAnsweredYesDisablesPanelAtOnce()
{
    TestWindow w(*store);
    FakeEditor editor;
    w.dialog->SetEditorPort(&editor);
    // Picks a type and kind other than the Low Pass Butterworth a new window starts with, so the
    // design that Analyze runs has to go through other panel settings while the panel is being
    // disabled.
    Click(w.dialog->Radio(Ctl::Cauer));
    Click(w.dialog->Radio(Ctl::BandStop));
    const QString title = w.dialog->windowTitle();
    // Drops anything the radio clicks reported, so that the two messages counted below are the
    // question and then the instructions.
    w.dialogs.messages.clear();
    Click(w.dialog->Control(Ctl::Analyze));
    QCOMPARE(w.dialogs.messages.size(), 2);
    QCOMPARE(w.dialogs.messages[1].text,
        QStringLiteral("Use the Text Editor window to modify the Biquad coefs,\nand click on "
                       "'Analyze' again after your modifications."));
    QCOMPARE(w.dialogs.messages[1].icon, MessageIcon::Information);
    QCOMPARE(w.app->analyzerMode, 1);
    QVERIFY(w.dialog->DesignValid());
    // The design ran through the panel's type and kind without enabling a single field.
    QVERIFY(PanelWhollyDisabled(*w.dialog));
    QCOMPARE(editor.calls, QStringList { QStringLiteral("open") });
    // Entering the analyzer leaves the title alone. It changes on the next Analyze, the one that
    // reads the editor.
    QCOMPARE(w.dialog->windowTitle(), title);
}

void CommandsTest::analyzeInAnalyzerReadsTheEditor()
{
    TestWindow w(*store);
    FakeEditor editor;
    w.dialog->SetEditorPort(&editor);
    // The first click answers the question with Yes and enters the analyzer; only the second one
    // reads the editor. The text is set between the two, as a user would edit it.
    Click(w.dialog->Control(Ctl::Analyze));
    editor.text = SectionsText(true);
    Click(w.dialog->Control(Ctl::Analyze));
    QCOMPARE(w.dialog->windowTitle(), QStringLiteral("Orvane : Filter Analyzer"));
    QCOMPARE(w.app->design.nbSections, 2);
    // Index 1 is the second section of the text, so this also shows that the sections keep their
    // order.
    QVERIFY(std::fabs(w.app->design.biquads[1].a2 - 0.4128) < 1e-15);
    QCOMPARE(w.Text(Ctl::Fs), QStringLiteral("8000 Hz"));
    // The tables must follow the frequency read from the text: half of 8000 Hz, not half of the
    // 48000 Hz the window starts with.
    QVERIFY(std::fabs(w.app->tables.nyquist - 4000) < 1e-12);
    QVERIFY(std::fabs(w.app->markerFrequency - 600) < 1e-9);
    QVERIFY(PanelWhollyDisabled(*w.dialog));
}

void CommandsTest::analyzeInAnalyzerWithoutSections()
{
    TestWindow w(*store);
    FakeEditor editor;
    w.dialog->SetEditorPort(&editor);
    Click(w.dialog->Control(Ctl::Analyze));
    // Without a section block FakeEditor::ReadEditorFilter returns 0, which is the case under
    // test. The messages are cleared next because entering the analyzer has already produced two.
    editor.text = "no sections here";
    w.dialogs.messages.clear();
    Click(w.dialog->Control(Ctl::Analyze));
    QCOMPARE(w.dialogs.Texts(),
        QStringList { QStringLiteral("No coherent Biquad Filter to analyze...") });
    // The title switches to the analyzer even though there was nothing to analyse.
    QCOMPARE(w.dialog->windowTitle(), QStringLiteral("Orvane : Filter Analyzer"));
}

void CommandsTest::createLeavesAnalyzer()
{
    TestWindow w(*store);
    FakeEditor editor;
    w.dialog->SetEditorPort(&editor);
    Click(w.dialog->Control(Ctl::Analyze));
    // Makes the question about leaving the analyzer the first message in the list.
    w.dialogs.messages.clear();
    Click(w.dialog->Control(Ctl::Create));
    QCOMPARE(w.dialogs.messages[0].text,
        QStringLiteral(
            "Do you want to leave the Filter Analyzer,\n and enter the Filter Synthesizer ?"));
    QCOMPARE(w.app->analyzerMode, 0);
    QCOMPARE(w.dialog->windowTitle(), QStringLiteral("Orvane : Filter Synthesizer"));
    QVERIFY(w.Enabled(Ctl::Fs));
    QVERIFY(w.Enabled(Ctl::Fc1));
    // The panel is not simply enabled as a whole. The restored type is Low Pass, which has one
    // corner, so the second corner field stays disabled.
    QVERIFY(!w.Enabled(Ctl::Fc2));
    // Looks for the call anywhere in the log, because entering the analyzer has already logged an
    // "open" before it.
    QVERIFY(editor.calls.contains(QStringLiteral("close")));
    QVERIFY(w.dialog->DesignValid());
}

void CommandsTest::createStaysInAnalyzerOnNo()
{
    TestWindow w(*store);
    Click(w.dialog->Control(Ctl::Analyze));
    // Queued after Analyze, whose own question would otherwise use up this answer and leave the
    // window in the synthesizer. No editor is attached here, so both commands also run without
    // one.
    w.dialogs.answers << MessageAnswer::No;
    Click(w.dialog->Control(Ctl::Create));
    QCOMPARE(w.app->analyzerMode, 1);
    QVERIFY(PanelWhollyDisabled(*w.dialog));
}

void CommandsTest::loadDialogAsksForAnExistingTextFile()
{
    TestWindow w(*store);
    // No path is queued, so the dialog counts as cancelled. The request is still recorded, and the
    // cancelled command must end without any message.
    Click(w.dialog->Control(Ctl::Load));
    QCOMPARE(w.dialogs.openRequests.size(), 1);
    const FileDialogRequest& r = w.dialogs.openRequests[0];
    QCOMPARE(r.filters, TextFileFilters());
    QCOMPARE(r.defaultSuffix, QStringLiteral("txt"));
    QCOMPARE(r.initialName, QStringLiteral("*.txt"));
    QVERIFY(r.mustExist);
    QCOMPARE(r.owner, w.dialog.get());
    // The home folder is the starting point only while the store remembers no folder; a successful
    // Load saves the folder it read from.
    QCOMPARE(r.initialFolder, QDir::homePath());
    QVERIFY(w.dialogs.messages.isEmpty());
}

void CommandsTest::loadReadsAtMost65534Bytes()
{
    TestWindow w(*store);
    QByteArray text = SectionsText(true);
    // Pads the text with blanks to 70000 bytes, beyond what the report buffer takes in. The
    // sections stand at the start and survive the cut, so the file is still a valid analysis.
    text += QByteArray(70000 - text.size(), ' ');
    WriteFile(File(QStringLiteral("big.txt")), text);
    w.dialogs.openPaths << File(QStringLiteral("big.txt"));
    Click(w.dialog->Control(Ctl::Load));
    QCOMPARE(w.app->report.reportLength, 65534);
    // Index 65533 is the last byte read and index 65534 the terminating zero. Moving the limit by
    // one would break one of these two checks.
    QCOMPARE(w.app->report.reportText[65533], ' ');
    QCOMPARE(w.app->report.reportText[65534], '\0');
    QCOMPARE(w.app->analyzerMode, 1);
}

void CommandsTest::loadDesignReportRestoresPanel()
{
    TestWindow w(*store);
    FakeEditor editor;
    w.dialog->SetEditorPort(&editor);
    // Marks the editor as open without logging a call. A refresh during the Load would therefore
    // have a window to act on, which gives the check for its absence some meaning.
    editor.open = true;
    w.Type(Ctl::Order, QStringLiteral("4"));
    Click(w.dialog->Control(Ctl::Create));
    // A copy, since the Load below writes into the same design again.
    const FilterDesign designed = w.app->design;
    w.dialogs.savePaths << File(QStringLiteral("design.txt"));
    Click(w.dialog->Control(Ctl::Save));
    QVERIFY(ReadFile(File(QStringLiteral("design.txt"))).startsWith("Orvane Filter Designed"));

    // Moves the order, the sampling frequency and the type away from the saved values. The checks
    // after the Load then show that 4, 48000 Hz and Low Pass came from the file and were not just
    // left standing.
    w.Type(Ctl::Order, QStringLiteral("7"));
    w.Type(Ctl::Fs, QStringLiteral("44100"));
    Click(w.dialog->Radio(Ctl::HighPass));
    w.dialog->SetTimeScale(5);
    editor.calls.clear();
    w.dialogs.messages.clear();
    w.dialogs.openPaths << File(QStringLiteral("design.txt"));
    Click(w.dialog->Control(Ctl::Load));
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    QCOMPARE(w.Text(Ctl::Order), QStringLiteral("4"));
    QCOMPARE(w.Text(Ctl::Fs), QStringLiteral("48000 Hz"));
    QVERIFY(w.dialog->Radio(Ctl::LowPass)->isChecked());
    QCOMPARE(w.dialog->windowTitle(), QStringLiteral("Orvane : Filter Synthesizer"));
    QVERIFY(w.dialog->DesignValid());
    QVERIFY(SameSections(w.app->design, designed));
    QCOMPARE(w.Text(Ctl::TmaxDisplay), QStringLiteral("50 ms"));
    // The log was emptied just before the Load, so this covers the calls of that command alone.
    QVERIFY(!editor.calls.contains(QStringLiteral("refresh")));
    // What is remembered is the folder of the file, not its full path.
    QCOMPARE(store->Value(QStringLiteral("FileInPath")).toString(), files->path());
}

// A Butterworth report states neither ripple nor attenuation: loading it keeps the fields, so
// that Chebyshev or Cauer clicked next designs with them (and a failed design says why).
void CommandsTest::butterworthReportKeepsRippleAndAttenuation()
{
    TestWindow w(*store);
    w.Type(Ctl::Order, QStringLiteral("4"));
    Click(w.dialog->Control(Ctl::Create));
    w.dialogs.savePaths << File(QStringLiteral("butterworth.txt"));
    Click(w.dialog->Control(Ctl::Save));

    // Typed after the Save, so the file cannot be the source of these two values. If the Load
    // reset the fields, they would not read 0.5 dB and 70 dB below.
    w.Type(Ctl::Ripple, QStringLiteral("0.5"));
    w.Type(Ctl::Attenuation, QStringLiteral("70"));
    w.dialogs.openPaths << File(QStringLiteral("butterworth.txt"));
    Click(w.dialog->Control(Ctl::Load));
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    QCOMPARE(w.Text(Ctl::Ripple), QStringLiteral("0.5 dB"));
    QCOMPARE(w.Text(Ctl::Attenuation), QStringLiteral("70 dB"));

    // Each click designs at once with the fields as they stand. Cauer comes last, so the spec
    // checked after the loop is the one of the Cauer design, which takes both ripple and
    // attenuation.
    for (int kind : { Ctl::Chebyshev, Ctl::Cauer }) {
        Click(w.dialog->Radio(kind));
        QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
        QVERIFY(w.dialog->DesignValid());
        QVERIFY(std::fabs(w.app->spec.ripple - 0.5) < 1e-12);
    }
    QVERIFY(std::fabs(w.app->spec.attenuation - 70) < 1e-12);
}

void CommandsTest::loadAnalysisText_data()
{
    QTest::addColumn<bool>("withFs");
    // The frequency expected after the Load, not one written to the file. In the second row it is
    // the default that takes the place of the missing line.
    QTest::addColumn<double>("fs");
    QTest::newRow("with its fs = line") << true << 8000.0;
    QTest::newRow("without one, 48000") << false << 48000.0;
}

void CommandsTest::loadAnalysisText()
{
    QFETCH(bool, withFs);
    QFETCH(double, fs);
    TestWindow w(*store);
    WriteFile(File(QStringLiteral("sections.txt")), SectionsText(withFs));
    w.dialogs.openPaths << File(QStringLiteral("sections.txt"));
    Click(w.dialog->Control(Ctl::Load));
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    QCOMPARE(w.dialog->windowTitle(), QStringLiteral("Orvane : Filter Analyzer"));
    QCOMPARE(w.app->analyzerMode, 1);
    QCOMPARE(w.app->design.nbSections, 2);
    QVERIFY(std::fabs(w.app->spec.fs - fs) < 1e-9);
    // Builds the expected text with %g, so 8000.0 becomes "8000 Hz" with neither decimals nor an
    // exponent.
    QCOMPARE(w.Text(Ctl::Fs), QString::fromLatin1(FormatC("%g Hz", fs).c_str()));
    QVERIFY(PanelWhollyDisabled(*w.dialog));
    QVERIFY(w.dialog->DesignValid());
    // A text of another sampling frequency gets the frequency axis a design of it would get:
    // 0 .. fs/2 cut to its leading digit (4 kHz for 8 kHz); at the window's own 48 kHz the
    // axis stays at its 30 kHz.
    const double fMax = fs == 48000 ? 30000 : 4000;
    QVERIFY(std::fabs(w.app->fMax - fMax) < 1e-9);
    QCOMPARE(w.Text(Ctl::FmaxDisplay), QString::fromLatin1(FormatC("%g kHz", fMax / 1000).c_str()));
    // The image is read straight from the plotter, so the graphs have to be painted first.
    w.dialog->PaintGraphs();
    const QImage& image = w.app->plotter.FrequencyImage();
    // The curve spans the columns up to the sections' Nyquist frequency (less the few where the
    // zero at Nyquist takes it under the axis).
    int columns = 0;
    // Counts columns and not pixels: the inner loop stops at the first curve pixel, so a steep
    // stretch that fills many rows still counts once. Columns left of 40 are not looked at.
    for (int x = 40; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) == PlotColours::kCurve) {
                ++columns;
                break;
            }
        }
    }
    // The curve ends at fs/2 on an axis that is 1000 columns wide. For 8000 Hz that is 1000 * 4000
    // / 4000 = 1000 columns, for 48000 Hz 1000 * 24000 / 30000 = 800. The check below allows fewer
    // than 10 columns of difference either way.
    const int expected = int(1000 * (fs / 2) / w.app->fMax);
    QVERIFY2(
        std::abs(columns - std::min(expected, 1000)) < 10, qPrintable(QString::number(columns)));
}

void CommandsTest::loadRejectedTextChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("fromAnalyzer");
    // Only the second line of the message; the test puts the common first line in front of it.
    QTest::addColumn<QString>("reason");
    // The smallest complete section: six coefficients that pass the signal unchanged. b2 comes
    // last on purpose, because the text with the gap is made by cutting the unit off at " b2".
    const QByteArray unit = " a0 = 1\n a1 = 0\n a2 = 0\n b0 = 1\n b1 = 0\n b2 = 0\n";
    // Nineteen sections are one more than a filter may have. Each is valid by itself, so the count
    // is the only ground for refusing the text.
    QByteArray nineteen = "fs = 8000\n";
    QByteArray gap;
    for (int k = 1; k <= 19; ++k)
        nineteen += " Biquad section " + QByteArray::number(k) + " :\n" + unit;
    // Five numbered sections of which only the third lacks b2. The reader must name that section
    // and must not stop quietly after the two good ones before it.
    for (int k = 1; k <= 5; ++k)
        gap += " Biquad section " + QByteArray::number(k) + " :\n"
            + (k == 3 ? unit.left(unit.indexOf(" b2")) : unit);
    QTest::newRow("plain text in synthesizer")
        << QByteArray("just some words\n") << false
        << QStringLiteral(
               "no \"Biquad section\" block was found; nor is it a filter of another tool: line "
               "1: 'just some words' is neither a row of numbers, a list in brackets nor an "
               "assignment of one");
    QTest::newRow("plain text in analyzer")
        << QByteArray("just some words\n") << true
        << QStringLiteral(
               "no \"Biquad section\" block was found; nor is it a filter of another tool: line "
               "1: 'just some words' is neither a row of numbers, a list in brackets nor an "
               "assignment of one");
    QTest::newRow("empty file") << QByteArray() << false << QStringLiteral("the File is empty");
    // The lengths are given explicitly because the arrays contain zero bytes, at which a plain C
    // string would end. The words "Biquad section" in the middle must not rescue the file: its
    // first byte already rules it out as text.
    QTest::newRow("binary bytes") << (QByteArray("\x00\xff\x01", 3) + "Biquad section"
        + QByteArray("\x00\x80", 2))
                                  << true << QStringLiteral("the File is not text: byte 0 is 0x00");
    QTest::newRow("a0 of 0.5") << QByteArray(
        " Biquad section 1 :\n a0 = 0.5\n a1 = 0\n a2 = 0\n b0 = 1\n b1 = 0\n b2 = 0\n")
                               << false
                               << QStringLiteral("Biquad section 1: a0 = 0.5, expected exactly 1");
    QTest::newRow("nineteen sections in synthesizer")
        << nineteen << false
        << QStringLiteral("the text holds 19 biquad sections; a filter has at most 18");
    QTest::newRow("nineteen sections in analyzer")
        << nineteen << true
        << QStringLiteral("the text holds 19 biquad sections; a filter has at most 18");
    QTest::newRow("section 3 of 5 without b2")
        << gap << true
        << QStringLiteral("Biquad section 3: no value for b2 (expected \"b2 = number\")");
    // The section itself is valid here, so it is the explicit frequency of 0 that is refused. It
    // must not be treated like a missing line, which would give 48000 Hz.
    QTest::newRow("fs of 0") << QByteArray("fs = 0\n Biquad section 1 :\n" + unit) << true
                             << QStringLiteral("fs = 0 is no sampling frequency: it must lie "
                                               "above 0 Hz and below 1e10 Hz");
}

void CommandsTest::loadRejectedTextChangesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, fromAnalyzer);
    QFETCH(QString, reason);
    TestWindow w(*store);
    // Brings the window into one of the two modes with a valid design in place. Without one, the
    // later checks that nothing changed would compare empty states.
    if (fromAnalyzer) {
        WriteFile(File(QStringLiteral("sections.txt")), SectionsText(true));
        w.dialogs.openPaths << File(QStringLiteral("sections.txt"));
        Click(w.dialog->Control(Ctl::Load));
    } else {
        Click(w.dialog->Control(Ctl::Create));
    }
    // Everything the rejected Load could disturb is copied before it: design, mode, title and the
    // state of the panel.
    const FilterDesign before = w.app->design;
    const int mode = w.app->analyzerMode;
    const QString title = w.dialog->windowTitle();
    const bool fsEnabled = w.Enabled(Ctl::Fs);
    WriteFile(File(QStringLiteral("rejected.txt")), content);
    w.dialogs.messages.clear();
    w.dialogs.openPaths << File(QStringLiteral("rejected.txt"));
    Click(w.dialog->Control(Ctl::Load));
    // The system's message, and why on the next line.
    QCOMPARE(w.dialogs.Texts(),
        QStringList { QStringLiteral("Not a valid Orvane filter File\n") + reason });
    QCOMPARE(w.app->analyzerMode, mode);
    QVERIFY(SameSections(w.app->design, before));
    QCOMPARE(w.dialog->windowTitle(), title);
    QCOMPARE(w.Enabled(Ctl::Fs), fsEnabled);
    QVERIFY(w.dialog->DesignValid());
    // Save still writes the filter on screen.
    w.dialogs.messages.clear();
    w.dialogs.savePaths << File(QStringLiteral("after.txt"));
    Click(w.dialog->Control(Ctl::Save));
    QVERIFY(w.dialogs.messages.isEmpty());
    // Reads the saved file back into a separate design. Both kinds of report contain the section
    // blocks, so one reader serves the synthesizer rows and the analyzer rows alike.
    FilterDesign saved {};
    double fs = 0;
    QCOMPARE(ReadBiquadSections(ReadFile(File(QStringLiteral("after.txt"))).constData(), saved, fs),
        before.nbSections);
}

void CommandsTest::loadVanishedFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain name") << QStringLiteral("gone.txt");
    // The message names the file as the user sees it, whatever its letters.
    QTest::newRow("name beyond Latin-1") << QStringLiteral("gegangen-\u00e4\u20ac.txt");
}

void CommandsTest::loadVanishedFile()
{
    QFETCH(QString, name);
    TestWindow w(*store);
    // The file is never created, as if it had been deleted between the choice in the dialog and
    // the opening.
    const QString path = File(name);
    w.dialogs.openPaths << path;
    Click(w.dialog->Control(Ctl::Load));
    // The reason is taken from strerror at run time, because its wording depends on the system and
    // its language. Only the number 2, the value of ENOENT, is written out.
    QCOMPARE(w.dialogs.Texts(),
        QStringList { QStringLiteral("Could not open File %1: error 2\n").arg(path)
            + QString::fromLocal8Bit(strerror(ENOENT)) });
    QCOMPARE(w.app->analyzerMode, 0);
}

void CommandsTest::loadDirectory()
{
    TestWindow w(*store);
    // A folder chosen as if it were a file must end in the message about reading, with the reason
    // EISDIR, and not in the one about opening.
    w.dialogs.openPaths << files->path();
    Click(w.dialog->Control(Ctl::Load));
    QCOMPARE(w.dialogs.Texts(),
        QStringList { QStringLiteral("Could not read the File\n")
            + QString::fromLocal8Bit(strerror(EISDIR)) + QStringLiteral(": ") + files->path() });
}

void CommandsTest::loadOddFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("spaces") << QStringLiteral("my filter file.txt");
    QTest::newRow("quotes") << QStringLiteral("it's \"quoted\".txt");
    QTest::newRow("non-ASCII") << QStringLiteral("Filtre \u00e9t\u00e9 \u4e2d.txt");
}

void CommandsTest::loadOddFileNames()
{
    QFETCH(QString, name);
    TestWindow w(*store);
    // Each name makes the whole round trip. Save has to create exactly this file, and Load has to
    // find it again without a message.
    Click(w.dialog->Control(Ctl::Create));
    w.dialogs.savePaths << File(name);
    Click(w.dialog->Control(Ctl::Save));
    QVERIFY(QFileInfo::exists(File(name)));
    w.dialogs.openPaths << File(name);
    Click(w.dialog->Control(Ctl::Load));
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    // The application keeps the folder as bytes in the local encoding, so it is decoded before it
    // is compared with a QString.
    QCOMPARE(QString::fromLocal8Bit(w.app->loadFolder), files->path());
}

void CommandsTest::saveBeforeDesign()
{
    TestWindow w(*store);
    Click(w.dialog->Control(Ctl::Save));
    // The inner parentheses are needed because QCOMPARE is a macro: the preprocessor would take
    // the comma between the braces for one between macro arguments. Lists with a single entry do
    // without them.
    QCOMPARE(w.dialogs.Texts(),
        (QStringList { QStringLiteral("No filter designed!"), QStringLiteral("Nothing to Save") }));
    // The command gives up before it asks for a name, so no dialog may have been opened.
    QVERIFY(w.dialogs.saveRequests.isEmpty());
}

void CommandsTest::saveDesignLoadsBackToSameFilter()
{
    TestWindow w(*store);
    Click(w.dialog->Radio(Ctl::Chebyshev));
    Click(w.dialog->Radio(Ctl::BandPass));
    w.Type(Ctl::Order, QStringLiteral("5"));
    Click(w.dialog->Control(Ctl::Create));
    // Spec and design are copied because the Butterworth click and the Load further down replace
    // them.
    const FilterSpec spec = w.app->spec;
    const FilterDesign design = w.app->design;
    w.dialogs.savePaths << File(QStringLiteral("cheby.txt"));
    Click(w.dialog->Control(Ctl::Save));
    QCOMPARE(w.dialogs.saveRequests[0].initialName,
        QString::fromLatin1(w.app->defaultFileName) + QStringLiteral(".txt"));
    FilterSpec read {};
    QCOMPARE(ReadReportHeader(ReadFile(File(QStringLiteral("cheby.txt"))).constData(), read), 1);
    QCOMPARE(read.order, spec.order);
    QCOMPARE(read.type, spec.type);
    // The header holds the corner as printed text, so it comes back with rounding. One millionth
    // of its value is allowed.
    QVERIFY(std::fabs(read.fc2 - spec.fc2) < 1e-6 * spec.fc2);
    // Leaves another order and another kind in the panel, so that the Load has to bring back the
    // Chebyshev filter instead of finding it already there.
    w.Type(Ctl::Order, QStringLiteral("2"));
    Click(w.dialog->Radio(Ctl::Butterworth));
    w.dialogs.openPaths << File(QStringLiteral("cheby.txt"));
    Click(w.dialog->Control(Ctl::Load));
    QVERIFY(SameSections(w.app->design, design));
    QCOMPARE(w.app->spec.kind, int(kChebyshev));
}

void CommandsTest::saveAnalysisLoadsBackToSameFilter()
{
    TestWindow w(*store);
    WriteFile(File(QStringLiteral("sections.txt")), SectionsText(true));
    w.dialogs.openPaths << File(QStringLiteral("sections.txt"));
    Click(w.dialog->Control(Ctl::Load));
    const FilterDesign design = w.app->design;
    w.dialogs.savePaths << File(QStringLiteral("analysis.txt"));
    Click(w.dialog->Control(Ctl::Save));
    const QByteArray saved = ReadFile(File(QStringLiteral("analysis.txt")));
    // An analysis starts with the sampling frequency, whereas a saved design starts with "Orvane
    // Filter Designed". The frequency must be in the file, since a text without one is loaded at
    // 48000 Hz.
    QVERIFY(saved.startsWith("SAMPLING FREQUENCY\r\n"));
    QVERIFY(saved.contains("fs = 8000\r\n"));
    // Wipes the design in memory. Otherwise a Load that did nothing would pass the comparison
    // below.
    w.app->design = FilterDesign {};
    w.dialogs.openPaths << File(QStringLiteral("analysis.txt"));
    Click(w.dialog->Control(Ctl::Load));
    QVERIFY(SameSections(w.app->design, design));
    QVERIFY(std::fabs(w.app->spec.fs - 8000) < 1e-9);
}

// Section rows of another tool enter the Filter Analyzer; without a sampling frequency in the
// file the user is asked for one, and a cancelled question leaves everything as it was.
void CommandsTest::loadImportsSectionRowsIntoTheAnalyzer()
{
    TestWindow w(*store);
    Click(w.dialog->Control(Ctl::Create));
    const FilterDesign before = w.app->design;
    // One section as a bare row of six numbers with the b coefficients first. The checks further
    // down find b1 in the second place (1) and a1 in the fifth (-0.25).
    WriteFile(File(QStringLiteral("rows.txt")), QByteArray("0.5 1 0.5 1 -0.25 0.125\n"));
    w.dialogs.openPaths << File(QStringLiteral("rows.txt"));
    Click(w.dialog->Control(Ctl::Load));
    // No answer is queued, so the question counts as cancelled. It was asked once, and the mode
    // and the design are as they were.
    QCOMPARE(w.dialogs.fsQuestions.size(), 1);
    QCOMPARE(w.app->analyzerMode, 0);
    QVERIFY(SameSections(w.app->design, before));

    w.dialogs.fsAnswers << 8000.0;
    w.dialogs.openPaths << File(QStringLiteral("rows.txt"));
    Click(w.dialog->Control(Ctl::Load));
    QCOMPARE(w.app->analyzerMode, 1);
    QCOMPARE(w.app->design.nbSections, 1);
    QCOMPARE(w.app->design.biquads[0].a1, -0.25);
    QCOMPARE(w.app->design.biquads[0].b1, 1.0);
    QVERIFY(std::fabs(w.app->spec.fs - 8000) < 1e-9);

    // Here the file brings its own frequency, so the number of questions stays at 2. The leading a
    // coefficient is 4, not 1, and the import divides by it: b0 becomes 1 / 4 = 0.25.
    WriteFile(
        File(QStringLiteral("ba.m")), QByteArray("Fs = 16000;\nb = [1 2 1];\na = [4 -1 0.5];\n"));
    w.dialogs.openPaths << File(QStringLiteral("ba.m"));
    Click(w.dialog->Control(Ctl::Load));
    QCOMPARE(w.dialogs.fsQuestions.size(), 2);
    QCOMPARE(w.app->analyzerMode, 1);
    QVERIFY(std::fabs(w.app->spec.fs - 16000) < 1e-9);
    QVERIFY(std::fabs(w.app->design.biquads[0].b0 - 0.25) < 1e-15);
}

void CommandsTest::saveDialogFolders()
{
    TestWindow w(*store);
    Click(w.dialog->Control(Ctl::Create));
    Click(w.dialog->Control(Ctl::Save));
    QCOMPARE(w.dialogs.saveRequests.size(), 1);
    // A reference into the list. It is used only before the next Save, because appending another
    // request may move the elements.
    const FileDialogRequest& first = w.dialogs.saveRequests[0];
    QCOMPARE(first.initialFolder, QDir::homePath());
    QVERIFY(first.promptOverwrite);
    QCOMPARE(first.defaultSuffix, QStringLiteral("txt"));
    QCOMPARE(first.filters, TextFileFilters());
    // The name is made from the values a new window starts with: Low Pass, Butterworth, order 2,
    // corner 1000 Hz, sampling frequency 48000 Hz.
    QCOMPARE(first.initialName, QStringLiteral("Orvane_LP_But_O2_Fc1000@Fs48000.txt"));

    const QString sub = File(QStringLiteral("out"));
    QDir().mkpath(sub);
    w.dialogs.savePaths << sub + QStringLiteral("/one.txt");
    Click(w.dialog->Control(Ctl::Save));
    Click(w.dialog->Control(Ctl::Save));
    // Index 2 is the third request: the first Save was cancelled, the second wrote one.txt, and
    // the third must start in the folder of the second. It finds no path queued and is cancelled
    // as well.
    QCOMPARE(w.dialogs.saveRequests[2].initialFolder, sub);
}

void CommandsTest::saveAddsTheTextExtension_data()
{
    QTest::addColumn<QString>("typed"); // empty: Enter on the suggested name
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    // The decimal point in "Rip=0.5" is the trap: a search for the last dot finds ",Att=60" behind
    // the 5 and could take that for an extension already present.
    const QString suggested = QStringLiteral("Orvane_LP_Ell_O4_Fc1000@Fs8000,Rip=0.5,Att=60");
    QTest::newRow("suggested name with a decimal ripple")
        << QString() << QString() << suggested + QStringLiteral(".txt");
    QTest::newRow("text filter adds the extension")
        << QStringLiteral("plain") << QStringLiteral("Text Files (*.txt)")
        << QStringLiteral("plain.txt");
    // The comparison with the extension must ignore case, or the file would be called
    // "upper.TXT.txt".
    QTest::newRow("extension in capitals is kept")
        << QStringLiteral("upper.TXT") << QString() << QStringLiteral("upper.TXT");
    QTest::newRow("all files filter keeps the name")
        << QStringLiteral("bare") << QStringLiteral("All Files (*)") << QStringLiteral("bare");
}

// Low Pass, Cauer, ripple 0.5 dB, 60 dB at 8 kHz: the suggested name holds ".5,Att=60", which
// a dialog takes for an extension; the text filter still gives a ".txt" file that Load lists.
void CommandsTest::saveAddsTheTextExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    TestWindow w(*store);
    // The values have to match those in the suggested name of the data function: Ell, O4, Fc1000,
    // Fs8000, Rip=0.5 and Att=60.
    Click(w.dialog->Radio(Ctl::Cauer));
    w.Type(Ctl::Fs, QStringLiteral("8000"));
    w.Type(Ctl::Fc1, QStringLiteral("1000"));
    w.Type(Ctl::Order, QStringLiteral("4"));
    w.Type(Ctl::Ripple, QStringLiteral("0.5"));
    w.Type(Ctl::Attenuation, QStringLiteral("60"));
    Click(w.dialog->Control(Ctl::Create));
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    Click(w.dialog->Control(Ctl::Save)); // cancelled: shows the suggested name
    QCOMPARE(w.dialogs.saveRequests.size(), 1);
    // An empty entry stands for pressing Enter, so the name the dialog proposed in the cancelled
    // Save is used. It already ends in ".txt".
    const QString name = typed.isEmpty() ? w.dialogs.saveRequests[0].initialName : typed;
    if (!filter.isEmpty())
        w.dialogs.saveFilters.enqueue(filter);
    w.dialogs.savePaths << File(name);
    Click(w.dialog->Control(Ctl::Save));
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.Texts().join('|')));
    QVERIFY(QFileInfo::exists(File(written)));
    // When an extension was added, the file must not exist under the bare name as well.
    if (written != name)
        QVERIFY(!QFileInfo::exists(File(name)));
    // Parses the header of the written file, which shows that the right design is in it and not
    // just that a file of that name exists.
    FilterSpec read {};
    QCOMPARE(ReadReportHeader(ReadFile(File(written)).constData(), read), 1);
    QCOMPARE(read.kind, kCauer);
}

void CommandsTest::saveIntoMissingFolder()
{
    TestWindow w(*store);
    Click(w.dialog->Control(Ctl::Create));
    // Neither of the two folders is created. Save must report this and not create them itself.
    const QString path = File(QStringLiteral("missing/folder/x.txt"));
    w.dialogs.savePaths << path;
    Click(w.dialog->Control(Ctl::Save));
    // The system's message, then the reason with the name of the folder that is missing.
    QCOMPARE(w.dialogs.Texts(),
        QStringList { QStringLiteral("Could not create File!\n")
            + QString::fromLocal8Bit(strerror(ENOENT)) + QStringLiteral(": folder ")
            + File(QStringLiteral("missing/folder")) });
}

// After a failed design the panel shows parameters that have no design: Save names the last
// valid design, writes nothing and opens no dialog, whether Create or a radio click failed.
void CommandsTest::saveAfterFailedDesignSavesNothing_data()
{
    QTest::addColumn<bool>("byRadio");
    QTest::newRow("failed Create") << false;
    QTest::newRow("failed radio click") << true;
}

void CommandsTest::saveAfterFailedDesignSavesNothing()
{
    QFETCH(bool, byRadio);
    TestWindow w(*store);
    w.Type(Ctl::Order, QStringLiteral("4"));
    Click(w.dialog->Control(Ctl::Create));
    // A sampling frequency of 0 makes the design fail. The order is changed as well, so the panel
    // now differs from the last valid design, which the message below must still name with O4 and
    // Fs48000.
    w.Type(Ctl::Fs, QStringLiteral("0"));
    w.Type(Ctl::Order, QStringLiteral("9"));
    Click(byRadio ? w.dialog->Radio(Ctl::Chebyshev) : w.dialog->Control(Ctl::Create));
    QCOMPARE(w.dialogs.Texts(),
        QStringList { QStringLiteral("Parameters not valid for this type of filter: error -1\n"
                                     "the sampling frequency (0 Hz) is not above 0 Hz") });
    w.dialogs.messages.clear();
    // Save must not open its dialog now, so this path stays in the queue. The Save after the
    // repaired design takes it, and that is why held.txt exists at the end.
    w.dialogs.savePaths << File(QStringLiteral("held.txt"));
    Click(w.dialog->Control(Ctl::Save));
    QCOMPARE(w.dialogs.Texts(),
        QStringList { QStringLiteral(
            "Nothing to Save: the parameters in the panel give no valid design.\nThe last valid "
            "design, Orvane_LP_But_O4_Fc1000@Fs48000, is not saved; Create it again to save "
            "it.") });
    QVERIFY(w.dialogs.saveRequests.isEmpty());
    QVERIFY(!QFileInfo::exists(File(QStringLiteral("held.txt"))));

    // A valid design again: Save offers its name and writes it.
    w.Type(Ctl::Fs, QStringLiteral("48000"));
    Click(w.dialog->Control(Ctl::Create));
    Click(w.dialog->Control(Ctl::Save));
    QCOMPARE(w.dialogs.saveRequests.size(), 1);
    // Compared with the application's own name and not a literal, because the kind differs between
    // the rows: after the radio click it is Chebyshev, after Create still Butterworth.
    QCOMPARE(w.dialogs.saveRequests[0].initialName,
        QString::fromLatin1(w.app->defaultFileName) + QStringLiteral(".txt"));
    QVERIFY(QFileInfo::exists(File(QStringLiteral("held.txt"))));
}

// A Load of sections without a sampling frequency after a failed design that left an invalid
// one in the request: the sections are analysed at 48000 Hz, as without any, and the window is
// in the Filter Analyzer with its title and a disabled panel (mode and panel never disagree).
void CommandsTest::loadSectionsAfterFailedDesignDisablesPanel()
{
    TestWindow w(*store);
    WriteFile(File(QStringLiteral("sections.txt")), SectionsText(false));
    w.dialogs.openPaths << File(QStringLiteral("sections.txt"));
    Click(w.dialog->Control(Ctl::Load));
    QCOMPARE(w.app->analyzerMode, 1);
    Click(w.dialog->Control(Ctl::Create)); // answered Yes: the Filter Synthesizer
    QCOMPARE(w.app->analyzerMode, 0);
    // Leaves a negative frequency in the request. The click on Band Stop runs a design with it and
    // fails, which is the state the second Load has to cope with.
    w.Type(Ctl::Fs, QStringLiteral("-2465 Hz"));
    Click(w.dialog->Radio(Ctl::BandStop));
    QVERIFY(!w.dialog->DesignValid());
    w.dialogs.messages.clear();
    w.dialogs.openPaths << File(QStringLiteral("sections.txt"));
    Click(w.dialog->Control(Ctl::Load));
    QCOMPARE(w.app->analyzerMode, 1);
    QCOMPARE(w.dialog->windowTitle(), QStringLiteral("Orvane : Filter Analyzer"));
    QVERIFY(PanelWhollyDisabled(*w.dialog));
    QVERIFY(w.dialog->DesignValid());
    // Neither the file nor the panel offers a usable frequency, so the default of 48000 Hz must
    // win over the -2465 Hz left behind.
    QCOMPARE(w.app->spec.fs, 48000.0);
    QCOMPARE(w.Text(Ctl::Fs), QStringLiteral("48000 Hz"));
}

// A Corner Freq 1 above half the sampling frequency is corrected to that limit, where a Low
// Pass or High Pass cannot lie: the failure's reason says what to give instead.
void CommandsTest::cornerCorrectedToTheLimitSaysWhatToType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    // The column is an int and Qt Test insists on the exact type, hence the cast of the control's
    // id.
    QTest::newRow("Low Pass")
        << int(Ctl::LowPass)
        << "Could not design the filter: error -2\na Low Pass corner must lie below half the "
           "sampling frequency (24000 Hz), the value a higher corner is corrected to: give a "
           "corner below 24000 Hz";
    // The same mistake is reported with another number and another first line than for the Low
    // Pass, so the two expected messages are written out in full.
    QTest::newRow("High Pass")
        << int(Ctl::HighPass)
        << "Parameters not valid for this type of filter: error -1\na High Pass corner must lie "
           "below half the sampling frequency (24000 Hz), the value a higher corner is corrected "
           "to: give a corner below 24000 Hz";
}

void CommandsTest::cornerCorrectedToTheLimitSaysWhatToType()
{
    QFETCH(int, type);
    QFETCH(QString, message);
    TestWindow w(*store);
    // setChecked does not emit clicked(), unlike the click used in the other tests. The list
    // compared at the end must hold the one message from Create.
    w.dialog->Radio(type)->setChecked(true);
    w.Type(Ctl::Fs, QStringLiteral("48000 Hz"));
    w.Type(Ctl::Fc1, QStringLiteral("30000 Hz"));
    Click(w.dialog->Control(Ctl::Create));
    // The correction comes first: 30000 Hz is above 48000 / 2, so the field changes to 24000 Hz.
    // The design then fails because the corner lies exactly on the limit.
    QCOMPARE(w.Text(Ctl::Fc1), QStringLiteral("24000 Hz"));
    QCOMPARE(w.dialogs.Texts(), QStringList { message });
}

void CommandsTest::filterEditorWithoutAndWithEditor()
{
    TestWindow w(*store);
    Click(w.dialog->Control(Ctl::FilterEditor));
    // Without an editor attached the button does nothing, and it does so silently.
    QVERIFY(w.dialogs.messages.isEmpty());
    FakeEditor editor;
    w.dialog->SetEditorPort(&editor);
    Click(w.dialog->Control(Ctl::Create));
    Click(w.dialog->Control(Ctl::FilterEditor));
    // The first click finds the editor closed and opens it, which sets the fake's flag; the second
    // finds it open and shows the report in it.
    Click(w.dialog->Control(Ctl::FilterEditor));
    QCOMPARE(editor.calls, (QStringList { QStringLiteral("open"), QStringLiteral("show") }));
    // The text sits in a buffer with its length kept separately, so the array is built from both.
    QVERIFY(QByteArray(w.app->report.reportText, w.app->report.reportLength)
                .startsWith("Orvane Filter Designed"));
}

// In the Filter Analyzer the field shows the sampling frequency to six digits. Filter Editor keeps
// the analysed one to its last digit while the field still reads as it; a sampling frequency the
// field gives otherwise is analysed again, so that the pictures and the windows are of the
// sampling frequency the report names.
void CommandsTest::filterEditorInAnalyzerKeepsTheAnalysisWhole()
{
    TestWindow w(*store);
    FakeEditor editor;
    w.dialog->SetEditorPort(&editor);
    Click(w.dialog->Control(Ctl::Create));
    // Set directly, not through Analyze, which would ask its question and design first.
    // TakeSections then supplies the sections together with a frequency that the field cannot show
    // in full.
    w.app->analyzerMode = 1;
    const double exact = 44100.0005;
    w.dialog->TakeSections(w.app->design, exact);
    // Opened before the frequency changes, so that the check at the end shows an existing view
    // being brought up to date.
    ShowPoleZero(*w.app, true);
    QCOMPARE(w.Text(Ctl::Fs), QStringLiteral("44100 Hz"));
    Click(w.dialog->Control(Ctl::FilterEditor));
    // QCOMPARE compares doubles with a relative tolerance of about 1e-12. Falling back to the
    // field's 44100 would be off by 0.0005 / 44100, about 1.1e-8, and would still be caught.
    QCOMPARE(w.app->spec.fs, exact);
    QCOMPARE(w.app->tables.nyquist, exact / 2);

    // Now the field no longer reads as the analysed frequency, so the next click must analyse
    // again. Half of 32000 Hz gives the 16000 Hz expected in the tables.
    w.Type(Ctl::Fs, QStringLiteral("32000 Hz"));
    Click(w.dialog->Control(Ctl::FilterEditor));
    QCOMPARE(w.app->spec.fs, 32000.0);
    QCOMPARE(w.app->tables.nyquist, 16000.0);
    const PoleZeroView* points = CurrentPoleZeroView(*w.app);
    // The pointer has to be checked before the next line reads through it.
    QVERIFY(points);
    QCOMPARE(points->fs, 32000.0);
    QVERIFY(w.app->designValid);
    QCOMPARE(w.Text(Ctl::Fs), QStringLiteral("32000 Hz"));
}

void CommandsTest::helpWithoutFileDoesNothing()
{
    TestWindow w(*store);
    FakeHelp help;
    // Cleared before the port is set, because setting the port is what starts the help system.
    // With no file there is neither a start nor a cookie.
    w.app->helpFilePath[0] = '\0';
    w.dialog->SetHelpPort(&help);
    Click(w.dialog->Control(Ctl::Help));
    QVERIFY(help.calls.isEmpty());
    QCOMPARE(w.dialog->HelpCookie(), 0);
    w.dialog->SetHelpPort(nullptr);
}

void CommandsTest::helpOpensViewerAndQuitShutsItDown()
{
    TestWindow w(*store);
    FakeHelp help;
    // The path must be in place before SetHelpPort. The file need not exist, since the fake only
    // logs its name.
    std::strcpy(w.app->helpFilePath, "/opt/orvane/bin/Orvane2.0.chm");
    w.dialog->SetHelpPort(&help);
    // The cookie is already there before Help is clicked, so the start happens when the port is
    // set and not when the viewer first opens.
    QCOMPARE(w.dialog->HelpCookie(), 77);
    Click(w.dialog->Control(Ctl::Help));
    // The order matters: older help windows are closed before the topic is displayed, so a second
    // viewer does not pile up on the first.
    QCOMPARE(help.calls,
        (QStringList { QStringLiteral("init"), QStringLiteral("close all"),
            QStringLiteral("display /opt/orvane/bin/Orvane2.0.chm") }));
    QCOMPARE(w.dialog->HelpWindow(), &help.window);
    // The fake never sizes its window, so these numbers come from the dialog.
    QCOMPARE(help.window.size(), QSize(900, 780));
    Click(w.dialog->Control(Ctl::Quit));
    // The number is the one Initialize returned, so the shutdown is matched to the start.
    QCOMPARE(help.calls.last(), QStringLiteral("shut down 77"));
    // w is declared before help and outlives it, so the dialog must let go of the fake before the
    // function returns.
    w.dialog->SetHelpPort(nullptr);
    // Takes the window out of its owner's children, because it belongs to help and must not be
    // deleted through a parent.
    help.window.setParent(nullptr);
}

// Supplies main with the application object that widgets need. The moc output is included
// afterwards because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
