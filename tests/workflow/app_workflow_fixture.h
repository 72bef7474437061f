// SPDX-License-Identifier: MIT
// The application's state and preferences on a private store, with its workflow as the window
// has it (messages recorded, the system's clock): what the tests of the workflow's steps on the
// shared state start from.
#pragma once

#include "app/orvane_app.h"
#include "formats/report_clock.h"
#include "tests/support/recording_sink.h"
#include "tests/support/settings_fixture.h"
#include "workflow/filter_workflow.h"

#include <gtest/gtest.h>
#include <memory>

class AppWorkflow : public SettingsFolder
{
protected:
    void SetUp() override
    {
        SettingsFolder::SetUp();
        app = MakeLarge<COrvaneApp>();
        ASSERT_TRUE(app->OpenSettingsStore());
        app->session.Attach(sink, clock);
        workflow = &app->workflow;
    }
    void TearDown() override
    {
        workflow = nullptr;
        app.reset();
        SettingsFolder::TearDown();
    }
    void Design(const FilterSpec& spec)
    {
        ASSERT_EQ(workflow->DesignRequest(spec), DesignOutcome::kDesigned);
    }

    testsupport::RecordingSink sink;
    SystemReportClock clock;
    LargePtr<COrvaneApp> app;
    FilterWorkflow* workflow = nullptr; // the application object's
};
