// SPDX-License-Identifier: MIT
// The one way the state and its workflow are put together: the window's application object (the
// state itself), orvane-cli's CliSession and the headless plot scene (plot/plot_session.h adds
// the plotter for the window and the scene) all hold a FilterSession, so that a state has one
// workflow, with one set of display rules and one response that keeps the grid's unit-circle
// values.
#pragma once

#include "formats/message_sink.h"
#include "formats/report_clock.h"
#include "util/large_memory.h"
#include "workflow/filter_state.h"
#include "workflow/filter_workflow.h"

class CPreferences;

struct FilterSession
{
    // A session over a state of its own (made with MakeLarge), without preferences: nothing is
    // read from or stored in the user's settings.
    FilterSession();
    // A session over a state owned by the caller, which must outlive the session, as must prefs
    // (null: no preferences).
    FilterSession(FilterState& shared, CPreferences* prefs);
    FilterSession(const FilterSession&) = delete;
    FilterSession& operator=(const FilterSession&) = delete;

    // The front end's message sink and report clock for the workflow; both must stay alive until
    // Detach (or the session's end).
    void Attach(MessageSink& sink, const ReportClock& reportClock);
    // The workflow's messages go nowhere again and the report date is the system's: what a
    // front end that goes away leaves behind.
    void Detach();

private:
    LargePtr<FilterState> owned; // null over a state owned elsewhere

public:
    FilterState* const state; // never null
    UnshownMessages unshown; // the messages until a front end gives its sink
    SystemReportClock systemClock; // the report date until a front end gives its clock
    FilterWorkflow workflow; // the one workflow over the state
};
