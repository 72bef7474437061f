// SPDX-License-Identifier: MIT
// The state with its one workflow.
#include "workflow/filter_session.h"

// Ties one state to one workflow. The members' declaration order matters: owned is built before
// state points into it, and workflow comes last because it receives state, unshown and
// systemClock.
FilterSession::FilterSession()
    : owned(MakeLarge<FilterState>())
    , state(owned.get())
    , workflow(*state, nullptr, unshown, systemClock)
{ }

FilterSession::FilterSession(FilterState& shared, CPreferences* prefs)
    : state(&shared)
    , workflow(shared, prefs, unshown, systemClock)
{ }

void FilterSession::Attach(MessageSink& sink, const ReportClock& reportClock)
{
    workflow.SetMessages(sink);
    workflow.SetClock(reportClock);
}

void FilterSession::Detach()
{
    Attach(unshown, systemClock);
}
