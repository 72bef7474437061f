// SPDX-License-Identifier: MIT
// The main window's construction from dialog 102, its initialisation and layout step, the key
// filter, the cursor, marker dragging and the painting of the two graphs.
#include "ui/orvane_dlg.h"

#include "app/orvane_app.h"
#include "plot/graphical.h"
#include "ui/about_dlg.h"
#include "ui/comparison_menu.h"
#include "ui/dialogs.h"
#include "ui/picture_frame.h"
#include "ui/requirement_dlg.h"
#include "ui/updown.h"
#include "ui/view_menu.h"
#include "util/cformat.h"
#include "util/util.h"
#include "workflow/request.h"

#include <QBitmap>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

// Turns dialog template 102 into the main window and carries mouse, key and paint traffic between
// its controls and the application's plotter. Construction runs in a fixed order: build the
// controls, connect them, then initialise, since the later steps look controls up by id. A press
// or move in the frequency frame becomes a pixel column for the plotter, whose answer chooses the
// cursor. Repaint requests are queued and merged until PaintGraphs draws and passes the plotter's
// images to the two frames. The filter request, mode and plotter belong to the application object,
// which the window only references.
QCursor DualArrowCursor()
{
    const QBitmap shape(QStringLiteral(":/resources/dualarrow.xbm"));
    const QBitmap mask(QStringLiteral(":/resources/dualarrow_mask.xbm"));
    // A bitmap that cannot be loaded is null, and the stock horizontal resize cursor then stands
    // in. Either result has a shape other than the arrow's, which the comparison in
    // OnFreqMouseMove relies on.
    if (shape.isNull() || mask.isNull())
        return QCursor(Qt::SizeHorCursor);
    return QCursor(shape, mask, 15, 15);
}

// The workflow's messages are 8-bit texts that may hold file names in the file system's
// encoding, and system error texts in the locale's.
void BoxMessageSink::ShowMessage(const char* text)
{
    AppMessage(dialogs, owner, QString::fromLocal8Bit(text));
}

void BoxMessageSink::ShowError(const char* text)
{
    ErrorMessage(dialogs, owner, QString::fromLocal8Bit(text));
}

COrvaneDlg::COrvaneDlg(COrvaneApp& application, UiDialogs& dialogBoxes, QWidget* parent)
    : QDialog(parent)
    , app(application)
    , dialogs(dialogBoxes)
    , messages(dialogBoxes, this)
    , workflow(application.workflow)
    , appIcon(AppIcon())
{
    // Must come before InitDialog, which already works through the workflow. The sink and the
    // clock handed over are members of this window, so the destructor has to detach them again.
    app.session.Attach(messages, systemClock);
    BuildFromTemplate();
    ConnectControls();
    InitDialog();
}

COrvaneDlg::~COrvaneDlg()
{
    // The plotter and the session are not owned here. Both must let go of the window while its
    // members still exist, and members are destroyed only after this body has run.
    app.plotter.SetHost(nullptr);
    app.session.Detach();
}

// Gives null when the control is missing as well as when it is of another class, because
// qobject_cast passes null through. Radio, Spin and Picture work the same way.
QLineEdit* COrvaneDlg::Field(int id) const
{
    return qobject_cast<QLineEdit*>(Control(id));
}

QRadioButton* COrvaneDlg::Radio(int id) const
{
    return qobject_cast<QRadioButton*>(Control(id));
}

CUpDown* COrvaneDlg::Spin(int id) const
{
    return qobject_cast<CUpDown*>(Control(id));
}

CPictureFrame* COrvaneDlg::Picture(int id) const
{
    return qobject_cast<CPictureFrame*>(Control(id));
}

void COrvaneDlg::BuildFromTemplate()
{
    LoadDialogTemplate(102, dialogTemplate);
    // The font comes first because the dialog units are derived from it, and the units then scale
    // the controls and the window size.
    setFont(DialogFont(dialogTemplate));
    units = DialogUnitsForFont(font());
    controls = BuildDialog(this, dialogTemplate, units);
    // Key presses go to the focused child, not to the dialog, so the filter has to sit on the
    // controls themselves to see Enter and Escape.
    for (QWidget* widget : std::as_const(controls.all))
        widget->installEventFilter(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(dialogTemplate.caption);
    // A provisional size: LayoutGraphs later replaces the width and keeps this height.
    setFixedSize(units.ToPixelsX(dialogTemplate.size.width()),
        units.ToPixelsY(dialogTemplate.size.height()));
}

// The layout step of the initialisation: both graph frames become exactly 1060 pixels wide,
// their group boxes widen with them, the right-hand display controls follow the groups' right
// edge and the window widens to hold them.
void COrvaneDlg::LayoutGraphs()
{
    QWidget* freq = Control(Ctl::FreqFrame);
    QWidget* time = Control(Ctl::TimeFrame);
    QWidget* freqGroup = Control(Ctl::FreqGroup);
    QWidget* timeGroup = Control(Ctl::TimeGroup);
    // With one of the four missing nothing is resized and both stored frame rectangles stay empty,
    // so no point counts as inside a picture and no drag can start.
    if (!freq || !time || !freqGroup || !timeGroup)
        return;
    // Taken before the frequency frame is resized. A frame 700 wide gives d = 360, and a group 720
    // wide then becomes 1080. The time frame grows by the same d, so it ends at 1060 only if the
    // template gives both frames equal widths.
    const int d = kGraphFrameWidth - freq->width();
    freq->resize(kGraphFrameWidth, freq->height());
    time->resize(time->width() + d, time->height());
    freqGroup->resize(freqGroup->width() + d, freqGroup->height());
    timeGroup->resize(freqGroup->width(), timeGroup->height());

    const int right = timeGroup->geometry().x() + timeGroup->width();
    for (int spin : { Ctl::FmaxSpin, Ctl::TmaxSpin }) {
        QWidget* s = Control(spin);
        if (!s)
            continue;
        // The spin and the two ids below it: its display and its label.
        const int shift = right - (s->x() + s->width());
        // One shift for the three keeps their spacing. With the group's edge at 1100 and a spin
        // ending at 740, controls 1055, 1054 and 1053 move right by 360. The control numbers must
        // therefore stay consecutive, with the spin last.
        for (int id : { spin, spin - 1, spin - 2 }) {
            if (QWidget* w = Control(id))
                w->move(w->x() + shift, w->y());
        }
    }
    const int margin = units.ToPixelsX(3);
    setFixedSize(right + margin, height());
    // Stored only after the resizing, because the mouse handlers and the context menu test points
    // against these rectangles.
    freqFrameRect = freq->geometry();
    timeFrameRect = time->geometry();
}

void COrvaneDlg::ConnectControls()
{
    // An id without a push button is skipped silently, so a template lacking a command still
    // yields a working window.
    auto clicked = [this](int id, void (COrvaneDlg::*handler)()) {
        if (auto* button = qobject_cast<QPushButton*>(Control(id)))
            connect(button, &QPushButton::clicked, this, handler);
    };
    clicked(Ctl::Load, &COrvaneDlg::OnLoad);
    clicked(Ctl::Save, &COrvaneDlg::OnSave);
    clicked(Ctl::Create, &COrvaneDlg::OnCreate);
    clicked(Ctl::FilterEditor, &COrvaneDlg::OnFilterEditor);
    clicked(Ctl::Analyze, &COrvaneDlg::OnAnalyze);
    clicked(Ctl::Help, &COrvaneDlg::OnHelp);
    clicked(Ctl::Quit, &COrvaneDlg::OnQuit);

    for (int id : { Ctl::LowPass, Ctl::HighPass, Ctl::BandPass, Ctl::BandStop }) {
        if (QRadioButton* radio = Radio(id))
            connect(radio, &QRadioButton::clicked, this, [this, id] { OnTypeClicked(id); });
    }
    for (int id : { Ctl::Butterworth, Ctl::Chebyshev, Ctl::Cauer }) {
        if (QRadioButton* radio = Radio(id))
            connect(radio, &QRadioButton::clicked, this, [this, id] { OnKindClicked(id); });
    }
    if (QRadioButton* lin = Radio(Ctl::Lin))
        connect(lin, &QRadioButton::clicked, this, &COrvaneDlg::OnLin);
    if (QRadioButton* log = Radio(Ctl::Log))
        connect(log, &QRadioButton::clicked, this, &COrvaneDlg::OnLog);

    // The handlers return an int, which the lambda drops because the signal has no use for it.
    auto spin = [this](int id, int (COrvaneDlg::*handler)(int)) {
        if (CUpDown* s = Spin(id))
            connect(s, &CUpDown::deltaPos, this,
                [this, handler](int delta) { (this->*handler)(delta); });
    };
    spin(Ctl::FminSpin, &COrvaneDlg::OnFminSpin);
    spin(Ctl::FmaxSpin, &COrvaneDlg::OnFmaxSpin);
    spin(Ctl::TmaxSpin, &COrvaneDlg::OnTmaxSpin);
    spin(Ctl::FrequencySpin, &COrvaneDlg::OnFrequencySpin);

    if (CPictureFrame* freq = Picture(Ctl::FreqFrame)) {
        connect(freq, &CPictureFrame::leftButtonDown, this, &COrvaneDlg::OnFreqMouseDown);
        connect(freq, &CPictureFrame::mouseMoved, this, &COrvaneDlg::OnFreqMouseMove);
        connect(freq, &CPictureFrame::leftButtonUp, this, [this] { OnFreqMouseUp(); });
    }
}

void COrvaneDlg::InitDialog()
{
    if (!appIcon.isNull())
        setWindowIcon(appIcon);
    arrowCursor = QCursor(Qt::ArrowCursor);
    currentCursor = arrowCursor;
    dragCursor = DualArrowCursor();
    ShowCursor(currentCursor);

    app.designValid = false;
    helpWindow = nullptr;
    helpCookie = 0;
    app.plotter.SetHost(this);

    LayoutGraphs();

    DisplayRules& display = workflow.Display();
    display.RestoreTimeScale();
    ShowTimeScale();

    app.ResetState();
    app.prefs.LoadFilterSpec(app.spec);
    // A stored request is taken as any request: what cannot be used falls back to its default.
    bool replaced = false;
    app.spec = UsableStoredRequest(app.spec, replaced);
    // Writing the corrected request back means the next start reads usable values instead of
    // repeating the replacement.
    if (replaced)
        app.prefs.SaveFilterSpec(app.spec);
    ShowSpec();
    workflow.RestorePrecision();

    display.RestoreScale();
    // setChecked does not emit clicked, so OnLin and OnLog do not run while the stored scale is
    // being shown.
    if (QRadioButton* radio = Radio(app.logScale ? Ctl::Log : Ctl::Lin))
        radio->setChecked(true);
    ShowRange();
    SetFminControlsEnabled(!app.logScale);

    app.analyzerMode = 0;
    EnablePanel(true);
    app.designValid = false;
    dragging = false;
    if (help && app.helpFilePath[0] != '\0')
        helpCookie = help->Initialize();
    RestoreViews(*this);
    PaintGraphs();
}

void COrvaneDlg::SetHelpPort(HelpPort* port)
{
    help = port;
    // A cookie other than 0 means the viewer is already initialised, so giving a port again does
    // not initialise it twice. OnQuit hands the cookie back and sets it to 0.
    if (help && helpCookie == 0 && app.helpFilePath[0] != '\0')
        helpCookie = help->Initialize();
}

bool COrvaneDlg::PictureSize(PlotPicture picture, int& width, int& height) const
{
    const QWidget* frame
        = Control(picture == PlotPicture::Frequency ? Ctl::FreqFrame : Ctl::TimeFrame);
    // On failure width and height are left untouched, so the caller must check the answer before
    // using them.
    if (!frame)
        return false;
    width = frame->width();
    height = frame->height();
    return true;
}

void COrvaneDlg::RequestRepaint()
{
    // Requests are merged: five calls before the event loop runs again queue one PaintGraphs.
    // Requests made while the plotter is painting are dropped, since otherwise a paint that asks
    // for a repaint would keep queuing another.
    if (repaintPending || painting)
        return;
    repaintPending = true;
    QMetaObject::invokeMethod(this, &COrvaneDlg::PaintGraphs, Qt::QueuedConnection);
}

void COrvaneDlg::PaintGraphs()
{
    // Cleared before the drawing, and painting is cleared before FollowViews, so a request made
    // from there can queue a new paint.
    repaintPending = false;
    painting = true;
    app.plotter.Paint();
    painting = false;
    if (CPictureFrame* freq = Picture(Ctl::FreqFrame))
        freq->SetImage(&app.plotter.FrequencyImage());
    if (CPictureFrame* time = Picture(Ctl::TimeFrame))
        time->SetImage(&app.plotter.TimeImage());
    FollowViews(*this);
}

void COrvaneDlg::SetTitle(const QString& text)
{
    setWindowTitle(text.isEmpty() ? QStringLiteral("Orvane") : text);
}

bool COrvaneDlg::DesignValid() const
{
    return app.designValid;
}

// The key filter: Enter and Escape never reach the dialog's own handling (no default button,
// no closing); in the frequency field they apply the typed frequency.
bool COrvaneDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            if (watched == Control(Ctl::Frequency))
                app.plotter.MarkerFromFrequency(ReadFrequency());
            // Returning true consumes the key, so neither the control nor the dialog sees it.
            // Escape in the frequency field applies the typed value just as Enter does.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void COrvaneDlg::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Covers keys that arrive at the dialog itself, which the filter on the controls does not see.
    // QDialog would otherwise press a default button on Enter and call reject on Escape.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// Quit is the dialog's cancel command: the close box ends up here too.
void COrvaneDlg::reject()
{
    // OnQuit finishes with QDialog::done and not with reject, so this does not call itself.
    OnQuit();
}

// Linux window managers keep the window menu to themselves: the About item lives in the main
// window's context menu, after a separator, when its text resource is not empty.
void COrvaneDlg::FillContextMenu(QMenu& menu)
{
    const QString about = LoadStringResource(101);
    if (about.isEmpty())
        return;
    menu.addSeparator();
    connect(menu.addAction(about), &QAction::triggered, this, &COrvaneDlg::OnAbout);
}

void COrvaneDlg::FillPictureMenu(QMenu& menu, PlotPicture picture)
{
    AddViewEntries(menu, picture);
    if (picture == PlotPicture::Frequency) {
        AddComparisonEntries(*this, menu);
        AddRequirementEntries(*this, menu);
    }
    AddPrecisionEntries(menu, picture);
    AddImplementationEntries(menu, picture);
    AddMinimumOrderEntries(menu, picture);
    AddExportEntries(menu, picture);
    AddSoundEntries(menu, picture);
}

void COrvaneDlg::FillContextMenu(QMenu& menu, QPoint position)
{
    // The position is in window coordinates, like the stored rectangles. The areas are tested in
    // turn and the first match alone adds its entries.
    if (freqFrameRect.contains(position))
        FillPictureMenu(menu, PlotPicture::Frequency);
    else if (timeFrameRect.contains(position))
        FillPictureMenu(menu, PlotPicture::Time);
    else if (InKindArea(position))
        AddKindEntries(menu);
    FillContextMenu(menu);
}

void COrvaneDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    FillContextMenu(menu, event->pos());
    // The menu is empty when the pointer is outside these areas and the About text is empty too;
    // nothing is then shown.
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}

void COrvaneDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void COrvaneDlg::ShowCursor(const QCursor& cursor)
{
    setCursor(cursor);
    // A child with a cursor of its own ignores the dialog's, as text fields do with their I-beam,
    // so the cursor is set on the controls as well.
    for (QWidget* widget : std::as_const(controls.all))
        widget->setCursor(cursor);
}

// The column handed to the plotter: the pointer's x measured directly in the frequency frame.
int COrvaneDlg::ColumnFromPointer(QPoint position) const
{
    return position.x();
}

void COrvaneDlg::OnFreqMouseDown(QPoint position)
{
    // The position is relative to the frame and the rectangle to the window. With the frame at
    // (20, 30), a press at (400, 50) is tested as (420, 80), while the column given to the plotter
    // stays 400.
    const QPoint inWindow = position + freqFrameRect.topLeft();
    if (freqFrameRect.contains(inWindow)) {
        dragging = true;
        markerColumn = ColumnFromPointer(position);
        // The drag starts whatever the plotter answers; only an answer of 1 shows the drag cursor.
        currentCursor = app.plotter.MarkerFromMouse(markerColumn) == 1 ? dragCursor : arrowCursor;
    } else {
        dragging = false;
        currentCursor = arrowCursor;
    }
    ShowCursor(currentCursor);
}

void COrvaneDlg::OnFreqMouseMove(QPoint position)
{
    if (!dragging)
        return;
    const QPoint inWindow = position + freqFrameRect.topLeft();
    if (!freqFrameRect.contains(inWindow)) {
        // Leaving the frame ends the drag, and coming back with the button still held does not
        // resume it. The cursor stays until the release restores the arrow.
        dragging = false;
        return;
    }
    markerColumn = ColumnFromPointer(position);
    const bool follows = app.plotter.MarkerFromMouse(markerColumn) == 1;
    const QCursor& chosen = follows ? dragCursor : arrowCursor;
    // Setting the cursor touches the whole set of controls, so it is done only when the shape
    // changes and not on every move.
    if (chosen.shape() != currentCursor.shape()) {
        currentCursor = chosen;
        ShowCursor(currentCursor);
    }
}

// A press on the window outside the frequency frame ends any drag with the arrow cursor.
void COrvaneDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging = false;
        currentCursor = arrowCursor;
        ShowCursor(currentCursor);
    }
    QDialog::mousePressEvent(event);
}

void COrvaneDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnFreqMouseUp();
    QDialog::mouseReleaseEvent(event);
}

// Runs for a left release in the frequency frame or on the window itself, with or without a drag,
// so it must stay harmless when nothing was being dragged.
void COrvaneDlg::OnFreqMouseUp()
{
    currentCursor = arrowCursor;
    ShowCursor(currentCursor);
    dragging = false;
    RequestRepaint();
}
