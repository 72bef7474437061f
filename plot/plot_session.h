// SPDX-License-Identifier: MIT
// The state, its one workflow and the plotter that draws both pictures from that state: what the
// window's application object and the headless plot scene hold. orvane-cli's commands other than
// plot hold the FilterSession alone (they load no plotter).
#pragma once

#include "plot/graphical.h"
#include "workflow/filter_session.h"

struct PlotSession : FilterSession
{
    // Over a state of its own, without preferences.
    PlotSession()
        : plotter(*state)
    { }
    // Over a state owned by the caller (which, with prefs, must outlive the session).
    PlotSession(FilterState& shared, CPreferences* prefs)
        : FilterSession(shared, prefs)
        , plotter(*state)
    { }

    CGraphical plotter; // both pictures, drawn from the state; its host is the front end's
};
