// SPDX-License-Identifier: MIT
// The application object without a window: its fixed sizes, its state after construction, the
// two resets and the opening of the settings store.
#include "app/orvane_app.h"
#include "tests/support/settings_fixture.h"

#include <QFile>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Fills every byte of a record with a pattern that no reset leaves behind.
template <typename T> void Scribble(T& record)
{
    memset(static_cast<void*>(&record), 0x5a, sizeof record);
}

bool AllZero(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

TEST(AppState, HasTheFixedSizesOtherPartsRelyOn)
{
    auto app = std::make_unique<COrvaneApp>();
    EXPECT_EQ(sizeof app->tables.respDb, sizeof(double) * 3 * 65536);
    EXPECT_EQ(sizeof app->tables.respStep, sizeof(double) * 3);
    EXPECT_EQ(sizeof app->tables.respCount, sizeof(int32_t) * 3);
    EXPECT_EQ(sizeof app->report.reportText, 65536u);
    EXPECT_EQ(sizeof app->loadFolder, 260u);
    EXPECT_EQ(sizeof app->saveFolder, 260u);
    EXPECT_EQ(sizeof app->moduleDir, 260u);
    EXPECT_EQ(sizeof app->helpFilePath, 260u);
    EXPECT_EQ(sizeof app->defaultFileName, 512u);
}

TEST(AppState, StartsInTheStartUpState)
{
    auto app = std::make_unique<COrvaneApp>();
    EXPECT_FALSE(app->appKey.IsOpen());
    EXPECT_FALSE(app->prefsKey.IsOpen());
    EXPECT_TRUE(app->appKeyPath.isEmpty());
    EXPECT_TRUE(app->prefsKeyPath.isEmpty());
    EXPECT_TRUE(AllZero(app->tables.respDb, sizeof app->tables.respDb));
    EXPECT_EQ(app->tables.nyquist, 0.0);
    EXPECT_EQ(app->fMin, 0.0);
    EXPECT_EQ(app->fMax, 20000.0);
    EXPECT_EQ(app->tables.respMaxDb, 0.0);
    EXPECT_EQ(app->tables.respMinDb, -120.0);
    EXPECT_EQ(app->tables.respTopDb, 0.0);
    EXPECT_EQ(app->tables.respBottomDb, -120.0);
    EXPECT_TRUE(AllZero(&app->spec, sizeof app->spec));
    EXPECT_TRUE(AllZero(&app->design, sizeof app->design));
    EXPECT_EQ(app->markerFrequency, 0.0);
    EXPECT_EQ(app->designMade, 0);
    EXPECT_EQ(app->editorOpen, 0);
    EXPECT_EQ(app->report.reportOverflow, 0);
    EXPECT_EQ(app->report.reportLength, 0);
    EXPECT_EQ(app->logScale, 0);
    EXPECT_EQ(app->analyzerMode, 0);
    EXPECT_STREQ(app->loadFolder, "");
    EXPECT_STREQ(app->saveFolder, "");
    EXPECT_STREQ(app->moduleDir, "");
    EXPECT_STREQ(app->helpFilePath, "");
    EXPECT_STREQ(app->defaultFileName, "Orvane");
}

TEST(AppState, ResetStateClearsTheDesignStateOnly)
{
    auto app = std::make_unique<COrvaneApp>();
    Scribble(app->tables);
    Scribble(app->spec);
    Scribble(app->design);
    app->fMax = 30000;
    app->markerFrequency = 1000;
    app->designMade = 1;
    strcpy(app->loadFolder, "/home/ana");

    app->ResetState();

    EXPECT_TRUE(AllZero(app->tables.respDb, sizeof app->tables.respDb));
    EXPECT_TRUE(AllZero(app->tables.respStep, sizeof app->tables.respStep));
    EXPECT_TRUE(AllZero(app->tables.respCount, sizeof app->tables.respCount));
    EXPECT_EQ(app->tables.nyquist, 0.0);
    EXPECT_TRUE(AllZero(&app->spec, sizeof app->spec));
    EXPECT_EQ(app->design.nbCoefs, 36);
    FilterDesign expected {};
    expected.nbCoefs = 36;
    EXPECT_EQ(memcmp(&app->design, &expected, sizeof expected), 0);
    // The display state and the mode are left for the window to manage.
    EXPECT_EQ(app->fMax, 30000.0);
    EXPECT_EQ(app->markerFrequency, 1000.0);
    EXPECT_EQ(app->designMade, 1);
    EXPECT_STREQ(app->loadFolder, "/home/ana");
}

TEST(AppState, ResetStartStateRestoresTheDisplayState)
{
    auto app = std::make_unique<COrvaneApp>();
    Scribble(app->tables);
    app->fMin = 20;
    app->fMax = 30000;
    app->designMade = 1;
    app->editorOpen = 1;
    app->report.reportLength = 100;
    app->report.reportOverflow = 1;
    app->logScale = 1;
    app->analyzerMode = 1;
    strcpy(app->loadFolder, "/home/ana");
    strcpy(app->saveFolder, "/home/ana/out");
    strcpy(app->defaultFileName, "Orvane_LP_But_O4_Fc1000@Fs48000");

    app->ResetStartState();

    EXPECT_EQ(app->tables.nyquist, 0.0);
    EXPECT_TRUE(AllZero(app->tables.respStep, sizeof app->tables.respStep));
    EXPECT_TRUE(AllZero(app->tables.respCount, sizeof app->tables.respCount));
    EXPECT_EQ(app->designMade, 0);
    EXPECT_EQ(app->editorOpen, 0);
    EXPECT_EQ(app->report.reportLength, 0);
    EXPECT_EQ(app->report.reportOverflow, 0);
    EXPECT_EQ(app->tables.respMaxDb, 0.0);
    EXPECT_EQ(app->tables.respMinDb, -120.0);
    EXPECT_EQ(app->logScale, 0);
    EXPECT_EQ(app->tables.respTopDb, 0.0);
    EXPECT_EQ(app->tables.respBottomDb, -120.0);
    EXPECT_EQ(app->analyzerMode, 0);
    EXPECT_EQ(app->fMax, 20000.0);
    EXPECT_EQ(app->fMin, 0.0);
    EXPECT_STREQ(app->defaultFileName, "Orvane");
    EXPECT_STREQ(app->loadFolder, "");
    EXPECT_STREQ(app->saveFolder, "");
}

using AppSettings = SettingsFolder;

TEST_F(AppSettings, OpenSettingsStoreOpensBothKeysAndSetsTheirPaths)
{
    auto app = std::make_unique<COrvaneApp>();
    ASSERT_TRUE(app->OpenSettingsStore());
    EXPECT_EQ(app->appKeyPath, "Software\\Kestrom\\Orvane");
    EXPECT_EQ(app->prefsKeyPath, "Software\\Kestrom\\Orvane\\Preferences");
    EXPECT_TRUE(app->appKey.IsOpen());
    EXPECT_TRUE(app->prefsKey.IsOpen());
    EXPECT_EQ(app->prefsKey.FileName(), IniPath());
    EXPECT_TRUE(QFile::exists(IniPath()));

    // The preferences work through the application's keys.
    app->ResetState();
    app->prefs.LoadFilterSpec(app->spec);
    EXPECT_NEAR(app->spec.fs, 48000, 1e-9);
    EXPECT_EQ(StoredLine("ORDER"), "2");
}

TEST_F(AppSettings, OpenSettingsStoreFailsWhenTheStoreCannotBeCreated)
{
    QFile blocker(folder.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path() + "/file/config"));
    auto app = std::make_unique<COrvaneApp>();
    EXPECT_FALSE(app->OpenSettingsStore());
    EXPECT_FALSE(app->appKey.IsOpen());
    EXPECT_FALSE(app->prefsKey.IsOpen());
}

} // namespace
