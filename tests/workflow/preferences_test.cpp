// SPDX-License-Identifier: MIT
// The preferences on a real settings file in a temporary XDG_CONFIG_HOME: defaults written on
// first use, the corrections of the design values, the text formats, hand-edited files and a
// store that cannot be created.
#include "app/orvane_app.h"
#include "tests/support/comma_locale.h"
#include "tests/support/settings_fixture.h"
#include "workflow/preferences.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>

namespace {

// Feeds hand-written ini text or typed values through the preference classes and compares both the
// values handed back and the raw text left on disk. Most tests write the file first, call Open,
// read or save through prefs, and then look up the stored text with StoredLine; a read counts as a
// step of its own because it may store a default. The table-driven suites run one body over many
// rows, some on this fixture and some directly on SettingsFolder when no keys are needed. The
// tests near the end leave the keys aside and use the group stores, which open the file by
// themselves.
class Preferences : public SettingsFolder
{
protected:
    // Opens the store as start-up does; a test that edits the file does so before.
    bool Open()
    {
        // The paths are filled in after prefs was constructed with them still empty, so opening
        // works only because prefs looks at these members when OpenKeys runs.
        appKeyPath = kAppKeyPath;
        prefsKeyPath = kPrefsKeyPath;
        return prefs.OpenKeys();
    }

    SettingsKey appKey;
    SettingsKey prefsKey;
    QString appKeyPath;
    QString prefsKeyPath;
    SettingsPreferenceStore groups;
    // Members are initialised in the order of their declaration, so prefs has to stay below the
    // five members it is built from.
    CPreferences prefs { appKey, prefsKey, appKeyPath, prefsKeyPath, groups };
};

// ---------------------------------------------------------------- first run

TEST_F(Preferences, FirstRunCreatesEveryValueReadWithItsDefault)
{
    ASSERT_TRUE(Open());
    EXPECT_TRUE(QFile::exists(IniPath()));
    // Starts zeroed, so a field that the load skipped would show up as 0 instead of passing as its
    // default.
    FilterSpec spec {};
    prefs.LoadFilterSpec(spec);
    const double timeScale = prefs.ReadTimeScale();
    const int logScale = prefs.ReadLogFreqScale();

    EXPECT_EQ(spec.kind, 1);
    EXPECT_EQ(spec.type, 1);
    EXPECT_EQ(spec.order, 2);
    EXPECT_NEAR(spec.fs, 48000, 1e-9);
    EXPECT_NEAR(spec.fc1, 1000, 1e-9);
    EXPECT_NEAR(spec.fc2, 2000, 1e-9);
    EXPECT_NEAR(spec.attenuation, 60, 1e-9);
    EXPECT_NEAR(spec.ripple, 0.1, 1e-12);
    EXPECT_NEAR(timeScale, 0.1, 1e-12);
    EXPECT_EQ(logScale, 0);

    // No save is called here: the reads alone must have created these entries. The texts are
    // compared literally because a default keeps its own spelling, such as "48000.0", while a
    // saved value has six decimals, "48000.000000".
    const std::pair<const char*, const char*> stored[] = { { "KIND", "1" }, { "TYPE", "1" },
        { "ORDER", "2" }, { "FS", "48000.0" }, { "F1", "1000.0" }, { "F2", "2000.0" },
        { "ATT", "60" }, { "RIPPLE", "0.1" }, { "TIMESCALE", "0.1" }, { "LogFreqScale", "0" } };
    for (const auto& [name, text] : stored)
        EXPECT_EQ(StoredLine(name), text) << name;
}

TEST_F(Preferences, DisplayDefaultsAreStoredWhenRead)
{
    ASSERT_TRUE(Open());
    EXPECT_EQ(prefs.ReadDBRounding(), 20u);
    EXPECT_EQ(prefs.ReadFminX1000(), 0.0);
    char folder[kFolderCapacity];
    // Filled with a non-zero byte, so the empty string found afterwards proves that the read wrote
    // the terminator.
    memset(folder, 'x', sizeof folder);
    EXPECT_EQ(prefs.ReadFileInPath(folder, sizeof folder), 0);
    EXPECT_STREQ(folder, "");
    EXPECT_EQ(StoredLine("dBRounding"), "20");
    EXPECT_EQ(StoredLine("FminX1000"), "0");
    EXPECT_EQ(StoredLine("FileInPath"), "");
}

// ---------------------------------------------------------------- corrections of stored values

enum class Field
{
    Kind,
    Type,
    Order,
    Fs,
    Fc1,
    Fc2,
    Attenuation,
    Ripple
};

// Widens whole-number and floating-point members alike to double, so one table and one comparison
// with a tolerance can serve every field. A new enumerator needs its own case here, or its rows
// would be compared with 0.
double FieldOf(const FilterSpec& spec, Field field)
{
    switch (field) {
    case Field::Kind:
        return spec.kind;
    case Field::Type:
        return spec.type;
    case Field::Order:
        return spec.order;
    case Field::Fs:
        return spec.fs;
    case Field::Fc1:
        return spec.fc1;
    case Field::Fc2:
        return spec.fc2;
    case Field::Attenuation:
        return spec.attenuation;
    case Field::Ripple:
        return spec.ripple;
    }
    // Each enumerator returns above; this covers a value outside the enumeration, so that no path
    // leaves the function without a result.
    return 0;
}

// Keeps the value in memory apart from the text on disk, because the two can differ after a load.
// KIND=7 loads as 1 but leaves "7" in the file, whereas KIND=abc loads as 1 and also stores "1".
struct LoadCase
{
    const char* name;
    QByteArray preferences; // lines of the [Preferences] section as written by hand
    Field field;
    double expected;
    const char* storedName; // value whose stored text is checked after the load
    const char* storedAfter;
};

// Test lists show the case's name instead of its bytes.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Has no members of its own: it joins the fixture to the row type and gives the suite the name
// that the instantiation below refers to.
class LoadFilterSpec : public Preferences, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(LoadFilterSpec, CorrectsWhatItReads)
{
    const LoadCase& c = GetParam();
    // The section header is added here, so a row holds only the lines below it. An entry that a
    // row leaves out takes its default during the load, for example 48000 for FS.
    WriteIni("[Preferences]\n" + c.preferences);
    ASSERT_TRUE(Open());
    FilterSpec spec {};
    prefs.LoadFilterSpec(spec);
    EXPECT_NEAR(FieldOf(spec, c.field), c.expected, 1e-9);
    // Checked only after the load, because the load is the step that may replace the text.
    EXPECT_EQ(StoredLine(c.storedName), c.storedAfter);
}

// "500." has four characters, so 124 zeros make a text of 128 bytes and 123 zeros one of 127. Only
// the shorter leaves room for a terminator in 128 bytes. Both spell 500 while the default is 1000,
// so the loaded value tells whether the text was taken.
const QByteArray kTooLongF1 = "F1=500." + QByteArray(124, '0') + "\n"; // 128 bytes
// A named constant rather than a temporary, because a row below keeps a bare pointer into its
// bytes and needs them for the whole run.
const QByteArray kLongestF1Text = "500." + QByteArray(123, '0'); // 127 bytes
const QByteArray kLongestF1 = "F1=" + kLongestF1Text + "\n";

// Corners are held between 0 and half the sampling frequency loaded with them: F1=30000 with the
// default 48000 gives 24000, F2=5000 with FS=8000 gives 4000, and F1=6e9 with FS=9.99e9 gives
// 4.995e9. ORDER=4294967295 is -1 as a signed number, thus out of range, and gives 2. The function
// at the end turns each row's name into a test name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(StoredValues, LoadFilterSpec,
    ::testing::Values(
        // Numbers out of range are corrected in memory only, until the next save.
        LoadCase { "kind_7_reads_as_1", "KIND=7\n", Field::Kind, 1, "KIND", "7" },
        LoadCase { "kind_3_kept", "KIND=3\n", Field::Kind, 3, "KIND", "3" },
        LoadCase { "kind_4_papoulis_reads_as_1", "KIND=4\n", Field::Kind, 1, "KIND", "4" },
        LoadCase { "kind_5_chebyshev_ii_kept", "KIND=5\n", Field::Kind, 5, "KIND", "5" },
        LoadCase { "kind_6_bessel_kept", "KIND=6\n", Field::Kind, 6, "KIND", "6" },
        LoadCase { "type_0_reads_as_1", "TYPE=0\n", Field::Type, 1, "TYPE", "0" },
        LoadCase { "type_4_kept", "TYPE=4\n", Field::Type, 4, "TYPE", "4" },
        LoadCase { "order_300_reads_as_2", "ORDER=300\n", Field::Order, 2, "ORDER", "300" },
        LoadCase { "order_20_kept", "ORDER=20\n", Field::Order, 20, "ORDER", "20" },
        LoadCase { "order_200_kept", "ORDER=200\n", Field::Order, 200, "ORDER", "200" },
        LoadCase { "order_negative_compared_signed", "ORDER=-3\n", Field::Order, 2, "ORDER", "-3" },
        LoadCase { "order_stored_as_unsigned_minus_one", "ORDER=4294967295\n", Field::Order, 2,
            "ORDER", "4294967295" },
        // Numbers that are not 32-bit whole numbers are unreadable: the default is stored.
        LoadCase { "kind_letters_replaced", "KIND=abc\n", Field::Kind, 1, "KIND", "1" },
        LoadCase { "kind_fraction_replaced", "KIND=2.5\n", Field::Kind, 1, "KIND", "1" },
        LoadCase { "order_huge_replaced", "ORDER=99999999999\n", Field::Order, 2, "ORDER", "2" },
        LoadCase { "type_list_replaced", "TYPE=1, 2\n", Field::Type, 1, "TYPE", "1" },
        LoadCase { "kind_empty_replaced", "KIND=\n", Field::Kind, 1, "KIND", "1" },
        // Sampling frequency.
        LoadCase { "fs_negative_gives_48000", "FS=-5\n", Field::Fs, 48000, "FS", "-5" },
        LoadCase { "fs_zero_stays_zero", "FS=0\n", Field::Fs, 0, "FS", "0" },
        // A sampling frequency no filter may have (replaced at start-up) does not pull the
        // corners to its half.
        LoadCase { "fs_zero_keeps_f1", "FS=0\nF1=3000\n", Field::Fc1, 3000, "F1", "3000" },
        LoadCase { "fs_of_1e12_keeps_f2", "FS=1e12\nF2=5000\n", Field::Fc2, 5000, "F2", "5000" },
        LoadCase { "fs_just_below_1e10_holds_f1", "FS=9.99e9\nF1=6e9\n", Field::Fc1, 4.995e9, "F1",
            "6e9" },
        LoadCase { "fs_with_exponent", "FS=1e6\n", Field::Fs, 1e6, "FS", "1e6" },
        LoadCase { "fs_leading_blanks_skipped", "FS=\"  44100.5\"\n", Field::Fs, 44100.5, "FS",
            "\"  44100.5\"" },
        // Corner frequencies.
        LoadCase { "f1_above_half_fs", "F1=30000\n", Field::Fc1, 24000, "F1", "30000" },
        LoadCase { "f1_negative_gives_zero", "F1=-1\n", Field::Fc1, 0, "F1", "-1" },
        LoadCase { "f2_above_half_fs", "F2=30000\n", Field::Fc2, 24000, "F2", "30000" },
        LoadCase { "f2_negative_gives_zero", "F2=-2000\n", Field::Fc2, 0, "F2", "-2000" },
        LoadCase { "f2_against_loaded_fs", "FS=8000\nF2=5000\n", Field::Fc2, 4000, "F2", "5000" },
        // Attenuation and ripple.
        LoadCase {
            "att_negative_made_positive", "ATT=-80\n", Field::Attenuation, 80, "ATT", "-80" },
        LoadCase { "att_200_limited", "ATT=200\n", Field::Attenuation, 120, "ATT", "200" },
        LoadCase { "ripple_negative_made_positive", "RIPPLE=-0.5\n", Field::Ripple, 0.5, "RIPPLE",
            "-0.5" },
        LoadCase { "ripple_5_limited", "RIPPLE=5\n", Field::Ripple, 3, "RIPPLE", "5" },
        // Texts that are not taken: the default is used and stored.
        LoadCase { "three_spaces_replaced", "FS=\"   \"\n", Field::Fs, 48000, "FS", "48000.0" },
        LoadCase {
            "control_characters_replaced", "FS=\\x1\\x2\n", Field::Fs, 48000, "FS", "48000.0" },
        LoadCase { "text_of_128_bytes_replaced", kTooLongF1, Field::Fc1, 1000, "F1", "1000.0" },
        LoadCase { "text_of_127_bytes_taken", kLongestF1, Field::Fc1, 500, "F1",
            kLongestF1Text.constData() },
        // Texts taken but without a finite number leave the field as it was (0 here), which
        // does not pull the corners to 0.
        LoadCase { "fs_letters_leave_zero", "FS=abc\n", Field::Fs, 0, "FS", "abc" },
        LoadCase { "fs_nan_leaves_zero", "FS=nan\n", Field::Fs, 0, "FS", "nan" },
        LoadCase { "fs_nan_keeps_f1", "FS=nan\nF1=2500\n", Field::Fc1, 2500, "F1", "2500" },
        LoadCase { "att_infinite_leaves_zero", "ATT=inf\n", Field::Attenuation, 0, "ATT", "inf" },
        LoadCase { "fs_overflow_leaves_zero", "FS=1e999\n", Field::Fs, 0, "FS", "1e999" }),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- numbers of the display

struct DwordCase
{
    const char* name;
    // Stored as text so that a row can also hold something that is not a number, such as "x20".
    QByteArray stored; // "" for a missing value
    uint32_t expected;
};

void PrintTo(const DwordCase& c, std::ostream* os)
{
    *os << c.name;
}

class DBRounding : public Preferences, public ::testing::WithParamInterface<DwordCase>
{
};

TEST_P(DBRounding, IsLimitedAsUnsigned)
{
    const DwordCase& c = GetParam();
    // An empty text leaves the whole line out. Writing "dBRounding=" instead would test an entry
    // that exists with an empty value, which is a different case.
    WriteIni(
        "[Preferences]\n" + (c.stored.isEmpty() ? QByteArray() : "dBRounding=" + c.stored + "\n"));
    ASSERT_TRUE(Open());
    EXPECT_EQ(prefs.ReadDBRounding(), c.expected);
}

// The limits are 10 and 100, so 5 is raised and 500 lowered. -5 taken as an unsigned 32-bit number
// is 4294967291, which ends at the upper limit and not at the lower one. Text that is no number
// gives the default 20, just as a missing entry does.
INSTANTIATE_TEST_SUITE_P(StoredValues, DBRounding,
    ::testing::Values(DwordCase { "missing_gives_20", "", 20 },
        DwordCase { "five_gives_10", "5", 10 }, DwordCase { "five_hundred_gives_100", "500", 100 },
        DwordCase { "negative_is_a_large_unsigned", "-5", 100 },
        DwordCase { "twenty_five_kept", "25", 25 }, DwordCase { "garbage_gives_20", "x20", 20 }),
    [](const testing::TestParamInfo<DwordCase>& info) { return std::string(info.param.name); });

struct TimeScaleCase
{
    const char* name;
    QByteArray stored;
    double expected;
};

void PrintTo(const TimeScaleCase& c, std::ostream* os)
{
    *os << c.name;
}

class TimeScale : public Preferences, public ::testing::WithParamInterface<TimeScaleCase>
{
};

TEST_P(TimeScale, IsLimitedToTheTimeAxis)
{
    WriteIni("[Preferences]\nTIMESCALE=" + GetParam().stored + "\n");
    ASSERT_TRUE(Open());
    EXPECT_NEAR(prefs.ReadTimeScale(), GetParam().expected, 1e-12);
}

// The scale is held between 0.01 and 10. Unreadable text gives the default 0.1 here, unlike the
// sampling frequency of a loaded spec, which stays at 0 for "nan" or "abc"; a time scale read this
// way is therefore never 0 in these rows.
INSTANTIATE_TEST_SUITE_P(StoredValues, TimeScale,
    ::testing::Values(TimeScaleCase { "one_millisecond_raised", "0.001", 0.01 },
        TimeScaleCase { "twenty_seconds_lowered", "20", 10 },
        TimeScaleCase { "two_and_a_half_kept", "2.500000", 2.5 },
        TimeScaleCase { "nan_unreadable", "nan", 0.1 },
        TimeScaleCase { "infinity_unreadable", "inf", 0.1 },
        TimeScaleCase { "letters_unreadable", "abc", 0.1 },
        TimeScaleCase { "blanks_replaced", "\"   \"", 0.1 }),
    [](const testing::TestParamInfo<TimeScaleCase>& info) { return std::string(info.param.name); });

TEST_F(Preferences, LogFreqScaleIsLogarithmicForAnyValueButZero)
{
    WriteIni("[Preferences]\nLogFreqScale=7\n");
    ASSERT_TRUE(Open());
    // The stored 7 comes back as 1, so a caller can compare the result with 1 and need not test
    // for non-zero.
    EXPECT_EQ(prefs.ReadLogFreqScale(), 1);
    // Overwrites the 7 through the same object, so the second read has to follow the new value.
    prefs.WriteLogFreqScale(0);
    EXPECT_EQ(StoredLine("LogFreqScale"), "0");
    EXPECT_EQ(prefs.ReadLogFreqScale(), 0);
}

// Pairs a frequency in hertz with the whole number of thousandths expected on disk.
struct MilliHertzCase
{
    const char* name;
    double hz;
    const char* stored;
};

void PrintTo(const MilliHertzCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrequencyTimes1000 : public Preferences, public ::testing::WithParamInterface<MilliHertzCase>
{
};

TEST_P(FrequencyTimes1000, IsTruncatedAndSaturated)
{
    ASSERT_TRUE(Open());
    // Both limits get the same input, so one row checks that the two writers convert alike.
    prefs.WriteFminX1000(GetParam().hz);
    prefs.WriteFmaxX1000(GetParam().hz);
    EXPECT_EQ(StoredLine("FminX1000"), GetParam().stored);
    EXPECT_EQ(StoredLine("FmaxX1000"), GetParam().stored);
    // Compared with the stored text and not with the input, because truncation and saturation lose
    // information: 20.0009 Hz reads back as 20, and 10 MHz as 4294967.295.
    EXPECT_NEAR(prefs.ReadFminX1000(), QByteArray(GetParam().stored).toDouble() / 1000, 1e-9);
}

// 20.0009 times 1000 is 20000.9, which is cut to 20000 and not rounded up. 4294967 Hz gives
// 4294967000, still below the largest 32-bit value 4294967295, while 10 MHz gives 10000000000 and
// stops at that value. Negative numbers and NaN need a result of their own, since C++ leaves their
// direct conversion from double to an unsigned integer undefined.
INSTANTIATE_TEST_SUITE_P(Frequencies, FrequencyTimes1000,
    ::testing::Values(MilliHertzCase { "twenty_hertz", 20, "20000" },
        MilliHertzCase { "fraction_truncated", 20.0009, "20000" },
        // Above 2^31 mHz (2.1 MHz) a signed 32-bit number would overflow.
        MilliHertzCase { "three_megahertz", 3e6, "3000000000" },
        MilliHertzCase { "just_below_the_limit", 4294967.0, "4294967000" },
        MilliHertzCase { "ten_megahertz_saturated", 1e7, "4294967295" },
        MilliHertzCase { "negative_gives_zero", -5, "0" },
        MilliHertzCase { "nan_gives_zero", std::nan(""), "0" }),
    [](const testing::TestParamInfo<MilliHertzCase>& info) {
        return std::string(info.param.name);
    });

// ---------------------------------------------------------------- writing

TEST_F(Preferences, SaveWritesNumbersAndSixDecimalTexts)
{
    ASSERT_TRUE(Open());
    // The fields are given by position: kind, type and order come first, and after the 36 follow
    // ripple, sampling frequency, the two corners and the attenuation. Reordering the members of
    // FilterSpec would break the expectations below.
    const FilterSpec saved { kCauer, kBandPass, 8, 36, 0.5, 48000, 1000, 2500.25, 80 };
    prefs.SaveFilterSpec(saved);
    // The literals 3 and 2 pin the numbers behind kCauer and kBandPass. Settings files hold these
    // numbers, so renumbering the enumerators would change the meaning of files already written.
    EXPECT_EQ(StoredLine("KIND"), "3");
    EXPECT_EQ(StoredLine("TYPE"), "2");
    EXPECT_EQ(StoredLine("ORDER"), "8");
    EXPECT_EQ(StoredLine("FS"), "48000.000000");
    EXPECT_EQ(StoredLine("F1"), "1000.000000");
    EXPECT_EQ(StoredLine("F2"), "2500.250000");
    EXPECT_EQ(StoredLine("ATT"), "80.000000");
    EXPECT_EQ(StoredLine("RIPPLE"), "0.500000");

    // A fresh zeroed spec makes sure that the values below come from the store and not from the
    // object that was saved.
    FilterSpec loaded {};
    prefs.LoadFilterSpec(loaded);
    EXPECT_EQ(loaded.kind, 3);
    EXPECT_EQ(loaded.type, 2);
    EXPECT_EQ(loaded.order, 8);
    EXPECT_NEAR(loaded.fs, 48000, 1e-9);
    EXPECT_NEAR(loaded.fc2, 2500.25, 1e-9);
    EXPECT_NEAR(loaded.ripple, 0.5, 1e-12);
}

// The Bessel normalisation lives in a group of its own; what is stored there and is not one of
// the three normalisations reads as mag.
TEST_F(Preferences, BesselNormalisationInItsOwnGroup)
{
    ASSERT_TRUE(Open());
    FilterSpec saved { kBessel, kHighPass, 5, 36, 0.5, 48000, 1000, 0, 60 };
    // Set by name because the list above ends before this member.
    saved.besselNorm = kBesselDelay;
    prefs.SaveFilterSpec(saved);
    EXPECT_EQ(StoredLine("KIND"), "6");
    FilterSpec loaded {};
    prefs.LoadFilterSpec(loaded);
    EXPECT_EQ(loaded.kind, kBessel);
    EXPECT_EQ(loaded.besselNorm, kBesselDelay);
    QFile ini(IniPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    // The header and the entry are searched as one run of text, which shows that the value stands
    // directly under its own header and not among the preferences.
    EXPECT_TRUE(text.contains("[Bessel]\nNormalisation=2\n")) << text.data();

    // Two numbers outside the range, a word and an empty text: four ways in which a stored value
    // can fail to name a normalisation.
    for (const char* stored : { "3", "-1", "phase", "" }) {
        SCOPED_TRACE(stored);
        // The file is replaced while the keys are still open, so the load must pick up the new
        // content without another call of Open.
        WriteIni(QByteArray("[Preferences]\nKIND=6\n[Bessel]\nNormalisation=") + stored + "\n");
        FilterSpec read {};
        // Starts from a value other than the expected one, so finding mag proves that the load set
        // the field and did not just leave it alone.
        read.besselNorm = kBesselPhase;
        prefs.LoadFilterSpec(read);
        EXPECT_EQ(read.besselNorm, kBesselMag);
    }
}

TEST_F(Preferences, SaveAndLoadIgnoreADecimalCommaLocale)
{
    const std::string comma = CommaLocaleName();
    if (comma.empty())
        GTEST_SKIP() << "no locale with a decimal comma could be found or generated";
    // Set before the store is opened, so every conversion below runs under it. Code that followed
    // the locale would write 44100,500000 and, reading a text with a point, would stop there and
    // lose the .5.
    ScopedProcessLocale locale(comma);
    // Without this check the test would pass under the ordinary locale and prove nothing.
    ASSERT_TRUE(locale.Active());
    ASSERT_TRUE(Open());
    prefs.SaveFilterSpec(
        FilterSpec { kButterworth, kLowPass, 2, 36, 0.25, 44100.5, 1000, 2000, 60 });
    prefs.WriteTimeScale(2.5);
    // The values chosen have a fraction, because a whole number cut off at its decimal point would
    // still read back correctly.
    EXPECT_EQ(StoredLine("FS"), "44100.500000");
    EXPECT_EQ(StoredLine("RIPPLE"), "0.250000");
    EXPECT_EQ(StoredLine("TIMESCALE"), "2.500000");
    FilterSpec loaded {};
    prefs.LoadFilterSpec(loaded);
    EXPECT_NEAR(loaded.fs, 44100.5, 1e-9);
    EXPECT_NEAR(loaded.ripple, 0.25, 1e-12);
    EXPECT_NEAR(prefs.ReadTimeScale(), 2.5, 1e-12);
}

TEST_F(Preferences, LongAndNonAsciiFoldersAreKeptWhole)
{
    ASSERT_TRUE(Open());
    // Longer than the 128-byte text buffer, but a whole path for the folder buffer.
    const std::string longFolder = "/home/ana/" + std::string(240, 'f');
    // "/home/ana/" has 10 characters and 240 follow, which is the 250 expected as the returned
    // length.
    ASSERT_EQ(longFolder.size(), 250u);
    prefs.WriteFileInPath(longFolder.c_str());
    char folder[kFolderCapacity];
    EXPECT_EQ(prefs.ReadFileInPath(folder, sizeof folder), 250);
    EXPECT_EQ(std::string(folder), longFolder);

    // A UTF-8 name: stored and read whole, although its printable part ends at the first
    // byte above 127.
    const std::string accented = "/home/jos\xc3\xa9/Filtres \xc3\xa9lectriques";
    prefs.WriteFileInPath(accented.c_str());
    // A second reader, independent of the code under test, checks the bytes on disk, so an error
    // made both in writing and in reading cannot cancel out.
    QSettings reread(IniPath(), QSettings::IniFormat);
    EXPECT_EQ(reread.value("Preferences/FileInPath").toString().toUtf8().toStdString(), accented);
    // Wipes the longer path left by the first read; otherwise a missing terminator could go
    // unnoticed.
    memset(folder, 'x', sizeof folder);
    // The result counts only the printable start, "/home/jos" with 9 characters, although the
    // buffer receives the whole name. The returned number therefore must not be used as the length
    // of the text.
    EXPECT_EQ(prefs.ReadFileInPath(folder, sizeof folder), 9);
    EXPECT_EQ(std::string(folder), accented);
}

TEST_F(Preferences, AFolderTooLongForTheBufferIsReplacedAndTerminated)
{
    ASSERT_TRUE(Open());
    const std::string tooLong(kFolderCapacity, 'd'); // no room for the terminator
    prefs.WriteFileInPath(tooLong.c_str());
    char folder[kFolderCapacity];
    memset(folder, 'x', sizeof folder);
    // A text that does not fit is not cut short, since a shortened path would name another folder;
    // the empty default is returned with length 0.
    EXPECT_EQ(prefs.ReadFileInPath(folder, sizeof folder), 0);
    EXPECT_STREQ(folder, "");
}

TEST_F(Preferences, ReadStringAlwaysTerminatesASmallBuffer)
{
    WriteIni("[Preferences]\nNAME=abcdef\n");
    ASSERT_TRUE(Open());
    // Four bytes hold three characters and the terminator, so "default" arrives as "def" and the
    // result is 3, the number of characters copied.
    char small[4];
    memset(small, 'x', sizeof small);
    // The stored text does not fit: the default, cut to the buffer, is used and stored whole.
    EXPECT_EQ(prefs.ReadString(small, sizeof small, "NAME", "default"), 3);
    EXPECT_STREQ(small, "def");
    // The cut applies to the caller's buffer only. Storing "def" would spoil the value for later
    // readers with a larger buffer.
    EXPECT_EQ(StoredLine("NAME"), "default");
}

// ---------------------------------------------------------------- the store itself

TEST_F(Preferences, HandEditedGarbageIsReadWithDefaultsAndRewrittenWhole)
{
    // Each bad line fails in its own way: KIND holds bytes that are no digits, ORDER uses the
    // notation QSettings has for serialised values, and RIPPLE has a stray byte after a number
    // that can still be read, so 0.5 is kept. TYPE=2 shows that a good entry among them survives.
    WriteIni("\x01\x02garbage without equals\n[Broken\n[Preferences]\nTYPE=2\n"
             "KIND=\xff\xfe\nORDER=@Variant(junk)\nRIPPLE=0.5\xc3\nFS=\"unterminated\n");
    ASSERT_TRUE(Open());
    FilterSpec spec {};
    prefs.LoadFilterSpec(spec);
    EXPECT_EQ(spec.type, 2);
    EXPECT_EQ(spec.kind, 1);
    EXPECT_EQ(spec.order, 2);
    EXPECT_NEAR(spec.ripple, 0.5, 1e-12);
    EXPECT_EQ(StoredLine("KIND"), "1");
    EXPECT_EQ(StoredLine("ORDER"), "2");
    // Only the settings file is in its folder: every write replaced it whole.
    const QStringList entries
        = QDir(folder.path() + "/config/Kestrom")
              .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Hidden entries are listed too, so a temporary or lock file left behind by a write would make
    // this fail.
    EXPECT_EQ(entries, QStringList { "Orvane.ini" });
    QSettings reread(IniPath(), QSettings::IniFormat);
    EXPECT_EQ(reread.value("Preferences/ORDER").toString(), "2");
}

TEST_F(Preferences, AStoreBelowARegularFileCannotBeOpened)
{
    // A regular file in the middle of the path makes creating the folder fail for every user, even
    // for root, whom missing write permission would not stop.
    QFile blocker(folder.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Has to come before Open, which is the first step that needs the configuration folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path() + "/file/config"));

    EXPECT_FALSE(Open());
    EXPECT_FALSE(appKey.IsOpen());
    EXPECT_FALSE(prefsKey.IsOpen());
    // Every operation then reads 0 or skips its write.
    EXPECT_EQ(prefs.ReadDword("KIND", 1), 0u);
    char text[kPrefTextCapacity] = "untouched";
    EXPECT_EQ(prefs.ReadString(text, sizeof text, "FS", "48000.0"), 0);
    // With a closed key the buffer is not even terminated, so a caller must initialise it before
    // the call or check the returned length.
    EXPECT_STREQ(text, "untouched");
    prefs.WriteString("x", "FS");
    prefs.SaveFilterSpec(FilterSpec { kButterworth, kLowPass, 2, 36, 0.1, 48000, 1000, 2000, 60 });
    EXPECT_FALSE(QFile::exists(folder.path() + "/file/config"));
}

TEST_F(Preferences, AFolderWhereTheFileShouldBeCannotBeOpened)
{
    // Creates a folder with the name of the settings file, so the path exists but cannot be opened
    // as a file.
    ASSERT_TRUE(QDir().mkpath(IniPath()));
    EXPECT_FALSE(Open());
    EXPECT_FALSE(prefsKey.IsOpen());
}

TEST_F(Preferences, EmptyKeyPathsAreSkipped)
{
    appKeyPath.clear();
    prefsKeyPath.clear();
    // Called directly because Open would fill in the paths. Having nothing to open does not count
    // as a failure, so true does not promise that a key is open.
    EXPECT_TRUE(prefs.OpenKeys());
    EXPECT_FALSE(appKey.IsOpen());
    EXPECT_FALSE(prefsKey.IsOpen());
    EXPECT_EQ(prefs.ReadDword("KIND", 1), 0u);
}

struct KeyPathCase
{
    const char* name;
    const char* keyPath;
    const char* file; // below the configuration folder, "" when the path cannot be mapped
    const char* group;
};

void PrintTo(const KeyPathCase& c, std::ostream* os)
{
    *os << c.name;
}

// Built on SettingsFolder alone, since the mapping needs the configuration folder but no open
// keys.
class KeyPath : public SettingsFolder, public ::testing::WithParamInterface<KeyPathCase>
{
};

TEST_P(KeyPath, MapsToFileAndGroup)
{
    const KeyPathCase& c = GetParam();
    // Given a text beforehand, so the empty group expected for the application key must have been
    // written by the function.
    QString group = "unchanged";
    const QString file = SettingsFileOfKey(QString::fromLatin1(c.keyPath), &group);
    // An empty file name is the sign of a refused path; the group is left unchecked in that case.
    if (*c.file == '\0') {
        EXPECT_TRUE(file.isEmpty()) << file.toStdString();
        return;
    }
    EXPECT_EQ(file, folder.path() + "/config/" + c.file);
    EXPECT_EQ(group, c.group);
}

// "Software" is dropped, the next part names the folder, the one after it the file, and the rest
// are joined with slashes as the group: Software\A\B\C\D gives A/B.ini and C/D. Paths without that
// first part or with too few parts are refused, and so are a ".." and a slash within a part, which
// would change the folder the file ends up in.
INSTANTIATE_TEST_SUITE_P(Paths, KeyPath,
    ::testing::Values(
        KeyPathCase { "application_key", "Software\\Kestrom\\Orvane", "Kestrom/Orvane.ini", "" },
        KeyPathCase { "preferences_key", "Software\\Kestrom\\Orvane\\Preferences",
            "Kestrom/Orvane.ini", "Preferences" },
        KeyPathCase { "deeper_key", "Software\\A\\B\\C\\D", "A/B.ini", "C/D" },
        KeyPathCase { "without_software", "Kestrom\\Orvane\\Preferences", "", "" },
        KeyPathCase { "without_application", "Software\\Kestrom", "", "" },
        KeyPathCase { "parent_folder", "Software\\..\\Orvane", "", "" },
        KeyPathCase { "slash_inside", "Software\\Kestrom/x\\Orvane", "", "" },
        KeyPathCase { "empty", "", "", "" }),
    [](const testing::TestParamInfo<KeyPathCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The settings file is replaced whole at each write, so a new inode tells that it was written.
ino_t Inode(const QString& path)
{
    // The keyword struct is needed because stat is also the name of the function called below.
    struct stat info
    {
    };
    // 0 stands for a file that cannot be examined, which is why the test first asserts that its
    // starting inode is not 0.
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Create stores its request every time: the same request again must not rewrite the file (each
// write waits for the disk), a changed value must, and a value another process wrote meanwhile
// must be replaced by the one stored now.
TEST_F(Preferences, OnlyAChangedValueRewritesTheFile)
{
    ASSERT_TRUE(Open());
    const FilterSpec saved { kCauer, kBandPass, 8, 36, 0.5, 48000, 1000, 2500.25, 80 };
    prefs.SaveFilterSpec(saved);
    const ino_t first = Inode(IniPath());
    ASSERT_NE(first, 0u);

    prefs.SaveFilterSpec(saved);
    EXPECT_EQ(Inode(IniPath()), first) << "the same request rewrote the file";

    // F2 stays as it was, so its check further down shows that rewriting the file for other values
    // does not lose it.
    FilterSpec changed = saved;
    changed.fs = 44100;
    changed.order = 9;
    changed.ripple = 0.25;
    prefs.SaveFilterSpec(changed);
    EXPECT_NE(Inode(IniPath()), first);
    EXPECT_EQ(StoredLine("FS"), "44100.000000");
    EXPECT_EQ(StoredLine("ORDER"), "9");
    EXPECT_EQ(StoredLine("RIPPLE"), "0.250000");
    EXPECT_EQ(StoredLine("F2"), "2500.250000");

    {
        // QSettings writes its changes at the latest when it is destroyed, so the block must end
        // before the next save for the 5 to be on disk.
        QSettings other(IniPath(), QSettings::IniFormat);
        other.setValue(QStringLiteral("Preferences/ORDER"), 5);
    }
    // The same request as the previous save. If it were compared with the last request instead of
    // the current content of the file, it would be skipped and the 5 would stay.
    prefs.SaveFilterSpec(changed);
    EXPECT_EQ(StoredLine("ORDER"), "9");
}

// Both kinds of group answer alike: what is written is read back, numbers are taken only
// when the whole text is a number within the bounds, and a missing value gives the fallback.
enum class GroupKind
{
    kMemory,
    kSettings,
};

class Groups : public SettingsFolder, public ::testing::WithParamInterface<GroupKind>
{
protected:
    // Gives each run a new store of the kind named by the parameter; the caller owns it and must
    // keep it alive while using its groups.
    std::unique_ptr<PreferenceStore> MakeStore() const
    {
        if (GetParam() == GroupKind::kMemory)
            return std::make_unique<MemoryPreferenceStore>();
        return std::make_unique<SettingsPreferenceStore>();
    }
};

TEST_P(Groups, ReadBackWhatIsWrittenAndParseNumbersStrictly)
{
    const auto store = MakeStore();
    PreferenceGroup& group = store->Group("Probe");
    // Asking again for a name returns the same object, so references to a group can be held while
    // others are requested.
    EXPECT_EQ(&store->Group("Probe"), &group);
    EXPECT_EQ(group.ReadText("Name", QStringLiteral("none")), "none");
    EXPECT_EQ(group.ReadInt("Count", -7, -10, 10), -7);

    group.WriteText("Name", QStringLiteral("q31 \u00e9"));
    EXPECT_EQ(group.ReadText("Name", QString()), QStringLiteral("q31 \u00e9"));
    EXPECT_EQ(store->Group("Other").ReadText("Name", QStringLiteral("none")), "none");

    struct Case
    {
        const char* stored;
        // The fallback lies outside the bounds on purpose: 99 can only mean that the text was
        // refused, and it shows that the fallback itself is not limited.
        int expected; // bounds -10 .. 10, fallback 99
    };
    // Blanks around a number are accepted and both bounds are included. "3.5" is not cut to 3,
    // "11" is not lowered to 10, and a number too large for an int counts as unreadable.
    const Case cases[] = {
        { "10", 10 },
        { " -10 ", -10 },
        { "11", 99 },
        { "-11", 99 },
        { "3.5", 99 },
        { "0x5", 99 },
        { "", 99 },
        { "99999999999999999999", 99 },
    };
    for (const Case& c : cases) {
        // Written as text because WriteInt could not produce these entries.
        group.WriteText("Count", QString::fromLatin1(c.stored));
        EXPECT_EQ(group.ReadInt("Count", 99, -10, 10), c.expected) << '"' << c.stored << '"';
    }
    group.WriteInt("Count", -3);
    // Reading the number back as text shows that both kinds of store keep integers in plain
    // decimal form.
    EXPECT_EQ(group.ReadText("Count", QString()), "-3");
    EXPECT_EQ(group.ReadInt("Count", 99, -10, 10), -3);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Groups, ::testing::Values(GroupKind::kMemory, GroupKind::kSettings),
    [](const ::testing::TestParamInfo<GroupKind>& info) {
        return info.param == GroupKind::kMemory ? "Memory" : "Settings";
    });

TEST_F(Preferences, AMemoryGroupTouchesNoFile)
{
    // Open is not called in this test, because it would create the very file whose absence is
    // checked.
    MemoryPreferenceStore store;
    store.Group("Views").WriteText("Frequency", QStringLiteral("phase"));
    EXPECT_FALSE(QFile::exists(IniPath()));
}

TEST_F(Preferences, ASettingsGroupSeesWhatAnotherWriterStored)
{
    SettingsPreferenceStore store;
    PreferenceGroup& group = store.Group("Views");
    // This write creates the file by itself, without the keys of the fixture having been opened.
    group.WriteText("Frequency", QStringLiteral("phase"));
    {
        QFile file(IniPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("[Views]\nFrequency=phase"));
    }
    // Another Orvane rewrites the file; the group opened before reads the new value.
    WriteIni("[Views]\nFrequency=group-delay\n");
    EXPECT_EQ(group.ReadText("Frequency", QString()), "group-delay");
}

TEST_F(Preferences, ASettingsGroupOpensOnceTheFolderCanBeMade)
{
    // The configuration folder is a regular file at first: nothing can be stored.
    const QString config = folder.path() + QStringLiteral("/config");
    {
        // Opening for writing creates the file, and the end of the block closes it before the
        // store tries to use the path.
        QFile blocker(config);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    SettingsPreferenceStore store;
    PreferenceGroup& group = store.Group("Files");
    group.WriteText("LoadFolder", QStringLiteral("/tmp"));
    // Getting the fallback shows that the failed write is not held in memory as if it had been
    // stored.
    EXPECT_EQ(group.ReadText("LoadFolder", QStringLiteral("none")), "none");

    ASSERT_TRUE(QFile::remove(config));
    // The same group object is used again, so it must retry the opening and not remember the first
    // failure. The value is written anew because the earlier write left nothing to read.
    group.WriteText("LoadFolder", QStringLiteral("/tmp"));
    EXPECT_EQ(group.ReadText("LoadFolder", QStringLiteral("none")), "/tmp");
}

} // namespace
