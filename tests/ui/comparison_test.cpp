// SPDX-License-Identifier: MIT
// Filters kept for comparison in the main window, driven through the frequency picture's menu:
// the entries, the kept curves in their colours, the legend with each filter's value at the
// marker, and kept filters staying through Create, Load and the Filter Analyzer.
#include "plot/graphical.h"
#include "tests/ui/ui_test_support.h"
#include "workflow/comparison.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <numbers>

namespace {

using uitest::Click;
using uitest::Entry;
// Pixels of a colour inside the plot area of a picture (the legend's sample lines excluded).
int CountColour(const QImage& image, QRgb colour, const QRect& except = QRect())
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xff000000u) == colour && !except.contains(x, y))
                ++count;
    return count;
}

// |H| in dB of the digital Butterworth low pass of order n made by the bilinear transform with
// the corner fc prewarped: 1 / (1 + (tan(pi f / fs) / tan(pi fc / fs))^(2n)).
double ButterworthDb(int n, double fc, double fs, double f)
{
    const double ratio = std::tan(std::numbers::pi * f / fs) / std::tan(std::numbers::pi * fc / fs);
    return -10.0 * std::log10(1.0 + std::pow(ratio, 2.0 * n));
}

// The number before " dB" at the end of a legend row.
double RowDb(const std::string& row)
{
    const size_t unit = row.rfind(" dB");
    const size_t start = row.rfind(' ', unit - 1);
    return std::stod(row.substr(start + 1, unit - start - 1));
}

class NoEditor : public EditorPort
{
public:
    void OpenEditor() override { open = true; }
    int RefreshEditor() override { return open ? 1 : 0; }
    int ShowReportInEditor() override { return 1; }
    void CloseEditor() override { open = false; }
    bool IsOpen() const override { return open; }
    int ReadEditorFilter(FilterSpec&, FilterDesign&) override { return 0; }
    void SetEditorTitle(const QString&) override { }
    bool open = false;
};

} // namespace

class ComparisonWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { store = std::make_unique<TestStore>(); }
    void cleanup() { store.reset(); }

    void entriesFollowWhatIsKept();
    void keptCurveLegendAndReadouts();
    void viewsDrawTheKeptCurves_data();
    void viewsDrawTheKeptCurves();
    void keptFiltersStayThroughLoadAndModes();
    void removeAndClear();

private:
    void Design(TestWindow& w, const char* order)
    {
        w.Type(Ctl::Order, QString::fromLatin1(order));
        Click(w.dialog->Control(Ctl::Create));
        w.dialog->PaintGraphs();
    }
    void FillMenu(TestWindow& w, QMenu& menu)
    {
        w.dialog->FillContextMenu(menu, w.dialog->FreqFrameRect().center());
    }
    void Choose(TestWindow& w, const QString& entry, const QString& sub = QString())
    {
        QMenu menu;
        FillMenu(w, menu);
        QAction* action = Entry(menu, entry);
        QVERIFY2(action && action->isEnabled(), qPrintable(entry));
        if (!sub.isEmpty()) {
            QVERIFY(action->menu());
            action = Entry(*action->menu(), sub);
            QVERIFY2(action, qPrintable(sub));
        }
        action->trigger();
        w.dialog->PaintGraphs();
    }
    const QImage& Picture(TestWindow& w) { return w.app->plotter.FrequencyImage(); }

    std::unique_ptr<TestStore> store;
};

void ComparisonWindowTest::entriesFollowWhatIsKept()
{
    TestWindow w(*store);
    {
        // Before any design there is nothing to keep.
        QMenu menu;
        FillMenu(w, menu);
        QVERIFY(!Entry(menu, "Keep for comparison")->isEnabled());
        QVERIFY(!Entry(menu, "Remove")->isEnabled());
        QVERIFY(!Entry(menu, "Clear comparisons")->isEnabled());
    }
    for (const char* order : { "1", "2", "3", "4" }) {
        Design(w, order);
        Choose(w, "Keep for comparison");
    }
    Design(w, "5");
    QMenu menu;
    FillMenu(w, menu);
    // Four kept: no fifth.
    QVERIFY(!Entry(menu, "Keep for comparison")->isEnabled());
    QVERIFY(Entry(menu, "Clear comparisons")->isEnabled());
    QMenu* remove = Entry(menu, "Remove")->menu();
    QVERIFY(remove && remove->isEnabled());
    QStringList names;
    for (QAction* a : remove->actions())
        names << a->text();
    QCOMPARE(names,
        QStringList(
            { "Butterworth LP 1", "Butterworth LP 2", "Butterworth LP 3", "Butterworth LP 4" }));
}

// Order 2 kept, order 6 designed over it: both curves, each in its colour, and the legend names
// both with their levels at the marker, as the closed form of the Butterworth response gives
// them.
void ComparisonWindowTest::keptCurveLegendAndReadouts()
{
    TestWindow w(*store);
    Design(w, "2");
    const QImage alone = Picture(w).copy();
    QCOMPARE(CountColour(alone, PlotColours::kKept[0]), 0);
    Choose(w, "Keep for comparison");
    Design(w, "6");
    w.app->plotter.MarkerFromFrequency(2000);
    w.dialog->PaintGraphs();

    const std::vector<std::string>& rows = w.app->plotter.ComparisonLegendRows();
    QCOMPARE(rows.size(), size_t(2));
    QVERIFY2(rows[0].rfind("Butterworth LP 6  ", 0) == 0, rows[0].c_str());
    QVERIFY2(rows[1].rfind("Butterworth LP 2  ", 0) == 0, rows[1].c_str());
    // Two decimals shown: within 0.006 dB of the closed form.
    QVERIFY2(
        std::fabs(RowDb(rows[0]) - ButterworthDb(6, 1000, 48000, 2000)) < 0.006, rows[0].c_str());
    QVERIFY2(
        std::fabs(RowDb(rows[1]) - ButterworthDb(2, 1000, 48000, 2000)) < 0.006, rows[1].c_str());

    // The kept curve runs across the picture in its own colour, outside the legend as well; the
    // current one stays red.
    const QRect box = w.app->plotter.ComparisonLegendBox();
    QVERIFY(!box.isEmpty());
    QVERIFY(CountColour(Picture(w), PlotColours::kKept[0], box) > 300);
    QVERIFY(CountColour(Picture(w), PlotColours::kCurve, box) > 300);
    // At 10 kHz the kept order-2 curve lies at its own level, not at the order-6 one.
    const QImage& image = Picture(w);
    const PlotGrid& g = w.app->plotter.FrequencyGrid();
    const double hzPerPixel = w.app->plotter.HzPerPixel();
    const int x = 40 + static_cast<int>(std::lround(10000 / hzPerPixel));
    const double pixelsPerDb = w.app->plotter.PixelsPerDb();
    const int expectedY = g.height - 18
        - static_cast<int>(std::lround((ButterworthDb(2, 1000, 48000, 10000) + 120) * pixelsPerDb));
    bool found = false;
    for (int y = expectedY - 2; y <= expectedY + 2; ++y)
        found = found || (image.pixel(x, y) | 0xff000000u) == PlotColours::kKept[0];
    QVERIFY2(found, qPrintable(QString::number(expectedY)));
}

void ComparisonWindowTest::viewsDrawTheKeptCurves_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("log");
    QTest::addColumn<QString>("unit");
    QTest::newRow("phase") << "Phase" << false << " deg";
    QTest::newRow("group delay") << "Group delay" << false << " samples (";
    QTest::newRow("magnitude, log axis") << "Magnitude" << true << " dB";
    QTest::newRow("group delay, log axis") << "Group delay" << true << " samples (";
}

void ComparisonWindowTest::viewsDrawTheKeptCurves()
{
    QFETCH(QString, entry);
    QFETCH(bool, log);
    QFETCH(QString, unit);
    TestWindow w(*store);
    Design(w, "2");
    Choose(w, "Keep for comparison");
    Design(w, "5");
    Choose(w, entry);
    if (log) {
        w.dialog->OnLog();
        w.dialog->PaintGraphs();
    }
    const QRect box = w.app->plotter.ComparisonLegendBox();
    QVERIFY(CountColour(Picture(w), PlotColours::kKept[0], box) > 100);
    const std::vector<std::string>& rows = w.app->plotter.ComparisonLegendRows();
    QCOMPARE(rows.size(), size_t(2));
    for (const std::string& row : rows)
        QVERIFY2(row.find(unit.toStdString()) != std::string::npos, row.c_str());
}

// A kept design stays when sections are loaded into the Filter Analyzer; those are kept beside
// it, and both stay when Create goes back to the Filter Synthesizer.
void ComparisonWindowTest::keptFiltersStayThroughLoadAndModes()
{
    TestWindow w(*store);
    NoEditor editor;
    w.dialog->SetEditorPort(&editor);
    Design(w, "3");
    Choose(w, "Keep for comparison");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One section, b = [0.2, 0.4, 0.2], a = [1, -0.5, 0.3], as numpy prints its rows.
    file.write("0.2 0.4 0.2 1 -0.5 0.3\n");
    file.close();
    w.dialogs.openPaths << path;
    w.dialogs.fsAnswers << 48000;
    Click(w.dialog->Control(Ctl::Load));
    w.dialog->PaintGraphs();
    QCOMPARE(w.app->analyzerMode, 1);
    QCOMPARE(KeptCount(*w.app), 1);
    QVERIFY(CountColour(Picture(w), PlotColours::kKept[0]) > 100);

    Choose(w, "Keep for comparison");
    QCOMPARE(Comparisons(*w.app)->kept[1]->name, std::string("Sections (1)"));
    Click(w.dialog->Control(Ctl::Create));
    w.dialog->PaintGraphs();
    QCOMPARE(w.app->analyzerMode, 0);
    QCOMPARE(KeptCount(*w.app), 2);
    QVERIFY(CountColour(Picture(w), PlotColours::kKept[1]) > 100);
    const std::vector<std::string>& rows = w.app->plotter.ComparisonLegendRows();
    QCOMPARE(rows.size(), size_t(3));
}

// Removing the second of three keeps the others in their order (and their colours follow it);
// clearing gives back the picture drawn before anything was kept, pixel for pixel.
void ComparisonWindowTest::removeAndClear()
{
    TestWindow w(*store);
    Design(w, "4");
    const QImage before = Picture(w).copy();
    for (const char* order : { "1", "2", "3" }) {
        Design(w, order);
        Choose(w, "Keep for comparison");
    }
    Design(w, "4");
    QVERIFY(CountColour(Picture(w), PlotColours::kKept[2]) > 100);
    Choose(w, "Remove", "Butterworth LP 2");
    const ComparisonSet* set = Comparisons(*w.app);
    QCOMPARE(set->kept.size(), size_t(2));
    QCOMPARE(set->kept[0]->name, std::string("Butterworth LP 1"));
    QCOMPARE(set->kept[1]->name, std::string("Butterworth LP 3"));
    QCOMPARE(CountColour(Picture(w), PlotColours::kKept[2]), 0);
    QVERIFY(CountColour(Picture(w), PlotColours::kKept[1]) > 100);

    Choose(w, "Clear comparisons");
    QCOMPARE(KeptCount(*w.app), 0);
    QVERIFY(w.app->plotter.ComparisonLegendRows().empty());
    QCOMPARE(Picture(w), before);
}

QTEST_MAIN(ComparisonWindowTest)
#include "comparison_test.moc"
