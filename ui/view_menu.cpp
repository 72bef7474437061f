// SPDX-License-Identifier: MIT
// The views of the two pictures and the Pole-Zero window in the pictures' menus.
#include "ui/view_menu.h"

#include "app/orvane_app.h"
#include "ui/implementation_window.h"
#include "ui/orvane_dlg.h"
#include "ui/pole_zero_window.h"
#include "ui/sound_window.h"
#include "ui/window_placement.h"
#include "workflow/views.h"

#include <QActionGroup>
#include <QGroupBox>
#include <QMenu>

namespace {

// Offers the views of both pictures in their menus and keeps the rest of the main window in step
// with the choice. Choosing an entry changes the state, stores the preferences and requests a
// repaint. FollowViews then brings the time group's title and the open secondary windows into line
// with the state. Those windows are found as children of the main window, so no pointer to them is
// kept here.
struct FrequencyEntry
{
    FrequencyView view;
    const char* text;
};
// The menu lists the entries in this order; a row added here gets its menu entry without further
// code.
constexpr FrequencyEntry kFrequencyEntries[] = {
    { FrequencyView::kMagnitude, "Magnitude" },
    { FrequencyView::kPhase, "Phase" },
    { FrequencyView::kGroupDelay, "Group delay" },
};

struct TimeEntry
{
    TimeView view;
    const char* text;
};
constexpr TimeEntry kTimeEntries[] = {
    { TimeView::kSineBurst, "Sine burst" },
    { TimeView::kImpulse, "Impulse" },
    { TimeView::kStep, "Step" },
};

// Searches the template's controls for the id and returns an empty string when none has it.
QString TemplateCaption(const COrvaneDlg& dialog, int id)
{
    for (const ControlTemplate& control : dialog.Template().controls) {
        if (control.id == id)
            return control.caption;
    }
    return {};
}

} // namespace

void COrvaneDlg::AddViewEntries(QMenu& menu, PlotPicture picture)
{
    // Owned by the menu, so the group goes when the menu does. Being exclusive, it lets one entry
    // at a time carry the check mark.
    auto* group = new QActionGroup(&menu);
    group->setExclusive(true);
    if (picture == PlotPicture::Frequency) {
        for (const FrequencyEntry& entry : kFrequencyEntries) {
            QAction* action = menu.addAction(QString::fromLatin1(entry.text));
            action->setCheckable(true);
            // The mark is set from the state when the entry is added, so it shows the view in use
            // at that moment.
            action->setChecked(app.frequencyView == entry.view);
            group->addAction(action);
            // The view is captured by value, as the handler runs long after this loop has ended.
            const FrequencyView view = entry.view;
            connect(action, &QAction::triggered, this,
                [this, view] { SelectFrequencyView(*this, view); });
        }
    } else {
        for (const TimeEntry& entry : kTimeEntries) {
            QAction* action = menu.addAction(QString::fromLatin1(entry.text));
            action->setCheckable(true);
            action->setChecked(app.timeView == entry.view);
            group->addAction(action);
            const TimeView view = entry.view;
            connect(
                action, &QAction::triggered, this, [this, view] { SelectTimeView(*this, view); });
        }
    }
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("Pole-Zero")), &QAction::triggered, this,
        [this] { OpenPoleZeroWindow(*this); });
    menu.addSeparator();
}

// The view is chosen first because StoreViewPreferences is given the state, not the view: storing
// earlier would save the previous choice.
void SelectFrequencyView(COrvaneDlg& dialog, FrequencyView view)
{
    ChooseFrequencyView(dialog.Workflow(), view);
    StoreViewPreferences(dialog.App(), dialog.Workflow().Preferences());
    dialog.RequestRepaint();
}

// Keeps the same order as SelectFrequencyView: choose, store, then repaint.
void SelectTimeView(COrvaneDlg& dialog, TimeView view)
{
    ChooseTimeView(dialog.App(), view);
    StoreViewPreferences(dialog.App(), dialog.Workflow().Preferences());
    dialog.RequestRepaint();
}

CPoleZeroWindow* FindPoleZeroWindow(const COrvaneDlg& dialog)
{
    return dialog.findChild<CPoleZeroWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

// Keeps to one window: an existing one is brought forward where it stands, and only a new one is
// placed, before it is first shown.
CPoleZeroWindow* OpenPoleZeroWindow(COrvaneDlg& dialog)
{
    CPoleZeroWindow* window = FindPoleZeroWindow(dialog);
    if (!window) {
        window = new CPoleZeroWindow(dialog.App(), &dialog);
        // Beside the main window, as the editor opens, clear of Load, Save, Type and Kind.
        WindowPlacementInput place;
        place.defaultSize = window->size();
        PlaceOwnedWindow(*window, &dialog, dialog.PanelArea(), place);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// Requests no repaint, so it has to run before the first paint for the stored views to appear in
// it.
void RestoreViews(COrvaneDlg& dialog)
{
    RestoreViewPreferences(dialog.App(), dialog.Workflow().Preferences());
}

void FollowViews(COrvaneDlg& dialog)
{
    // The cast gives null for a missing control or one that is not a group box; the title is then
    // skipped and the windows still follow.
    if (auto* box = qobject_cast<QGroupBox*>(dialog.Control(Ctl::TimeGroup))) {
        QString title;
        switch (dialog.App().timeView) {
        case TimeView::kImpulse:
            title = QString::fromLatin1(kImpulseGroupTitle);
            break;
        case TimeView::kStep:
            title = QString::fromLatin1(kStepGroupTitle);
            break;
        case TimeView::kSineBurst:
            // The burst view has no title constant of its own, so returning to it from another
            // view restores the template's caption.
            title = TemplateCaption(dialog, Ctl::TimeGroup);
            break;
        }
        // This runs after every paint, so the box is touched only when its title really changes.
        if (box->title() != title)
            box->setTitle(title);
    }
    // Each window is looked up anew on every call, so one that has been closed and deleted is
    // simply not found.
    if (CPoleZeroWindow* window = FindPoleZeroWindow(dialog))
        window->Follow();
    if (CImplementationWindow* window = FindImplementationWindow(dialog))
        window->Follow();
    if (CSoundSpectrumWindow* window = FindSoundWindow(dialog))
        window->Follow();
}
