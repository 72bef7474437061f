// SPDX-License-Identifier: MIT
// The Implementation window driven as a user drives it: opened from the frequency picture's
// menu, its table and figures for the chosen order and scaling, the magnitude picture's
// implemented curve and dotted noise, the window following new designs and the Filter
// Analyzer, the limit-cycle search run to its end and cancelled, and the choice and the place
// kept in the window's own settings group.
#include "plot/graphical.h"
#include "tests/ui/ui_test_support.h"
#include "ui/implementation_window.h"
#include "workflow/filter_workflow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <set>

namespace {

using uitest::Click;
using uitest::Entry;
using uitest::EntryTexts;
using uitest::Pixel;

int CountColour(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += Pixel(image, x, y) == colour;
    return n;
}

// The columns of an image that hold a pixel of colour.
std::set<int> ColumnsOf(const QImage& image, QRgb colour)
{
    std::set<int> columns;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Pixel(image, x, y) == colour)
                columns.insert(x);
    return columns;
}

// A number at the start of a cell such as "-2.47 bits"; NaN for "n/a".
double Leading(const QString& cell)
{
    bool ok = false;
    const double v = cell.section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    return ok ? v : NAN;
}

// The panel's request typed in and created, as a user does.
void Create(TestWindow& w, bool cauer, const char* order, const char* fc1)
{
    Click(w.dialog->Radio(Ctl::LowPass));
    Click(w.dialog->Radio(cauer ? Ctl::Cauer : Ctl::Butterworth));
    w.Type(Ctl::Fs, QStringLiteral("48000"));
    w.Type(Ctl::Fc1, QString::fromLatin1(fc1));
    w.Type(Ctl::Order, QString::fromLatin1(order));
    w.Type(Ctl::Ripple, QStringLiteral("0.5"));
    w.Type(Ctl::Attenuation, QStringLiteral("60"));
    Click(w.dialog->Control(Ctl::Create));
    w.dialog->PaintGraphs();
}

// The Cauer low pass of order 7 at 3 kHz: four sections, the inner ones with gains far above 1.
void CreateCauer(TestWindow& w)
{
    Create(w, true, "7", "3000");
}

QString Cell(const CImplementationWindow& window, int row, int column)
{
    const QTableWidgetItem* item = window.Table()->item(row, column);
    return item ? item->text() : QString();
}

enum Column
{
    kSource,
    kPoleRadius,
    kScale,
    kPeakGain,
    kHeadroom,
    kNoise
};

} // namespace

class ImplementationWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { store = std::make_unique<TestStore>(); }
    void cleanup() { store.reset(); }

    void frequencyMenuOpensOneWindow();
    void tableFollowsTheChoices();
    void pictureShowsTheImplementedCurveAndDottedNoise();
    void followsNewDesignsAndTheFilterAnalyzer();
    void searchRunsToItsEndOffTheWindowsThread();
    void searchIsCancelled();
    void newDesignDropsARunningSearch();
    void choiceAndPlaceAreKept();

private:
    CImplementationWindow* OpenFromMenu(TestWindow& w)
    {
        QMenu menu;
        w.dialog->FillContextMenu(menu, w.dialog->FreqFrameRect().center());
        QAction* action = Entry(menu, QStringLiteral("Implementation..."));
        if (!action)
            return nullptr;
        action->trigger();
        w.dialog->PaintGraphs();
        return FindImplementationWindow(*w.dialog);
    }
    static void Select(QComboBox* box, const char* text)
    {
        const int index = box->findText(QString::fromLatin1(text));
        QVERIFY2(index >= 0, text);
        box->setCurrentIndex(index);
    }
    QVariant Stored(const char* key) const
    {
        QSettings settings(store->FileName(), QSettings::IniFormat);
        return settings.value(QStringLiteral("Implementation/") + QLatin1String(key));
    }

    std::unique_ptr<TestStore> store;
};

void ImplementationWindowTest::frequencyMenuOpensOneWindow()
{
    TestWindow w(*store);
    CreateCauer(w);
    {
        QMenu time;
        w.dialog->FillContextMenu(time, w.dialog->TimeFrameRect().center());
        QVERIFY(!EntryTexts(time).contains(QStringLiteral("Implementation...")));
    }
    CImplementationWindow* window = OpenFromMenu(w);
    QVERIFY(window);
    QVERIFY(window->isWindow());
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QCOMPARE(window->parentWidget(), w.dialog.get());
    QCOMPARE(window->windowTitle(), QStringLiteral("Implementation"));
    QCOMPARE(OpenFromMenu(w), window);
    // The defaults of a first start: Q15, the designed order, no scaling.
    QCOMPARE(window->FormatBox()->currentText(), QStringLiteral("Q15"));
    QCOMPARE(window->OrderBox()->currentText(), QStringLiteral("designed"));
    QCOMPARE(window->ScaleBox()->currentText(), QStringLiteral("none"));
    QCOMPARE(window->Table()->rowCount(), 4);
    QStringList headers;
    for (int c = 0; c < window->Table()->columnCount(); ++c)
        headers << window->Table()->horizontalHeaderItem(c)->text();
    QCOMPARE(headers,
        QStringList({ "Source", "Pole radius", "Scale", "Peak gain", "Headroom", "Noise" }));
}

// The table's figures checked by what they mean, not by the code that makes them: the designed
// order numbers the sources 1 .. 4, "up" sorts the pole radii, L-infinity scaling makes every
// node's peak gain 0 dB (no headroom left, none lost), and the total noise is the negative of the
// signal-to-noise ratio.
void ImplementationWindowTest::tableFollowsTheChoices()
{
    TestWindow w(*store);
    CreateCauer(w);
    CImplementationWindow* window = OpenFromMenu(w);
    QVERIFY(window);
    const int rows = window->Table()->rowCount();
    QCOMPARE(rows, 4);
    bool overflowing = false;
    for (int r = 0; r < rows; ++r) {
        QCOMPARE(Cell(*window, r, kSource), QString::number(r + 1));
        QCOMPARE(Cell(*window, r, kScale), QStringLiteral("1"));
        QVERIFY(Cell(*window, r, kNoise).endsWith(QStringLiteral(" dBFS")));
        // Gain g and headroom log2(1 / g) agree.
        const double gainDb = Leading(Cell(*window, r, kPeakGain));
        QVERIFY(std::fabs(Leading(Cell(*window, r, kHeadroom)) + gainDb / (20 * std::log10(2.0)))
            < 0.011);
        overflowing = overflowing || gainDb > 6;
    }
    QVERIFY2(overflowing, "an inner section of this design has a gain well above 1");

    Select(window->OrderBox(), "up");
    QCOMPARE(window->Table()->rowCount(), 4);
    std::set<QString> sources;
    for (int r = 0; r < rows; ++r) {
        sources.insert(Cell(*window, r, kSource));
        if (r > 0)
            QVERIFY(Leading(Cell(*window, r, kPoleRadius))
                >= Leading(Cell(*window, r - 1, kPoleRadius)));
    }
    QCOMPARE(sources, (std::set<QString> { "1", "2", "3", "4" }));

    Select(window->ScaleBox(), "linf");
    for (int r = 0; r < rows; ++r) {
        QVERIFY2(std::fabs(Leading(Cell(*window, r, kPeakGain))) < 0.1,
            qPrintable(Cell(*window, r, kPeakGain)));
        QVERIFY(std::fabs(Leading(Cell(*window, r, kHeadroom))) < 0.02);
    }
    const QString summary = window->SummaryText();
    const QRegularExpression noise(QStringLiteral("output noise: (-?[0-9.]+) dBFS"));
    const QRegularExpression snr(
        QStringLiteral("signal-to-noise ratio: (-?[0-9.]+) dB for a full-scale sine"));
    const QRegularExpressionMatch n = noise.match(summary);
    const QRegularExpressionMatch s = snr.match(summary);
    QVERIFY2(n.hasMatch() && s.hasMatch(), qPrintable(summary));
    QCOMPARE(n.captured(1).toDouble(), -s.captured(1).toDouble());
    QVERIFY(summary.contains(QStringLiteral("shift: ")));
    QVERIFY(summary.contains(QStringLiteral("overall gain: ")));

    Select(window->FormatBox(), "Q31");
    const QRegularExpressionMatch n31 = noise.match(window->SummaryText());
    QVERIFY(n31.hasMatch());
    // Sixteen more bits: about 96 dB less noise.
    QVERIFY(std::fabs(n.captured(1).toDouble() - n31.captured(1).toDouble() - 96.3) < 3);
}

// With the window open the magnitude picture gains the implemented curve and the noise density
// as a dotted line (two columns drawn, two left out); closing the window gives back the
// picture of before, pixel for pixel.
void ImplementationWindowTest::pictureShowsTheImplementedCurveAndDottedNoise()
{
    TestWindow w(*store);
    CreateCauer(w);
    const QImage before = w.app->plotter.FrequencyImage().copy();
    QCOMPARE(CountColour(before, PlotColours::kImplemented), 0);
    QCOMPARE(CountColour(before, PlotColours::kNoise), 0);

    CImplementationWindow* window = OpenFromMenu(w);
    QVERIFY(window);
    w.dialog->PaintGraphs();
    const QImage& open = w.app->plotter.FrequencyImage();
    QVERIFY(CountColour(open, PlotColours::kImplemented) > 100);
    const std::set<int> dots = ColumnsOf(open, PlotColours::kNoise);
    QVERIFY2(dots.size() > 100, qPrintable(QString::number(dots.size())));
    // Dotted: of every four columns at most two carry the noise.
    int runs = 0;
    for (auto it = dots.begin(); it != dots.end(); ++it) {
        QVERIFY(!dots.count(*it + 2));
        runs += !dots.count(*it - 1);
    }
    QVERIFY(runs > 50);

    // The Q15 cascade's noise sits far above its Q31 one: the dots move down the picture.
    auto lowestDot = [](const QImage& image) {
        int sum = 0;
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (Pixel(image, x, y) == PlotColours::kNoise) {
                    sum += y;
                    ++n;
                }
        return n > 0 ? double(sum) / n : 0.0;
    };
    const double q15Row = lowestDot(open);
    Select(window->FormatBox(), "Q31");
    w.dialog->PaintGraphs();
    QVERIFY(lowestDot(w.app->plotter.FrequencyImage()) > q15Row);

    QVERIFY(window->close());
    w.dialog->PaintGraphs();
    QVERIFY(w.app->plotter.FrequencyImage() == before);
}

void ImplementationWindowTest::followsNewDesignsAndTheFilterAnalyzer()
{
    TestWindow w(*store);
    CreateCauer(w);
    CImplementationWindow* window = OpenFromMenu(w);
    QVERIFY(window);
    QCOMPARE(window->Table()->rowCount(), 4);
    Create(w, false, "2", "1000");
    QCOMPARE(window->Table()->rowCount(), 1);

    // Sections in the Filter Analyzer: a resonator and a first-order section.
    FilterDesign sections {};
    sections.nbSections = 2;
    sections.biquads[0] = { -1.2, 0.5, 0.25, 0.0, 0.0 };
    sections.biquads[1] = { -0.5, 0.0, 0.5, 0.0, 0.0 };
    w.app->analyzerMode = 1;
    w.dialog->TakeSections(sections, 8000);
    w.dialog->PaintGraphs();
    QCOMPARE(window->Table()->rowCount(), 2);
    QVERIFY(std::fabs(Leading(Cell(*window, 0, kPoleRadius)) - std::sqrt(0.5)) < 1e-4);
    QVERIFY(std::fabs(Leading(Cell(*window, 1, kPoleRadius)) - 0.5) < 1e-4);

    // A failed design leaves nothing to implement.
    w.app->analyzerMode = 0;
    w.Type(Ctl::Fs, QStringLiteral("0"));
    Click(w.dialog->Control(Ctl::Create));
    w.dialog->PaintGraphs();
    QCOMPARE(window->Table()->rowCount(), 0);
    QVERIFY(!window->SearchButton()->isEnabled());
}

void ImplementationWindowTest::searchRunsToItsEndOffTheWindowsThread()
{
    TestWindow w(*store);
    CreateCauer(w);
    CImplementationWindow* window = OpenFromMenu(w);
    QVERIFY(window);
    QCOMPARE(window->CycleText(), QStringLiteral("limit cycle: not searched"));
    QSignalSpy ended(window, &CImplementationWindow::searchEnded);
    Click(window->SearchButton());
    QVERIFY(window->Searching());
    // The window answers while the search runs.
    QVERIFY(!window->SearchButton()->isEnabled());
    QVERIFY(window->CancelButton()->isEnabled());
    QVERIFY(ended.wait(20000));
    QVERIFY(!window->Searching());
    QVERIFY2(window->CycleText().startsWith(QStringLiteral("limit cycle: found")),
        qPrintable(window->CycleText()));
    QCOMPARE(window->Progress()->value(), window->Progress()->maximum());
    QVERIFY(window->SearchButton()->isEnabled());
    QVERIFY(!window->CancelButton()->isEnabled());
}

void ImplementationWindowTest::searchIsCancelled()
{
    TestWindow w(*store);
    CreateCauer(w);
    CImplementationWindow* window = OpenFromMenu(w);
    QVERIFY(window);
    Select(window->FormatBox(), "Q31");
    QSignalSpy ended(window, &CImplementationWindow::searchEnded);
    Click(window->SearchButton());
    Click(window->CancelButton());
    QVERIFY(ended.count() == 1 || ended.wait(20000));
    QVERIFY(!window->Searching());
    QCOMPARE(window->CycleText(), QStringLiteral("limit cycle: search cancelled"));
    QVERIFY(window->SearchButton()->isEnabled());
    // Nothing of the cancelled search reaches the view.
    const ImplementationView* view = CurrentImplementationView(*w.app);
    QVERIFY(view);
    QVERIFY(!view->impl.cyclesSearched);
}

void ImplementationWindowTest::newDesignDropsARunningSearch()
{
    TestWindow w(*store);
    CreateCauer(w);
    CImplementationWindow* window = OpenFromMenu(w);
    QVERIFY(window);
    Select(window->FormatBox(), "Q31");
    Click(window->SearchButton());
    QVERIFY(window->Searching());
    Create(w, false, "2", "1000");
    QVERIFY(!window->Searching());
    QCOMPARE(window->Table()->rowCount(), 1);
    QCOMPARE(window->CycleText(), QStringLiteral("limit cycle: not searched"));
    QTest::qWait(50);
    QCOMPARE(window->CycleText(), QStringLiteral("limit cycle: not searched"));
}

void ImplementationWindowTest::choiceAndPlaceAreKept()
{
    QRect place;
    {
        TestWindow w(*store);
        CreateCauer(w);
        CImplementationWindow* window = OpenFromMenu(w);
        QVERIFY(window);
        Select(window->FormatBox(), "Q31");
        Select(window->OrderBox(), "down");
        Select(window->ScaleBox(), "l2");
        QCOMPARE(Stored("Precision").toString(), QStringLiteral("q31"));
        QCOMPARE(Stored("Order").toString(), QStringLiteral("down"));
        QCOMPARE(Stored("Scale").toString(), QStringLiteral("l2"));
        window->move(window->pos() + QPoint(7, 5));
        window->resize(window->size() - QSize(11, 3));
        place = QRect(window->pos(), window->size());
        QVERIFY(window->close());
        QCOMPARE(Stored("X").toInt(), place.x());
        QCOMPARE(Stored("Width").toInt(), place.width());
    }
    TestWindow w(*store);
    CreateCauer(w);
    CImplementationWindow* window = OpenFromMenu(w);
    QVERIFY(window);
    QCOMPARE(window->FormatBox()->currentText(), QStringLiteral("Q31"));
    QCOMPARE(window->OrderBox()->currentText(), QStringLiteral("down"));
    QCOMPARE(window->ScaleBox()->currentText(), QStringLiteral("l2"));
    QCOMPARE(QRect(window->pos(), window->size()), place);
}

QTEST_MAIN(ImplementationWindowTest)
#include "implementation_window_test.moc"
