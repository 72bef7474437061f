// SPDX-License-Identifier: MIT
// The Implementation window, its entry in the frequency picture's menu, and the limit-cycle
// search it runs on a thread of its own.
#include "ui/implementation_window.h"

#include "app/orvane_app.h"
#include "ui/orvane_dlg.h"
#include "ui/window_placement.h"
#include "util/cformat.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Turns the state's fixed-point view into table rows and text lines, and feeds the user's choices
// back into that state. A new choice or a changed view takes one path, StopSearch first and Show
// last, so a search does not report on a view that was replaced. The worker thread shares an
// implementation and two atomics with the window and touches no widget; a timer polls its
// progress, and its queued finished signal brings control back to SearchDone. A non-null
// searchThread marks a running search; SearchDone and StopSearch both wait for the thread before
// deleting it.
constexpr QSize kDefaultSize { 640, 420 };
constexpr int kProgressPeriodMs = 50;
// The bar's range and the scale of the shared progress value: the worker stores fraction * 1000 as
// an int, so 0.25 arrives as 250.
constexpr int kProgressSteps = 1000;

// In the order of the cells array in Show, which fills the columns by index; a column added here
// needs its cell there too.
const char* const kColumns[]
    = { "Source", "Pole radius", "Scale", "Peak gain", "Headroom", "Noise" };

QString Latin(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CImplementationWindow::CImplementationWindow(FilterState& state, PreferenceStore& preferenceStore,
    QWidget* owner, std::function<void()> onChange)
    : QWidget(owner, Qt::Window)
    , st(state)
    , preferences(preferenceStore)
    , changed(std::move(onChange))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Implementation"));

    formatBox = new QComboBox(this);
    orderBox = new QComboBox(this);
    scaleBox = new QComboBox(this);
    for (SectionOrder order : { SectionOrder::kDesigned, SectionOrder::kUp, SectionOrder::kDown })
        orderBox->addItem(QString::fromLatin1(SectionOrderName(order)));
    for (ScaleNorm norm : { ScaleNorm::kNone, ScaleNorm::kLinf, ScaleNorm::kL2, ScaleNorm::kL1 })
        scaleBox->addItem(QString::fromLatin1(ScaleNormName(norm)));
    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("Format"), this));
    choices->addWidget(formatBox);
    choices->addSpacing(12);
    choices->addWidget(new QLabel(QStringLiteral("Order"), this));
    choices->addWidget(orderBox);
    choices->addSpacing(12);
    choices->addWidget(new QLabel(QStringLiteral("Scaling"), this));
    choices->addWidget(scaleBox);
    choices->addStretch(1);

    table = new QTableWidget(0, static_cast<int>(std::size(kColumns)), this);
    QStringList headers;
    for (const char* column : kColumns)
        headers << QString::fromLatin1(column);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    summary = new QLabel(this);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status = new QLabel(this);
    status->setWordWrap(true);
    status->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0)"));

    searchButton = new QPushButton(QStringLiteral("Search limit cycles"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setEnabled(false);
    progress = new QProgressBar(this);
    progress->setRange(0, kProgressSteps);
    progress->setValue(0);
    cycle = new QLabel(this);
    cycle->setWordWrap(true);
    cycle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* search = new QHBoxLayout;
    search->addWidget(searchButton);
    search->addWidget(progress, 1);
    search->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(choices);
    layout->addWidget(table, 1);
    layout->addWidget(summary);
    layout->addWidget(status);
    layout->addLayout(search);
    layout->addWidget(cycle);
    resize(kDefaultSize);

    progressTimer = new QTimer(this);
    progressTimer->setInterval(kProgressPeriodMs);
    connect(progressTimer, &QTimer::timeout, this, [this] {
        if (permille)
            progress->setValue(permille->load());
    });
    connect(searchButton, &QPushButton::clicked, this, &CImplementationWindow::StartSearch);
    connect(cancelButton, &QPushButton::clicked, this, &CImplementationWindow::CancelSearch);

    // The restored choice goes into the view before the view is opened, so FillChoices and Show
    // start from it. The boxes are connected after they are filled, so filling them does not count
    // as a change of choice.
    ImplementationViewOf(st).choice = RestoreImplementationPreferences(preferences);
    ShowImplementation(st, true);
    FillChoices();
    for (QComboBox* box : { formatBox, orderBox, scaleBox })
        connect(box, &QComboBox::currentIndexChanged, this, &CImplementationWindow::ChoiceChanged);
    Show();
}

// Covers destruction without a close event, as when the owner deletes its children: the thread
// object has no parent, so nothing else would stop or delete it.
CImplementationWindow::~CImplementationWindow()
{
    StopSearch();
}

// The boxes show the view's choice: Q15 and Q31 always, a qW.F format beside them when it is
// the one chosen.
void CImplementationWindow::FillChoices()
{
    // Clearing and refilling a combo box can emit currentIndexChanged; ChoiceChanged returns while
    // this flag is set, so half-filled boxes are not taken for a choice.
    filling = true;
    const ImplementationChoice& choice = ImplementationViewOf(st).choice;
    formatBox->clear();
    formatBox->addItem(QStringLiteral("Q15"), Latin(PrecisionFormatName(kQ15Format)));
    formatBox->addItem(QStringLiteral("Q31"), Latin(PrecisionFormatName(kQ31Format)));
    const QString chosen = Latin(PrecisionFormatName(choice.format));
    int index = formatBox->findData(chosen);
    // Matched by the format name in the item data, not by the label. A format other than Q15 and
    // Q31 gives -1 and is appended, at index 2.
    if (index < 0) {
        formatBox->addItem(chosen, chosen);
        index = formatBox->count() - 1;
    }
    formatBox->setCurrentIndex(index);
    orderBox->setCurrentText(QString::fromLatin1(SectionOrderName(choice.order)));
    scaleBox->setCurrentText(QString::fromLatin1(ScaleNormName(choice.norm)));
    filling = false;
}

void CImplementationWindow::ChoiceChanged()
{
    if (filling)
        return;
    // Starts from the view's choice, so a box whose text does not parse leaves its part as it was.
    // The byte arrays below are named because the string views point into them.
    ImplementationChoice choice = ImplementationViewOf(st).choice;
    const QByteArray format = formatBox->currentData().toString().toLatin1();
    PrecisionFormat parsed;
    std::string error;
    if (ParsePrecisionFormat(std::string_view(format.constData(), format.size()), parsed, error)
            == 0
        && IsFixedPoint(parsed))
        choice.format = parsed;
    const QByteArray order = orderBox->currentText().toLatin1();
    if (const auto o = ParseSectionOrder(std::string_view(order.constData(), order.size())))
        choice.order = *o;
    const QByteArray scale = scaleBox->currentText().toLatin1();
    if (const auto n = ParseScaleNorm(std::string_view(scale.constData(), scale.size())))
        choice.norm = *n;
    StopSearch();
    ChooseImplementation(st, choice);
    StoreImplementationPreferences(choice, preferences);
    Show();
    if (changed)
        changed();
}

void CImplementationWindow::Follow()
{
    const ImplementationView& v = ImplementationViewOf(st);
    const bool valid = CurrentImplementationView(st) != nullptr;
    // Either difference counts: with serial 7 on show, a view still at 7 that is no longer current
    // must still replace the table with the empty text.
    if (v.serial == shownSerial && valid == shownValid)
        return;
    StopSearch();
    Show();
}

void CImplementationWindow::Show()
{
    const ImplementationView& v = ImplementationViewOf(st);
    const ImplementationView* current = CurrentImplementationView(st);
    // Recorded before the early return too, so Follow does not redraw an unchanged empty view on
    // its next call.
    shownSerial = v.serial;
    shownValid = current != nullptr;
    table->clearContents();
    progress->setValue(0);
    if (!current) {
        table->setRowCount(0);
        summary->setText(QStringLiteral("No filter to implement."));
        status->clear();
        cycle->clear();
        searchButton->setEnabled(false);
        return;
    }
    const FixedPointImplementation& impl = current->impl;
    const std::vector<ImplementationRow> rows = ImplementationRows(impl);
    table->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const ImplementationRow& row = rows[static_cast<size_t>(r)];
        const std::string* cells[] = { &row.source, &row.poleRadius, &row.scale, &row.peakGain,
            &row.headroom, &row.noise };
        for (int c = 0; c < static_cast<int>(std::size(cells)); ++c) {
            auto* item = new QTableWidgetItem(Latin(*cells[c]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, c, item);
        }
    }
    const bool shifted = impl.quantised.format.kind != PrecisionKind::kQFormat;
    QString figures = shifted ? Latin(FormatC("shift: %d", impl.quantised.shift))
                              : QStringLiteral("shift: none");
    figures += QLatin1Char('\n') + Latin(OverallGainLine(impl));
    figures += QLatin1Char('\n') + Latin(OutputNoiseLine(impl));
    figures += QLatin1Char('\n') + Latin(SignalToNoiseLine(impl));
    summary->setText(figures);
    QStringList notes;
    for (const std::string& line : ImplementationStatusLines(impl))
        notes << Latin(line);
    status->setText(notes.join(QLatin1Char('\n')));
    cycle->setText(Latin("limit cycle: " + LimitCycleText(impl)));
    searchButton->setEnabled(!Searching());
}

void CImplementationWindow::StartSearch()
{
    if (Searching())
        return;
    job = StartImplementationCycles(st);
    if (!job.impl)
        return;
    // Fresh atomics per search, so a cancel flag set for an earlier one cannot stop this one.
    cancel = std::make_shared<std::atomic<bool>>(false);
    permille = std::make_shared<std::atomic<int>>(0);
    // The thread owns copies of what it touches: the job's implementation and the two atomics.
    std::shared_ptr<FixedPointImplementation> impl = job.impl;
    std::shared_ptr<std::atomic<bool>> stop = cancel;
    std::shared_ptr<std::atomic<int>> done = permille;
    searchThread = QThread::create([impl, stop, done] {
        SearchImplementationCycles(*impl, stop.get(),
            [done](double fraction) { done->store(static_cast<int>(fraction * kProgressSteps)); });
    });
    // Queued, so SearchDone runs on the window's thread, where it may touch widgets and wait for
    // the worker. Connected before start, so a very short search cannot finish unheard.
    connect(searchThread, &QThread::finished, this, &CImplementationWindow::SearchDone,
        Qt::QueuedConnection);
    searchButton->setEnabled(false);
    cancelButton->setEnabled(true);
    progress->setValue(0);
    cycle->setText(QStringLiteral("limit cycle: searching..."));
    progressTimer->start();
    searchThread->start();
}

// Raises the flag and returns without waiting; the controls change when the thread ends and
// SearchDone runs.
void CImplementationWindow::CancelSearch()
{
    if (cancel)
        cancel->store(true);
}

void CImplementationWindow::SearchDone()
{
    // A finished signal already queued when StopSearch deleted the thread can still arrive here,
    // and then finds the pointer null.
    if (!searchThread)
        return;
    // The finished signal is emitted just before the thread really ends, and deleting a QThread
    // that still runs aborts the program.
    searchThread->wait();
    delete searchThread;
    searchThread = nullptr;
    progressTimer->stop();
    cancelButton->setEnabled(false);
    const bool cancelled = cancel && cancel->load();
    // A cancelled search is not handed over, even if it had completed by then; otherwise this call
    // decides whether the result is taken.
    const bool taken = !cancelled && FinishImplementationCycles(st, job);
    job = {};
    if (taken) {
        Show();
        // Show sets the bar to 0, so the full value has to follow it.
        progress->setValue(kProgressSteps);
    } else {
        searchButton->setEnabled(CurrentImplementationView(st) != nullptr);
        if (cancelled)
            cycle->setText(QStringLiteral("limit cycle: search cancelled"));
    }
    emit searchEnded();
}

// Cancels a running search and waits for its thread; its result is dropped.
void CImplementationWindow::StopSearch()
{
    if (!searchThread)
        return;
    // Without the flag, wait would block the window for the rest of the search; with it, until the
    // search notices.
    CancelSearch();
    searchThread->wait();
    delete searchThread;
    searchThread = nullptr;
    job = {};
    if (progressTimer)
        progressTimer->stop();
    if (cancelButton)
        cancelButton->setEnabled(false);
    // The search button is left as it is: ChoiceChanged and Follow call Show next, which sets it,
    // and the other callers are closing or destroying the window.
    emit searchEnded();
}

QString CImplementationWindow::SummaryText() const
{
    return summary->text()
        + (status->text().isEmpty() ? QString() : QLatin1Char('\n') + status->text());
}

QString CImplementationWindow::CycleText() const
{
    return cycle->text();
}

void CImplementationWindow::closeEvent(QCloseEvent* event)
{
    StopSearch();
    // pos is the corner of the window frame while size excludes the frame, so whatever restores
    // this rectangle has to read it the same way.
    StoreWindowPlace(preferences, kImplementationGroup, QRect(pos(), size()));
    // Nothing else asks for the implementation: the next designs no longer compute it, and the
    // magnitude picture loses its curves.
    ShowImplementation(st, false);
    if (changed)
        changed();
    QWidget::closeEvent(event);
}

// --- The entry in the frequency picture's menu --------------------------------------------------

void COrvaneDlg::AddImplementationEntries(QMenu& menu, PlotPicture picture)
{
    if (picture != PlotPicture::Frequency)
        return;
    connect(menu.addAction(QStringLiteral("Implementation...")), &QAction::triggered, this,
        [this] { OpenImplementationWindow(*this); });
}

// Relies on the window being created with the dialog as its parent. The null name matches any
// object name, and nested widgets are not searched.
CImplementationWindow* FindImplementationWindow(const COrvaneDlg& dialog)
{
    return dialog.findChild<CImplementationWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

CImplementationWindow* OpenImplementationWindow(COrvaneDlg& dialog)
{
    CImplementationWindow* window = FindImplementationWindow(dialog);
    if (!window) {
        COrvaneDlg* owner = &dialog;
        window = new CImplementationWindow(dialog.App(), dialog.Workflow().Preferences(), &dialog,
            [owner] { owner->RequestRepaint(); });
        // Where it was last closed, else beside the main window as the Pole-Zero window opens.
        WindowPlacementInput place;
        place.defaultSize = window->size();
        place.stored = StoredWindowPlace(dialog.Workflow().Preferences(), kImplementationGroup);
        PlaceOwnedWindow(*window, &dialog, dialog.PanelArea(), place);
        // The constructor does not call changed, so the repaint that brings the newly opened view
        // into the pictures is asked for here.
        dialog.RequestRepaint();
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
