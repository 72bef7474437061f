// SPDX-License-Identifier: MIT
// A session of its own (the state and its workflow without preferences, as orvane-cli has one)
// whose messages are recorded and whose report date is fixed: what the workflow tests start from.
#pragma once

#include "formats/report_clock.h"
#include "tests/support/recording_sink.h"
#include "workflow/filter_session.h"

namespace testsupport {

struct RecordedSession : FilterSession
{
    explicit RecordedSession(const LocalDateTime& moment = LocalDateTime {})
        : clock(moment)
    {
        Attach(sink, clock);
    }

    RecordingSink sink;
    FixedReportClock clock;
};

} // namespace testsupport
