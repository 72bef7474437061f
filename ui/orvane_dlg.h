// SPDX-License-Identifier: MIT
// COrvaneDlg, the main window (dialog 102): the parameter panel, the commands and modes, the
// display controls around the two graphs and the marker dragging.
#pragma once

#include "formats/report_clock.h"
#include "plot/plot_host.h"
#include "ui/dialog_template.h"
#include "ui/editor_port.h"
#include "workflow/filter_workflow.h"

#include <QCursor>
#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QRect>

class CMinimumOrderDlg;
class COrvaneApp;
class CPictureFrame;
class CUpDown;
class QLineEdit;
class QFormatPort;
class RequirementPort;
class QGroupBox;
class QMenu;
class QRadioButton;
class UiDialogs;

// Control numbers of dialog 102.
namespace Ctl {
inline constexpr int FreqFrame = 1000;
inline constexpr int TimeFrame = 1001;
inline constexpr int FreqGroup = 1005;
inline constexpr int TimeGroup = 1006;
inline constexpr int Load = 1010;
inline constexpr int Save = 1011;
inline constexpr int LowPass = 1020;
inline constexpr int HighPass = 1021;
inline constexpr int BandPass = 1022;
inline constexpr int BandStop = 1023;
inline constexpr int Butterworth = 1030;
inline constexpr int Chebyshev = 1031;
inline constexpr int Cauer = 1032;
inline constexpr int Fs = 1040;
inline constexpr int Fc1 = 1041;
inline constexpr int Fc2 = 1042;
inline constexpr int Order = 1043;
inline constexpr int Attenuation = 1044;
inline constexpr int Ripple = 1045;
inline constexpr int FScaleLabel = 1046;
inline constexpr int Lin = 1047;
inline constexpr int Log = 1048;
inline constexpr int FminDisplay = 1050;
inline constexpr int FminLabel = 1051;
inline constexpr int FminSpin = 1052;
inline constexpr int FmaxDisplay = 1053;
inline constexpr int FmaxLabel = 1054;
inline constexpr int FmaxSpin = 1055;
inline constexpr int TmaxLabel = 1056;
inline constexpr int TmaxDisplay = 1057;
inline constexpr int TmaxSpin = 1058;
inline constexpr int FrequencyLabel = 1059;
inline constexpr int Frequency = 1060;
inline constexpr int FrequencySpin = 1061;
inline constexpr int Create = 1062;
inline constexpr int FilterEditor = 1063;
inline constexpr int Analyze = 1065;
inline constexpr int Help = 1070;
inline constexpr int Quit = 2;
} // namespace Ctl

// Width in pixels of both graph frames after the layout step.
inline constexpr int kGraphFrameWidth = 1060;

// The window's messages: the application's box ("Orvane") and, for a failed design, the "Error"
// box.
class BoxMessageSink : public MessageSink
{
public:
    BoxMessageSink(UiDialogs& dialogs, QWidget* owner)
        : dialogs(dialogs)
        , owner(owner)
    { }
    void ShowMessage(const char* text) override;
    void ShowError(const char* text) override;

private:
    UiDialogs& dialogs;
    QWidget* owner;
};

class COrvaneDlg : public QDialog, public IPlotHost, public DesignHost
{
    Q_OBJECT

public:
    COrvaneDlg(COrvaneApp& app, UiDialogs& dialogs, QWidget* parent = nullptr);
    ~COrvaneDlg() override;

    // The editor side and the help viewer; either may be null (the commands then do nothing).
    void SetEditorPort(EditorPort* port) { editor = port; }
    // Giving a help viewer initialises it when a help file was found.
    void SetHelpPort(HelpPort* port);

    // Parameter panel.
    FilterType ReadType();
    void ApplyType(FilterType type);
    FilterKind ReadKind();
    void ApplyKind(FilterKind kind);
    int ReadOrder();
    double ReadFs();
    void ShowFs(double fs) override;
    double ReadFc1();
    void ShowFc1(double x);
    double ReadFc2();
    void ShowFc2(double x);
    double ReadRipple();
    void ShowRipple(double x);
    double ReadAttenuation();
    // Reads every field of the panel with its correction into the request and validates it;
    // the fields then show the values in use.
    RequestUpdate ReadPanel();
    void ShowSpec() override;
    FilterSpec LoadedRequest(const FilterSpec& loaded) override;
    // The current request with the ripple and attenuation as their fields read them: what a
    // loaded design report that does not state them keeps.
    FilterSpec PanelValues();
    void EnablePanel(bool enable);
    // The title and the panel of the current mode: the Filter Analyzer's title and a disabled
    // panel, or the Filter Synthesizer's title and an enabled one.
    void ShowMode();

    // Display controls.
    void SetFmin(double x);
    // f. max derived from a sampling frequency (a positive value never becomes 0), and f. max
    // as the spin control steps it (below 0.99 Hz it becomes 0).
    void SetFmax(double x);
    void SetFmaxStep(double x);
    void SetTimeScale(double t) override;
    double AutoTimeScale() override;
    void ShowFrequency(double x) override;
    double ReadFrequency();
    void PlaceMarkerAgain();
    // Show the state's range, t. max and marker frequency in their displays.
    void ShowRange();
    void ShowTimeScale();
    void ShowMarkerFrequency();

    // Commands and modes.
    int RunDesign(bool refreshEditor) override;
    bool DesignWithMessages(bool refreshEditor) override;
    void SetUpAnalysis() override;
    // Takes analysed sections with their sampling frequency (0: the panel's) and sets up the
    // Filter Analyzer on them.
    void TakeSections(const FilterDesign& sections, double fs) override;
    void SetTitle(const QString& text) override;
    // The report of the current mode into the report buffer, the writer's messages in the
    // application's boxes; true when the buffer then holds a report.
    bool WriteReportForMode() override;
    void OnCreate();
    // Before the editor closes on leaving the Filter Analyzer: asks whether changes of its text
    // are to be saved, discarded, or the Filter Analyzer kept (false).
    bool KeepEditorEdits();
    void OnAnalyze();
    void OnLoad();
    void OnSave();
    void OnFilterEditor();
    void OnHelp();
    void OnQuit();
    void OnAbout();
    // The window's context menu: the entries of the picture under the pointer (none elsewhere),
    // then the About entry.
    void FillContextMenu(QMenu& menu, QPoint position);
    void FillContextMenu(QMenu& menu);
    // The right-click menu of a picture. Each capability adds its entries from a file of its
    // own: the views of the pictures and the Pole-Zero window (ui/view_menu.cpp), the number
    // format of the coefficients (ui/precision_menu.cpp), the Implementation window
    // (ui/implementation_window.cpp), the minimum order
    // (ui/minimum_order_menu.cpp) and the exports (ui/export_menu.cpp).
    void FillPictureMenu(QMenu& menu, PlotPicture picture);
    void AddViewEntries(QMenu& menu, PlotPicture picture);
    void AddPrecisionEntries(QMenu& menu, PlotPicture picture);
    void AddImplementationEntries(QMenu& menu, PlotPicture picture);
    void AddMinimumOrderEntries(QMenu& menu, PlotPicture picture);
    void AddExportEntries(QMenu& menu, PlotPicture picture);
    // "Filter a sound file..." in the frequency picture's menu (ui/sound_menu.cpp): a file, the
    // output's name, the work under a progress dialog with Cancel, then the Sound spectrum window.
    void AddSoundEntries(QMenu& menu, PlotPicture picture);
    void OnFilterSoundFile();
    // The kind group's right-click menu (ui/kind_menu.cpp): Chebyshev II and the three Bessel
    // normalisations, each chosen and designed in one action.
    void AddKindEntries(QMenu& menu);
    void ChooseKind(FilterKind kind, BesselNorm norm);
    // The panel's "Kind" group box, and whether a point of the window lies on it.
    QGroupBox* KindGroup() const;
    bool InKindArea(QPoint position) const;
    // The number format of the coefficients as its menu entries choose it: applied to the
    // current design or sections and stored; an invalid format is refused in the application's
    // box. The "Q format..." entry asks port (null: the real dialog); the port must outlive the
    // window.
    void ChoosePrecision(const PrecisionFormat& format);
    void SetQFormatPort(QFormatPort* port) { qFormatPort = port; }
    // "Requirement..." asks port (null: the real dialog, ui/requirement_dlg.h); the port must
    // outlive the window.
    void SetRequirementPort(RequirementPort* port) { requirementPort = port; }
    RequirementPort* RequirementPortInUse() const { return requirementPort; }
    // "Minimum order...": opens the dialog on the request as the panel reads it (ui/
    // minimum_order_menu.cpp); its Use buttons come to UseMinimumOrder, which writes the kind, the
    // order and (Cauer) the ripple and attenuation into the panel and runs Create.
    void OnMinimumOrder();
    void UseMinimumOrder(const FilterSpec& request);
    // The open Minimum order dialog, or null.
    CMinimumOrderDlg* MinimumOrderDialog() const;

    // Plotter host.
    bool PictureSize(PlotPicture picture, int& width, int& height) const override;
    bool DesignValid() const;
    void RequestRepaint() override;

    // Editor hand-off host.
    COrvaneApp& App() override { return app; }
    FilterWorkflow& Workflow() override { return workflow; }
    UiDialogs& Dialogs() override { return dialogs; }
    QWidget* Window() override { return this; }
    QRect PanelArea() override;

    // The clock of the design report's date (tests fix it); the clock must outlive the window.
    void SetReportClock(const ReportClock* clock) { workflow.SetClock(*clock); }

    // Access for tests and the editor side.
    QWidget* Control(int id) const { return controls.byId.value(id); }
    QLineEdit* Field(int id) const;
    QRadioButton* Radio(int id) const;
    CUpDown* Spin(int id) const;
    CPictureFrame* Picture(int id) const;
    const DialogUnits& Units() const { return units; }
    const DialogTemplate& Template() const { return dialogTemplate; }
    const QCursor& CurrentCursor() const { return currentCursor; }
    bool Dragging() const { return dragging; }
    int MarkerColumn() const { return markerColumn; }
    double RememberedFc2() const { return rememberedFc2; }
    int HelpCookie() const { return helpCookie; }
    QWidget* HelpWindow() const { return helpWindow; }
    const QRect& FreqFrameRect() const { return freqFrameRect; }
    const QRect& TimeFrameRect() const { return timeFrameRect; }

    // Redraws both graphs now (the handling of a repaint request).
    void PaintGraphs();

    // Spin notifications: delta < 0 steps up, any other delta steps down. Each answers 0.
    int OnFminSpin(int delta);
    int OnFmaxSpin(int delta);
    int OnTmaxSpin(int delta);
    int OnFrequencySpin(int delta);
    void OnLin();
    void OnLog();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void BuildFromTemplate();
    void LayoutGraphs();
    void InitDialog();
    void ConnectControls();
    void OnTypeClicked(int id);
    void OnKindClicked(int id);
    // The kind in the radios or the group's caption, its fields enabled as it uses them.
    void ShowKind(FilterKind kind);
    void OnFreqMouseDown(QPoint position);
    void OnFreqMouseMove(QPoint position);
    void OnFreqMouseUp();
    int ColumnFromPointer(QPoint position) const;
    void ShowCursor(const QCursor& cursor);
    void StoreFmax(double x);
    void SetFminControlsEnabled(bool enable);
    void SetFieldText(int id, const QString& text);
    QString FieldText(int id) const;
    double ScanField(int id) const;
    void WriteHz(int id, double hz);
    void ShowDisplayState(bool placeMarker);
    void ShowAnalysis();
    // The fields as ReadPanel reads them, each corrected and written back, before the request
    // is taken.
    FilterSpec ReadPanelFields();
    // The request that Create would take from the panel now: the fields read as ReadPanel reads
    // them, with the corrected texts written to a scratch copy instead of the fields, and the
    // workflow's preview of what it would take. The panel and the state stay as they are.
    FilterSpec PanelRequest();

    COrvaneApp& app;
    UiDialogs& dialogs;
    SystemReportClock systemClock;
    BoxMessageSink messages;
    FilterWorkflow& workflow; // the application object's, with this window's sink and clock
    EditorPort* editor = nullptr;
    HelpPort* help = nullptr;
    QFormatPort* qFormatPort = nullptr;
    RequirementPort* requirementPort = nullptr;

    DialogTemplate dialogTemplate;
    DialogUnits units;
    BuiltDialog controls;

    QWidget* helpWindow = nullptr;
    QCursor currentCursor;
    QCursor arrowCursor;
    QCursor dragCursor;
    int helpCookie = 0;
    QRect freqFrameRect;
    QRect timeFrameRect;
    double rememberedFc2 = 0;
    // While the panel is read for a preview: the texts the reading wrote, by field, read back
    // in place of the fields' own.
    QHash<int, QString>* scratchTexts = nullptr;
    bool dragging = false;
    int markerColumn = 0;
    QIcon appIcon;
    bool repaintPending = false;
    bool painting = false;
    // Whether the panel may be used (Filter Synthesizer); the type and kind never enable a
    // field of a disabled panel.
    bool panelEnabled = true;
    // The kind of the group's menu that the panel shows (no radio checked; 0 while a radio is)
    // and its Bessel normalisation. The panel keeps them itself: a failed design puts the
    // state's request back to the last design's, and the panel must still read what it shows.
    FilterKind panelLaterKind {};
    BesselNorm panelBesselNorm = kBesselMag;
    QPointer<QDialog> minimumOrderDialog;
};

// Chebyshev II and Bessel: the kinds without a radio, chosen from the kind group's menu.
bool IsLaterKind(int kind);
// The kind group's caption: "Kind", or the name of a kind without a radio while it is in use.
QString KindCaption(int kind);

// The "DUALARROW" cursor: 32 x 32, two colours, hot spot at (15, 15).
QCursor DualArrowCursor();
