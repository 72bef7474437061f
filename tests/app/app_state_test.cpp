// SPDX-License-Identifier: MIT
// The application object without a window: its fixed sizes, its state after construction, the
// two resets and the opening of the settings store.
#include "app/orvane_app.h"
#include "tests/support/settings_fixture.h"

#include <QFile>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// The fixed sizes other parts rely on, checked when this file compiles.
static_assert(sizeof ResponseTables::respDb == sizeof(double) * 3 * 65536);
static_assert(sizeof ResponseTables::respStep == sizeof(double) * 3);
static_assert(sizeof ResponseTables::respCount == sizeof(int32_t) * 3);
static_assert(sizeof ReportBuffer::reportText == 65536);
static_assert(sizeof COrvaneApp::loadFolder == 260);
static_assert(sizeof COrvaneApp::saveFolder == 260);
static_assert(sizeof COrvaneApp::moduleDir == 260);
static_assert(sizeof COrvaneApp::helpFilePath == 260);
static_assert(sizeof COrvaneApp::defaultFileName == 512);

TEST(AppState, StartsInTheStartUpState)
{
    auto app = MakeLarge<COrvaneApp>();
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

// The names of the members in which two states differ: the records byte for byte (padding
// aside), the numbers, flags and texts by value. The views, the precision and its quantised
// cascade are left out: no reset touches them.
std::vector<std::string> Differences(const FilterState& a, const FilterState& b)
{
    std::vector<std::string> names;
    auto bytes = [&names](const char* name, const void* x, const void* y, size_t size) {
        if (memcmp(x, y, size) != 0)
            names.push_back(name);
    };
#define ORVANE_SAME_BYTES(member) bytes(#member, &a.member, &b.member, sizeof a.member)
    ORVANE_SAME_BYTES(tables.respDb);
    ORVANE_SAME_BYTES(tables.respStep);
    ORVANE_SAME_BYTES(tables.respCount);
    ORVANE_SAME_BYTES(tables.nyquist);
    ORVANE_SAME_BYTES(tables.respMaxDb);
    ORVANE_SAME_BYTES(tables.respMinDb);
    ORVANE_SAME_BYTES(tables.respTopDb);
    ORVANE_SAME_BYTES(tables.respBottomDb);
    ORVANE_SAME_BYTES(fMin);
    ORVANE_SAME_BYTES(fMax);
    ORVANE_SAME_BYTES(spec);
    ORVANE_SAME_BYTES(design);
    ORVANE_SAME_BYTES(markerFrequency);
    ORVANE_SAME_BYTES(tMax);
    ORVANE_SAME_BYTES(designMade);
    ORVANE_SAME_BYTES(designValid);
    ORVANE_SAME_BYTES(editorOpen);
    ORVANE_SAME_BYTES(logScale);
    ORVANE_SAME_BYTES(analyzerMode);
    ORVANE_SAME_BYTES(report.reportText);
    ORVANE_SAME_BYTES(report.reportLength);
    ORVANE_SAME_BYTES(report.reportOverflow);
#undef ORVANE_SAME_BYTES
    // Texts compare up to their terminator: what follows it is never read.
    auto text = [&names](const char* name, const char* x, const char* y) {
        if (strcmp(x, y) != 0)
            names.push_back(name);
    };
    text("loadFolder", a.loadFolder, b.loadFolder);
    text("saveFolder", a.saveFolder, b.saveFolder);
    text("defaultFileName", a.defaultFileName, b.defaultFileName);
    return names;
}

// A state after a session: every record scribbled over and every value away from its default.
void MakeUsed(FilterState& state)
{
    Scribble(state.tables);
    Scribble(state.spec);
    Scribble(state.design);
    Scribble(state.report);
    state.fMin = 20;
    state.fMax = 30000;
    state.markerFrequency = 1000;
    state.tMax = 0.5;
    state.designMade = 1;
    state.designValid = true;
    state.editorOpen = 1;
    state.logScale = 1;
    state.analyzerMode = 1;
    strcpy(state.loadFolder, "/home/ana");
    strcpy(state.saveFolder, "/home/ana/out");
    strcpy(state.defaultFileName, "Orvane_LP_But_O4_Fc1000@Fs48000");
}

// Copies the named members from one state into another (the members a reset leaves alone).
void CopyMembers(FilterState& to, const FilterState& from, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        if (name == "tables.respDb")
            memcpy(to.tables.respDb, from.tables.respDb, sizeof to.tables.respDb);
        else if (name == "spec")
            memcpy(static_cast<void*>(&to.spec), &from.spec, sizeof to.spec);
        else if (name == "design")
            memcpy(static_cast<void*>(&to.design), &from.design, sizeof to.design);
        else if (name == "report.reportText")
            memcpy(to.report.reportText, from.report.reportText, sizeof to.report.reportText);
        else if (name == "markerFrequency")
            to.markerFrequency = from.markerFrequency;
        else if (name == "tMax")
            to.tMax = from.tMax;
        else if (name == "designValid")
            to.designValid = from.designValid;
        else
            ADD_FAILURE() << "no copy of " << name;
    }
}

using Names = std::vector<std::string>;

// Start-up's reset of a used state gives the state of a new application object, except for the
// design records (ResetState's), the marker, t. max and whether the pictures are current, which
// the window sets when it designs.
TEST(AppState, ResetStartStateGivesTheStateOfANewApplication)
{
    const auto fresh = MakeLarge<COrvaneApp>();
    auto app = MakeLarge<COrvaneApp>();
    MakeUsed(*app);
    const Names keptByTheReset { "tables.respDb", "spec", "design", "markerFrequency", "tMax",
        "designValid", "report.reportText" };
    auto expected = MakeLarge<COrvaneApp>();
    CopyMembers(*expected, *app, keptByTheReset);

    app->ResetStartState();

    EXPECT_EQ(Differences(*app, *expected), Names {});
    // The kept members did keep the session's values.
    EXPECT_EQ(Differences(*app, *fresh), keptByTheReset);
}

// ResetState clears the design records to those of a new object whose design holds 36
// coefficients and leaves the display state, the mode and the folders to the window.
TEST(AppState, ResetStateClearsTheDesignStateOnly)
{
    auto app = MakeLarge<COrvaneApp>();
    MakeUsed(*app);
    auto expected = MakeLarge<COrvaneApp>();
    // A new design record, not the app's own reset of it, is the expectation.
    memset(static_cast<void*>(&expected->spec), 0, sizeof expected->spec);
    memset(static_cast<void*>(&expected->design), 0, sizeof expected->design);
    expected->design.nbCoefs = 36;
    const auto used = MakeLarge<COrvaneApp>();
    MakeUsed(*used);
    // Everything but the tables' sweep positions and the two design records stays as used.
    const Names cleared { "tables.respDb", "tables.respStep", "tables.respCount", "tables.nyquist",
        "spec", "design" };

    app->ResetState();

    const Names changed = Differences(*app, *used);
    EXPECT_EQ(changed, cleared);
    EXPECT_TRUE(AllZero(app->tables.respDb, sizeof app->tables.respDb));
    EXPECT_TRUE(AllZero(app->tables.respStep, sizeof app->tables.respStep));
    EXPECT_TRUE(AllZero(app->tables.respCount, sizeof app->tables.respCount));
    EXPECT_EQ(app->tables.nyquist, 0.0);
    EXPECT_EQ(memcmp(&app->spec, &expected->spec, sizeof app->spec), 0);
    EXPECT_EQ(memcmp(&app->design, &expected->design, sizeof app->design), 0);
}

using AppSettings = SettingsFolder;

TEST_F(AppSettings, OpenSettingsStoreOpensBothKeysAndSetsTheirPaths)
{
    auto app = MakeLarge<COrvaneApp>();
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
    auto app = MakeLarge<COrvaneApp>();
    EXPECT_FALSE(app->OpenSettingsStore());
    EXPECT_FALSE(app->appKey.IsOpen());
    EXPECT_FALSE(app->prefsKey.IsOpen());
}

} // namespace
