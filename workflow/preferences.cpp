// SPDX-License-Identifier: MIT
// The preferences on a QSettings INI file per user: key paths mapped to file and group, values
// read with their defaults written back at once, and the corrections of the design values.
#include "workflow/preferences.h"

#include "formats/report_reader.h"
#include "util/cformat.h"
#include "util/util.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// A text of the system (8-bit, normally UTF-8) as a settings text. Bytes that are not UTF-8
// are taken one character per byte, so that no byte is dropped.
QString SettingText(const char* text)
{
    const QByteArray bytes(text);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder.decode(bytes);
    return decoder.hasError() ? QString::fromLatin1(bytes) : decoded;
}

// A stored text is taken only when its printable part shows something other than blanks.
bool HasVisibleCharacter(const char* text)
{
    const int n = CUtil::PrintableLength(text);
    for (int i = 0; i < n; ++i)
        if (text[i] >= 33 && text[i] <= 126)
            return true;
    return false;
}

// Copies text into buffer, cut to capacity - 1 bytes, always terminated.
void CopyTerminated(char* buffer, size_t capacity, const char* text, size_t length)
{
    const size_t n = std::min(length, capacity - 1);
    memcpy(buffer, text, n);
    buffer[n] = '\0';
}

// Hz times 1000 truncated toward zero, limited to what a 32-bit unsigned number holds.
uint32_t MilliHertz(double hz)
{
    const double value = hz * 1000.0;
    if (!(value > 0))
        return 0;
    if (value >= 4294967295.0)
        return UINT32_MAX;
    return static_cast<uint32_t>(value);
}

} // namespace

QString SettingsFileOfKey(const QString& keyPath, QString* group)
{
    const QStringList parts = keyPath.split(u'\\', Qt::SkipEmptyParts);
    if (parts.size() < 3 || parts[0].compare(u"Software", Qt::CaseInsensitive) != 0)
        return QString();
    for (const QString& part : parts)
        if (part.contains(u'/') || part == u"." || part == u"..")
            return QString();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return QString();
    if (group)
        *group = parts.mid(3).join(u'/');
    return config + u'/' + parts[1] + u'/' + parts[2] + QStringLiteral(".ini");
}

SettingsKey::SettingsKey() = default;
SettingsKey::~SettingsKey() = default;

bool SettingsKey::OpenOrCreate(const QString& keyPath)
{
    Close();
    QString keyGroup;
    const QString file = SettingsFileOfKey(keyPath, &keyGroup);
    if (file.isEmpty())
        return false;
    auto store = std::make_unique<QSettings>(file, QSettings::IniFormat);
    store->setAtomicSyncRequired(true);
    // isWritable creates the missing folders and tries a new file beside the settings file.
    if (!store->isWritable())
        return false;
    if (!QFileInfo::exists(file)) {
        QFile created(file);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !QFileInfo::exists(file))
            return false;
    }
    settings = std::move(store);
    group = keyGroup;
    return true;
}

void SettingsKey::Close()
{
    settings.reset();
    group.clear();
}

QVariant SettingsKey::Value(const char* name) const
{
    if (!settings)
        return QVariant();
    const QString key = QString::fromLatin1(name);
    return settings->value(group.isEmpty() ? key : group + u'/' + key);
}

void SettingsKey::SetValue(const char* name, const QVariant& value)
{
    if (!settings)
        return;
    const QString key = QString::fromLatin1(name);
    const QString path = group.isEmpty() ? key : group + u'/' + key;
    // The file is read again when another process changed it; a text that is already stored
    // is not written again (every write replaces the whole file and waits for the disk).
    if (!held)
        settings->sync();
    const QVariant stored = settings->value(path);
    // The file gives texts; what this process stored is kept with its own type.
    const bool same = stored.typeId() == value.typeId() ? stored == value
                                                        : stored.typeId() == QMetaType::QString
            && value.canConvert<QString>() && stored.toString() == value.toString();
    if (same)
        return;
    settings->setValue(path, value);
    if (!held)
        settings->sync();
}

void SettingsKey::HoldWrites(bool hold)
{
    held = hold;
    // Holding starts from the file as it is now; releasing writes what changed.
    if (settings)
        settings->sync();
}

void SettingsKey::Refresh()
{
    if (settings && !held)
        settings->sync();
}

QString SettingsKey::FileName() const
{
    return settings ? settings->fileName() : QString();
}

bool ParseStoredDword(const QVariant& value, uint32_t* number)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        break;
    default:
        return false;
    }
    const QByteArray text = value.toString().trimmed().toLatin1();
    const char* begin = text.constData();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    long long parsed = 0;
    const auto [stop, error] = std::from_chars(begin, end, parsed);
    if (error != std::errc() || stop != end || parsed < INT32_MIN || parsed > UINT32_MAX)
        return false;
    // A negative number is kept as its 32-bit two's complement, as the store holds it.
    *number = static_cast<uint32_t>(parsed);
    return true;
}

bool ParseStoredDouble(const char* text, double* number)
{
    if (text == nullptr)
        return false;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    char* end = nullptr;
    const double value = StrtodC(text, &end);
    if (end == text || !std::isfinite(value))
        return false;
    *number = value;
    return true;
}

CPreferences::CPreferences(SettingsKey& appKey, SettingsKey& prefsKey, const QString& appKeyPath,
    const QString& prefsKeyPath, PreferenceStore& groups)
    : appKey(appKey)
    , prefsKey(prefsKey)
    , appKeyPath(appKeyPath)
    , prefsKeyPath(prefsKeyPath)
    , groups(groups)
{ }

CPreferences::~CPreferences() = default;

SettingsKey* CPreferences::Key() const
{
    return prefsKey.IsOpen() ? &prefsKey : nullptr;
}

bool CPreferences::OpenKeys()
{
    if (!appKeyPath.isEmpty() && !appKey.OpenOrCreate(appKeyPath))
        return false;
    if (prefsKeyPath.isEmpty())
        return true;
    return prefsKey.OpenOrCreate(prefsKeyPath);
}

uint32_t CPreferences::ReadDword(const char* name, uint32_t defaultValue)
{
    SettingsKey* key = Key();
    if (!key)
        return 0;
    uint32_t number = 0;
    if (ParseStoredDword(key->Value(name), &number))
        return number;
    key->SetValue(name, QVariant::fromValue(defaultValue));
    return defaultValue;
}

void CPreferences::WriteDword(const char* name, uint32_t value)
{
    if (SettingsKey* key = Key())
        key->SetValue(name, QVariant::fromValue(value));
}

int CPreferences::ReadString(
    char* buffer, size_t capacity, const char* name, const char* defaultText)
{
    SettingsKey* key = Key();
    if (!key || buffer == nullptr || capacity == 0)
        return 0;
    const QVariant value = key->Value(name);
    if (value.typeId() == QMetaType::QString) {
        const QByteArray stored = value.toString().toUtf8();
        if (static_cast<size_t>(stored.size()) < capacity
            && HasVisibleCharacter(stored.constData())) {
            CopyTerminated(
                buffer, capacity, stored.constData(), static_cast<size_t>(stored.size()));
            return CUtil::PrintableLength(buffer);
        }
    }
    const char* fallback = defaultText ? defaultText : "";
    CopyTerminated(buffer, capacity, fallback, strlen(fallback));
    WriteString(fallback, name);
    return CUtil::PrintableLength(buffer);
}

void CPreferences::WriteString(const char* text, const char* name)
{
    SettingsKey* key = Key();
    if (key && text)
        key->SetValue(name, SettingText(text));
}

void CPreferences::SaveFilterSpec(const FilterSpec& spec)
{
    // The eight values in one write of the file.
    SettingsKey* key = Key();
    if (key)
        key->HoldWrites(true);
    WriteDword("KIND", static_cast<uint32_t>(spec.kind));
    WriteDword("TYPE", static_cast<uint32_t>(spec.type));
    WriteDword("ORDER", static_cast<uint32_t>(spec.order));
    WriteString(FormatC("%lf", spec.fs).c_str(), "FS");
    WriteString(FormatC("%lf", spec.fc1).c_str(), "F1");
    WriteString(FormatC("%lf", spec.fc2).c_str(), "F2");
    WriteString(FormatC("%lf", spec.attenuation).c_str(), "ATT");
    WriteString(FormatC("%lf", spec.ripple).c_str(), "RIPPLE");
    if (key) {
        key->HoldWrites(false);
        groups.Group(kBesselGroup).WriteInt(kBesselNormValue, spec.besselNorm);
    }
}

namespace {

// Reads a number text into field; a text without a finite number leaves the field as it was.
void ReadNumberText(CPreferences& prefs, const char* name, const char* defaultText, double& field)
{
    char text[kPrefTextCapacity];
    double value = 0;
    if (prefs.ReadString(text, sizeof text, name, defaultText) > 0
        && ParseStoredDouble(text, &value))
        field = value;
}

// A signed 32-bit setting outside low..high becomes fallback.
int32_t SignedInRange(uint32_t stored, int32_t low, int32_t high, int32_t fallback)
{
    const auto value = static_cast<int32_t>(stored);
    return (value < low || value > high) ? fallback : value;
}

} // namespace

void CPreferences::LoadFilterSpec(FilterSpec& spec)
{
    spec.kind = static_cast<FilterKind>(SignedInRange(ReadDword("KIND", 1), 1, kBessel, 1));
    if (!IsDesignKind(spec.kind))
        spec.kind = kButterworth;
    spec.type = static_cast<FilterType>(SignedInRange(ReadDword("TYPE", 1), 1, 4, 1));
    // 200, not 16: the panel limits the order when it shows it.
    spec.order = SignedInRange(ReadDword("ORDER", 2), 1, 200, 2);

    ReadNumberText(*this, "FS", "48000.0", spec.fs);
    if (spec.fs < 0)
        spec.fs = 48000;
    // The corners are held to the half of a sampling frequency that a filter may have only: one
    // that is replaced later (0, unreadable, 1e10 Hz and above; UsableStoredRequest) does not
    // pull the stored corners to 0 or leave them beyond the replacement's half.
    const bool usableFs = IsUsableSamplingFrequency(spec.fs);
    ReadNumberText(*this, "F1", "1000.0", spec.fc1);
    if (spec.fc1 < 0)
        spec.fc1 = 0;
    if (usableFs && spec.fs / 2 < spec.fc1)
        spec.fc1 = spec.fs / 2;
    ReadNumberText(*this, "F2", "2000.0", spec.fc2);
    if (spec.fc2 < 0)
        spec.fc2 = 0;
    if (usableFs && spec.fs / 2 < spec.fc2)
        spec.fc2 = spec.fs / 2;
    ReadNumberText(*this, "ATT", "60", spec.attenuation);
    spec.attenuation = std::min(std::fabs(spec.attenuation), 120.0);
    ReadNumberText(*this, "RIPPLE", "0.1", spec.ripple);
    spec.ripple = std::min(std::fabs(spec.ripple), 3.0);
    spec.besselNorm = kBesselMag;
    if (Key())
        spec.besselNorm = static_cast<BesselNorm>(
            groups.Group(kBesselGroup)
                .ReadInt(kBesselNormValue, kBesselMag, kBesselMag, kBesselDelay));
}

double CPreferences::ReadTimeScale()
{
    double seconds = 0.1;
    ReadNumberText(*this, "TIMESCALE", "0.1", seconds);
    return std::clamp(seconds, 0.01, 10.0);
}

void CPreferences::WriteTimeScale(double seconds)
{
    WriteString(FormatC("%lf", seconds).c_str(), "TIMESCALE");
}

int CPreferences::ReadLogFreqScale()
{
    return ReadDword("LogFreqScale", 0) != 0 ? 1 : 0;
}

void CPreferences::WriteLogFreqScale(int logScale)
{
    WriteDword("LogFreqScale", static_cast<uint32_t>(logScale));
}

double CPreferences::ReadFminX1000()
{
    return ReadDword("FminX1000", 0) / 1000.0;
}

void CPreferences::WriteFminX1000(double fMin)
{
    WriteDword("FminX1000", MilliHertz(fMin));
}

void CPreferences::WriteFmaxX1000(double fMax)
{
    WriteDword("FmaxX1000", MilliHertz(fMax));
}

uint32_t CPreferences::ReadDBRounding()
{
    return std::clamp(ReadDword("dBRounding", 20), uint32_t { 10 }, uint32_t { 100 });
}

int CPreferences::ReadFileInPath(char* buffer, size_t capacity)
{
    return ReadString(buffer, capacity, "FileInPath", "");
}

void CPreferences::WriteFileInPath(const char* folder)
{
    WriteString(folder, "FileInPath");
}

int PreferenceGroup::ReadInt(const char* name, int fallback, int low, int high)
{
    bool ok = false;
    const qlonglong value = ReadText(name, QString()).trimmed().toLongLong(&ok);
    return ok && value >= low && value <= high ? static_cast<int>(value) : fallback;
}

void PreferenceGroup::WriteInt(const char* name, int value)
{
    WriteText(name, QString::number(value));
}

SettingsPreferenceGroup::SettingsPreferenceGroup(const char* name)
    : keyPath(QString::fromLatin1(kAppKeyPath) + QStringLiteral("\\") + QString::fromLatin1(name))
{ }

SettingsPreferenceGroup::~SettingsPreferenceGroup() = default;

SettingsKey* SettingsPreferenceGroup::Key()
{
    if (!key.IsOpen() && !key.OpenOrCreate(keyPath))
        return nullptr;
    return &key;
}

QString SettingsPreferenceGroup::ReadText(const char* name, const QString& fallback)
{
    SettingsKey* k = Key();
    if (k)
        k->Refresh();
    const QVariant value = k ? k->Value(name) : QVariant();
    // A file read from disk gives texts; a value another QSettings of this process set keeps its
    // own type (QSettings shares its file cache within a process), so numbers are taken as text.
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    const bool number = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
        || value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::ULongLong
        || value.typeId() == QMetaType::Double;
    return number ? value.toString() : fallback;
}

void SettingsPreferenceGroup::WriteText(const char* name, const QString& value)
{
    if (SettingsKey* k = Key())
        k->SetValue(name, value);
}

QString MemoryPreferenceGroup::ReadText(const char* name, const QString& fallback)
{
    const auto found = values.find(name);
    return found == values.end() ? fallback : found->second;
}

void MemoryPreferenceGroup::WriteText(const char* name, const QString& value)
{
    values[name] = value;
}

PreferenceGroup& SettingsPreferenceStore::Group(const char* name)
{
    std::unique_ptr<SettingsPreferenceGroup>& group = groups[name];
    if (!group)
        group = std::make_unique<SettingsPreferenceGroup>(name);
    return *group;
}

PreferenceGroup& MemoryPreferenceStore::Group(const char* name)
{
    return groups[name];
}
