// SPDX-License-Identifier: MIT
// The per-user preferences: the settings store's keys and the named values of the design
// parameters and display settings, with their defaults, corrections and text formats.
#pragma once

#include "engine/filter_types.h"

#include <QString>
#include <QVariant>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class QSettings;
class PreferenceStore;

// The group of the Bessel normalisation chosen with the kind (0 mag, 1 phase, 2 delay).
inline constexpr const char* kBesselGroup = "Bessel";
inline constexpr const char* kBesselNormValue = "Normalisation";

// Key paths of the application and of its preferences.
inline constexpr const char* kAppKeyPath = "Software\\Kestrom\\Orvane";
inline constexpr const char* kPrefsKeyPath = "Software\\Kestrom\\Orvane\\Preferences";

// Buffer of a text value read from the store, terminator included: a stored text of 128 bytes
// or more does not fit and is replaced by the default.
inline constexpr size_t kPrefTextCapacity = 128;

// Where a key path lives. "Software\<organisation>\<application>[\<group>...]" maps to the INI
// file <XDG config home>/<organisation>/<application>.ini (XDG_CONFIG_HOME, else ~/.config) and
// to the group "<group>/..." inside it; the application key is the file's top level. So
// "Software\Kestrom\Orvane\Preferences" is the [Preferences] section of
// ~/.config/Kestrom/Orvane.ini. Returns the file name, or "" when the path does not have that
// form or no configuration folder is known; group receives the group path.
QString SettingsFileOfKey(const QString& keyPath, QString* group);

// An open key of the settings store (the platform's key handle): the INI file and the group
// inside it. Closed (the "0" handle) until OpenOrCreate succeeds. The file is written whole to a
// new file and renamed over the old one at every change, so it is never left half-written.
class SettingsKey
{
public:
    SettingsKey();
    ~SettingsKey();
    SettingsKey(const SettingsKey&) = delete;
    SettingsKey& operator=(const SettingsKey&) = delete;

    // Opens the key of keyPath, creating its folder and file when missing. False, with the key
    // left closed, when the path cannot be mapped or the file can be neither created nor
    // written.
    bool OpenOrCreate(const QString& keyPath);
    void Close();
    bool IsOpen() const { return settings != nullptr; }
    explicit operator bool() const { return IsOpen(); }

    // The value under name in this key's group; invalid when absent.
    QVariant Value(const char* name) const;
    // Stores value under name and writes the file at once; write errors are ignored. A value
    // whose text is already stored leaves the file as it is.
    void SetValue(const char* name, const QVariant& value);
    // While writes are held, SetValue stores without writing the file; releasing them writes
    // what changed at once (one write for a group of values).
    void HoldWrites(bool hold);
    // Reads the file again when another process changed it since (not while writes are held).
    void Refresh();
    // The INI file behind the key ("" when closed).
    QString FileName() const;

private:
    std::unique_ptr<QSettings> settings;
    QString group;
    bool held = false;
};

// The preference operations. They work on keys and key paths that the application object owns
// (its members appKey, prefsKey, appKeyPath, prefsKeyPath) and never close a key. Every
// operation checks that the preferences key is open and otherwise reads 0 or skips the write.
//
// Values, all in the preferences key. Numbers are 32-bit unsigned (a stored text of a whole
// number from -2^31 to 2^32 - 1; anything else is unreadable); texts are UTF-8 and the numbers
// in them are written with "%lf" in the "C" locale (48000 is stored as "48000.000000").
//   KIND, TYPE, ORDER          numbers   defaults 1, 1, 2
//   FS, F1, F2, ATT, RIPPLE    texts     defaults "48000.0", "1000.0", "2000.0", "60", "0.1"
//   TIMESCALE                  text      default "0.1"
//   LogFreqScale               number    default 0
//   FminX1000, FmaxX1000       numbers   f. min / f. max in mHz; FminX1000 default 0
//   dBRounding                 number    default 20
//   FileInPath                 text      default ""
class CPreferences
{
public:
    // groups holds the groups beside the preferences key (the Bessel normalisation).
    CPreferences(SettingsKey& appKey, SettingsKey& prefsKey, const QString& appKeyPath,
        const QString& prefsKeyPath, PreferenceStore& groups);
    virtual ~CPreferences();
    CPreferences(const CPreferences&) = delete;
    CPreferences& operator=(const CPreferences&) = delete;

    // Opens or creates the application key (when its path is not empty), then the preferences
    // key (when its path is not empty). False when either can be neither opened nor created.
    bool OpenKeys();

    // The stored number, or defaultValue, which is then stored. 0 when the key is not open.
    uint32_t ReadDword(const char* name, uint32_t defaultValue);
    void WriteDword(const char* name, uint32_t value);

    // Fills buffer (capacity bytes, at least 1) with the stored text, or with defaultText, which
    // is then stored, and returns PrintableLength of the buffer. The stored text is taken when
    // it fits with its terminator and its printable part holds a character other than a blank
    // (codes 33 to 126). Returns 0 and leaves the buffer untouched when the key is not open.
    int ReadString(char* buffer, size_t capacity, const char* name, const char* defaultText);
    // Stores the whole zero-terminated text.
    void WriteString(const char* text, const char* name);

    // Stores KIND, TYPE and ORDER as numbers, then FS, F1, F2, ATT and RIPPLE as "%lf" texts;
    // and the Bessel normalisation as Normalisation of the group kBesselGroup.
    void SaveFilterSpec(const FilterSpec& spec);
    // Reads the eight design values into spec with their corrections: kind not one of 1, 2, 3
    // (Butterworth, Chebyshev, Cauer), 5 (Chebyshev II) or 6 (Bessel) -> 1,
    // type outside 1..4 -> 1, order outside 1..200 -> 2; fs < 0 -> 48000; fc1 and fc2 below 0
    // -> 0 and above fs / 2 -> fs / 2; |attenuation| at most 120, |ripple| at most 3. A text
    // that does not hold a finite number leaves its field as it was. The Bessel normalisation
    // comes from the group kBesselGroup: a stored value other than 0 (mag), 1 (phase) or 2
    // (delay), or none, gives mag.
    void LoadFilterSpec(FilterSpec& spec);

    // t. max in seconds from TIMESCALE, limited to 0.01 .. 10; a text without a finite number
    // gives 0.1.
    double ReadTimeScale();
    // Stores t. max (seconds) as a "%lf" text.
    void WriteTimeScale(double seconds);

    // 0 for the linear frequency axis, 1 for the logarithmic one (any stored value but 0).
    int ReadLogFreqScale();
    void WriteLogFreqScale(int logScale);

    // f. min in Hz from FminX1000 (default 0).
    double ReadFminX1000();
    // Store f. min / f. max (Hz) times 1000, truncated toward zero and limited to the 32-bit
    // unsigned range (0 .. 4294967295, so up to about 4.29 MHz exactly).
    void WriteFminX1000(double fMin);
    void WriteFmaxX1000(double fMax);

    // The dB axis rounding in tenths of a dB, limited to 10 .. 100 (default 20).
    uint32_t ReadDBRounding();

    // The groups beside the preferences key.
    PreferenceStore& Groups() { return groups; }

    // The folder of the last loaded file into buffer; a folder of up to capacity - 1 bytes is
    // kept (loadFolder holds 259). Returns its PrintableLength, 0 when none is stored.
    int ReadFileInPath(char* buffer, size_t capacity);
    void WriteFileInPath(const char* folder);

private:
    // The preferences key when it is open, else null.
    SettingsKey* Key() const;

    SettingsKey& appKey;
    SettingsKey& prefsKey;
    const QString& appKeyPath;
    const QString& prefsKeyPath;
    PreferenceStore& groups;
};

// A group of named values beside the fourteen of "Preferences", for what came after them (for
// example "Views" or "Files"). The values are texts; numbers are stored as their decimal text.
// Where the group lives is its implementation's business: the settings file for the window
// (SettingsPreferenceGroup), memory for the command-line tool and the tests
// (MemoryPreferenceGroup).
class PreferenceGroup
{
public:
    virtual ~PreferenceGroup() = default;

    // The stored text, or fallback when there is none (or it is not a text).
    virtual QString ReadText(const char* name, const QString& fallback) = 0;
    virtual void WriteText(const char* name, const QString& value) = 0;
    // The stored whole number within low .. high, or fallback when there is none, it is not a
    // whole number or it lies outside.
    int ReadInt(const char* name, int fallback, int low, int high);
    void WriteInt(const char* name, int value);
};

// The groups by name. A group stays valid as long as the store; the same name gives the same
// group.
class PreferenceStore
{
public:
    virtual ~PreferenceStore() = default;
    virtual PreferenceGroup& Group(const char* name) = 0;
};

// A group in the settings file: "Software\Kestrom\Orvane\<name>", the [<name>] section. The
// key is opened on first use and tried again at each use until it opens; while it cannot be
// opened every read gives its fallback and every write is skipped. Every read sees the file as
// it is (another Orvane may have written it); writes reach the file at once, as the
// preferences' do.
class SettingsPreferenceGroup final : public PreferenceGroup
{
public:
    explicit SettingsPreferenceGroup(const char* name);
    ~SettingsPreferenceGroup() override;
    SettingsPreferenceGroup(const SettingsPreferenceGroup&) = delete;
    SettingsPreferenceGroup& operator=(const SettingsPreferenceGroup&) = delete;

    QString ReadText(const char* name, const QString& fallback) override;
    void WriteText(const char* name, const QString& value) override;
    // The group's key path ("Software\Kestrom\Orvane\<name>").
    QString KeyPath() const { return keyPath; }

private:
    SettingsKey* Key();

    QString keyPath;
    SettingsKey key;
};

// A group that lives as long as the object, and nowhere else.
class MemoryPreferenceGroup final : public PreferenceGroup
{
public:
    QString ReadText(const char* name, const QString& fallback) override;
    void WriteText(const char* name, const QString& value) override;

private:
    std::map<std::string, QString> values;
};

// The groups of the settings file, each opened once.
class SettingsPreferenceStore final : public PreferenceStore
{
public:
    PreferenceGroup& Group(const char* name) override;

private:
    std::map<std::string, std::unique_ptr<SettingsPreferenceGroup>> groups;
};

// Groups in memory: what is written is read back until the store goes.
class MemoryPreferenceStore final : public PreferenceStore
{
public:
    PreferenceGroup& Group(const char* name) override;

private:
    std::map<std::string, MemoryPreferenceGroup> groups;
};

// A 32-bit registry number read from a stored value: the whole decimal number of the text,
// from -2^31 to 2^32 - 1, negative values wrapped as the store keeps them. False for any other
// text or type.
bool ParseStoredDword(const QVariant& value, uint32_t* number);

// A number read from a stored text as "%lf" reads it (leading blanks skipped, a point as the
// decimal separator, trailing text ignored). False when it holds no number or the number is
// not finite.
bool ParseStoredDouble(const char* text, double* number);
