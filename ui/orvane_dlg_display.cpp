// SPDX-License-Identifier: MIT
// The display controls of the main window: f. min, f. max and the frequency scale, t. max and
// the marker frequency with their spin controls. The rules are the workflow's display rules;
// the window shows what they leave in the state and places the marker's column again.
#include "app/orvane_app.h"
#include "plot/graphical.h"
#include "ui/orvane_dlg.h"
#include "workflow/display_rules.h"

#include <QLineEdit>

void COrvaneDlg::ShowRange()
{
    SetFieldText(Ctl::FminDisplay, QString::fromLatin1(RangeText(app.fMin).c_str()));
    SetFieldText(Ctl::FmaxDisplay, QString::fromLatin1(RangeText(app.fMax).c_str()));
}

void COrvaneDlg::SetFmin(double x)
{
    workflow.Display().SetFmin(x);
    ShowRange();
}

void COrvaneDlg::SetFmax(double x)
{
    workflow.Display().SetFmax(x);
    ShowRange();
}

void COrvaneDlg::SetFmaxStep(double x)
{
    workflow.Display().SetFmaxStep(x);
    ShowRange();
}

void COrvaneDlg::ShowTimeScale()
{
    SetFieldText(Ctl::TmaxDisplay, QString::fromLatin1(TimeScaleText(app.tMax).c_str()));
}

void COrvaneDlg::SetTimeScale(double t)
{
    workflow.Display().SetTimeScale(t);
    ShowTimeScale();
}

double COrvaneDlg::AutoTimeScale()
{
    const double t = workflow.Display().AutoTimeScale(app.plotter.GridWidth());
    ShowTimeScale();
    return t;
}

void COrvaneDlg::ShowFrequency(double x)
{
    workflow.Display().ShowFrequency(x);
    ShowMarkerFrequency();
}

void COrvaneDlg::ShowMarkerFrequency()
{
    SetFieldText(Ctl::Frequency, QString::fromLatin1(MarkerText(app.markerFrequency).c_str()));
    RequestRepaint();
}

double COrvaneDlg::ReadFrequency()
{
    const double v = workflow.Display().TypedFrequency(ScanField(Ctl::Frequency));
    ShowMarkerFrequency();
    return v;
}

// Places the marker again at its frequency so that its column is recomputed for a new range or
// scale.
void COrvaneDlg::PlaceMarkerAgain()
{
    app.plotter.MarkerFromFrequency(app.markerFrequency);
}

// Shows the range, t. max and the marker field after a rule moved them, the marker's column
// placed again when asked, and a repaint.
void COrvaneDlg::ShowDisplayState(bool placeMarker)
{
    ShowRange();
    ShowTimeScale();
    if (placeMarker)
        PlaceMarkerAgain();
    RequestRepaint();
}

int COrvaneDlg::OnFminSpin(int delta)
{
    ShowDisplayState(workflow.Display().StepFmin(delta < 0));
    return 0;
}

int COrvaneDlg::OnFmaxSpin(int delta)
{
    ShowDisplayState(workflow.Display().StepFmax(delta < 0));
    return 0;
}

int COrvaneDlg::OnTmaxSpin(int delta)
{
    workflow.Display().StepTmax(delta < 0);
    ShowDisplayState(false);
    return 0;
}

int COrvaneDlg::OnFrequencySpin(int delta)
{
    workflow.Display().StepFrequency(delta < 0, ScanField(Ctl::Frequency));
    ShowMarkerFrequency();
    PlaceMarkerAgain();
    return 0;
}

void COrvaneDlg::SetFminControlsEnabled(bool enable)
{
    for (int id : { Ctl::FminSpin, Ctl::FminLabel, Ctl::FminDisplay }) {
        if (QWidget* w = Control(id))
            w->setEnabled(enable);
    }
}

void COrvaneDlg::OnLin()
{
    workflow.Display().SetLinear();
    SetFminControlsEnabled(true);
    ShowDisplayState(true);
}

void COrvaneDlg::OnLog()
{
    workflow.Display().SetLogarithmic();
    SetFminControlsEnabled(false);
    ShowDisplayState(true);
}
