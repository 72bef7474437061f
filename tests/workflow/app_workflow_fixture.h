// SPDX-License-Identifier: MIT
// The application's state and preferences on a private store, with a workflow over them as the
// window has it: what the tests of the workflow's steps on the shared state start from.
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
        app = std::make_unique<COrvaneApp>();
        ASSERT_TRUE(app->OpenSettingsStore());
        workflow = std::make_unique<FilterWorkflow>(*app, &app->prefs, sink, clock);
    }
    void TearDown() override
    {
        workflow.reset();
        app.reset();
        SettingsFolder::TearDown();
    }
    void Design(const FilterSpec& spec)
    {
        ASSERT_EQ(workflow->DesignRequest(spec), DesignOutcome::kDesigned);
    }

    testsupport::RecordingSink sink;
    SystemReportClock clock;
    std::unique_ptr<COrvaneApp> app;
    std::unique_ptr<FilterWorkflow> workflow;
};
