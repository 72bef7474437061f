// SPDX-License-Identifier: MIT
// The views in the main window: choosing them from the pictures' menus, the Pole-Zero window,
// and what follows them at start and after every paint of the graphs.
#pragma once

#include "workflow/filter_state.h"

class COrvaneDlg;
class CPoleZeroWindow;

// Texts of the time picture's group box in the impulse and step views (the burst view keeps
// the template's "Time Response (to a sine wave burst)").
inline constexpr const char* kImpulseGroupTitle = "Time Response (to a unit impulse)";
inline constexpr const char* kStepGroupTitle = "Time Response (to a unit step)";

// A view chosen from a menu: set, computed, stored in the "Views" preferences and painted.
void SelectFrequencyView(COrvaneDlg& dialog, FrequencyView view);
void SelectTimeView(COrvaneDlg& dialog, TimeView view);

// The Pole-Zero window: the open one brought to the front, or a new one (non-modal, owned by
// the main window, deleted when closed).
CPoleZeroWindow* OpenPoleZeroWindow(COrvaneDlg& dialog);
// The open Pole-Zero window, or null.
CPoleZeroWindow* FindPoleZeroWindow(const COrvaneDlg& dialog);

// At start, before the first paint: the views of the "Views" preferences.
void RestoreViews(COrvaneDlg& dialog);
// After every paint of the graphs: the time picture's group title and the Pole-Zero,
// Implementation and Sound spectrum windows follow the state.
void FollowViews(COrvaneDlg& dialog);
