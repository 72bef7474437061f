// SPDX-License-Identifier: MIT
// The tolerant report reader: keywords are looked for anywhere in the text without regard to
// case, numbers and words are scanned with the C library's rules, every read stays inside the
// NUL-terminated text.
#include "formats/report_reader.h"

#include "util/cformat.h"
#include "util/util.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Longest word kept of the first word and of the two date words.
constexpr int kWordMax = 16;

struct KeywordCode
{
    const char* word;
    int32_t code;
};

// Searched in this order; the first that occurs anywhere wins.
const KeywordCode kTypeWords[] = { { "Low Pass", kLowPass }, { "Band Pass", kBandPass },
    { "High Pass", kHighPass }, { "Band Stop", kBandStop } };
const KeywordCode kKindWords[] = { { "Butte", kButterworth }, { "Cheby", kChebyshev },
    { "Ellip", kCauer }, { "Cauer", kCauer }, { "Papou", kPapoulis } };
const char* const kMonthPrefixes[]
    = { "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec" };

const char kSectionWord[] = "Biquad section";
constexpr int kSectionWordLength = sizeof kSectionWord - 1;

// First occurrence of word in text without regard to case, or null.
const char* Find(const char* text, const char* word)
{
    const int at = CUtil::FindNoCase(text, word);
    return at < 0 ? nullptr : text + at;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

// Moves p forward by up to count characters, never past the terminating NUL.
const char* Advance(const char* p, int count)
{
    while (count-- > 0 && *p)
        ++p;
    return p;
}

// "%lf": a double after optional blanks; p moves past it.
bool ScanDouble(const char*& p, double& value)
{
    char* end = nullptr;
    const double read = StrtodC(p, &end);
    if (end == p)
        return false;
    value = read;
    p = end;
    return true;
}

// "%d": an optional sign and decimal digits after optional blanks; values beyond the range of
// int are held at its ends.
bool ScanInt(const char*& p, int& value)
{
    const char* q = SkipBlanks(p);
    bool negative = false;
    if (*q == '+' || *q == '-')
        negative = *q++ == '-';
    if (*q < '0' || *q > '9')
        return false;
    long long magnitude = 0;
    for (; *q >= '0' && *q <= '9'; ++q)
        if (magnitude <= INT_MAX)
            magnitude = magnitude * 10 + (*q - '0');
    if (negative)
        value = magnitude > static_cast<long long>(INT_MAX) + 1 ? INT_MIN
                                                                : static_cast<int>(-magnitude);
    else
        value = magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
    p = q;
    return true;
}

// "%16s": a word of at most kWordMax non-blank characters after optional blanks.
bool ScanWord(const char*& p, char (&word)[kWordMax + 1])
{
    const char* q = SkipBlanks(p);
    int length = 0;
    while (*q && !IsBlank(*q) && length < kWordMax)
        word[length++] = *q++;
    word[length] = '\0';
    if (length == 0)
        return false;
    p = q;
    return true;
}

// "%s" of a word that is neither kept nor compared: its length does not matter.
bool SkipWord(const char*& p)
{
    const char* q = SkipBlanks(p);
    if (!*q)
        return false;
    while (*q && !IsBlank(*q))
        ++q;
    p = q;
    return true;
}

// A character of the pattern other than a blank must be the next character of the text.
bool MatchChar(const char*& p, char c)
{
    if (*p != c)
        return false;
    ++p;
    return true;
}

// The day, month word, year, "at" word, hour and minute of the date: "%d %16s %d %16s %d:%d".
bool ReadDate(const char* p)
{
    int day = 0;
    int year = 0;
    int hour = 0;
    int minute = 0;
    char month[kWordMax + 1];
    char at[kWordMax + 1];
    if (!ScanInt(p, day) || !ScanWord(p, month) || !ScanInt(p, year) || !ScanWord(p, at)
        || !ScanInt(p, hour) || !MatchChar(p, ':') || !ScanInt(p, minute))
        return false;
    for (const char* prefix : kMonthPrefixes)
        if (strncmp(month, prefix, 3) == 0)
            return true;
    return false;
}

// The first keyword of a table found in text (table order, not text order).
const KeywordCode* FindKeyword(
    const char* text, const KeywordCode* table, int count, const char*& where)
{
    for (int i = 0; i < count; ++i) {
        where = Find(text, table[i].word);
        if (where)
            return &table[i];
    }
    return nullptr;
}

// " = value" after a skipped word: the "%s = %lf" of the frequency lines. "inf", "nan" and
// values beyond the range of a double are no frequency: they are not stored and end the match.
bool ReadNamedValue(const char*& p, double& value)
{
    if (!SkipWord(p))
        return false;
    p = SkipBlanks(p);
    if (!MatchChar(p, '='))
        return false;
    double read = 0.0;
    if (!ScanDouble(p, read) || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

// The frequencies after the type name: "%s = %lf @ %s = %lf" for one edge and
// "%s = %lf, %s = %lf @ %s = %lf" for two. Values are stored as far as the pattern matched.
void ReadFrequencies(const char* p, bool twoEdges, double& fc1, double& fc2, double& fs)
{
    if (!ReadNamedValue(p, fc1))
        return;
    if (twoEdges && (!MatchChar(p, ',') || !ReadNamedValue(p, fc2)))
        return;
    p = SkipBlanks(p);
    if (!MatchChar(p, '@'))
        return;
    ReadNamedValue(p, fs);
}

// The number after the first blank that follows a keyword ("ripple 1 dB"); 0 when there is
// no keyword or no readable finite number.
double ValueAfterKeyword(const char* text, const char* keyword)
{
    const char* p = Find(text, keyword);
    if (!p)
        return 0.0;
    while (*p && !IsBlank(*p))
        ++p;
    double value = 0.0;
    if (!*p || !ScanDouble(p, value) || !std::isfinite(value))
        return 0.0;
    return value;
}

// A coefficient "name = value" or "name=value" of the text from 'from' up to 'end': the first
// occurrence of either spelling whose value can be read.
bool ReadCoefficient(const char* from, const char* end, const char* name, double& value)
{
    const char spaced[] = { name[0], name[1], ' ', '=', '\0' };
    const char joined[] = { name[0], name[1], '=', '\0' };
    for (const char* form : { spaced, joined }) {
        const char* at = Find(from, form);
        if (!at || at >= end)
            continue;
        const char* p = at + strlen(form);
        if (ScanDouble(p, value))
            return true;
    }
    return false;
}

double ReadSamplingFrequency(const char* text)
{
    const char* p = Find(text, "fs =");
    if (p)
        p += 4;
    else if ((p = Find(text, "fs=")))
        p += 3;
    double fs = 0.0;
    if (!p || !ScanDouble(p, fs))
        return 0.0;
    return fs > 0.0 && fs < 1e10 ? fs : 0.0;
}

} // namespace

int ReadReportHeader(const char* text, FilterSpec& spec)
{
    spec = FilterSpec {};
    if (!text)
        return 0;

    const char* p = text;
    char first[kWordMax + 1];
    if (!ScanWord(p, first) || strncmp(first, "Orvane", 6) != 0)
        return 0;

    const char* colon = strchr(text, ':');
    if (!colon || !ReadDate(Advance(colon, 2)))
        return 0;

    const char* typeAt = nullptr;
    const KeywordCode* type = FindKeyword(colon, kTypeWords, 4, typeAt);
    if (!type)
        return 0;
    double fc1 = -1.0;
    double fc2 = -1.0;
    double fs = -1.0;
    const bool twoEdges = IsBandType(type->code);
    ReadFrequencies(
        Advance(typeAt, static_cast<int>(strlen(type->word)) + 2), twoEdges, fc1, fc2, fs);
    if (fc1 < 0.0 || (twoEdges && fc2 < 0.0))
        return 0;

    const char* kindAt = nullptr;
    const KeywordCode* kind = FindKeyword(colon, kKindWords, 5, kindAt);
    if (!kind)
        return 0;
    const char* orderAt = Find(kindAt, "Order");
    if (!orderAt)
        return 0;
    const char* q = orderAt + 5;
    int order = 0;
    if (!ScanInt(q, order) || order <= 0)
        return 0;

    spec.kind = static_cast<FilterKind>(kind->code);
    spec.type = static_cast<FilterType>(type->code);
    spec.order = order;
    spec.coefCapacity = kMaxRoots;
    spec.ripple = ValueAfterKeyword(orderAt, "rip");
    spec.fs = fs;
    spec.fc1 = fc1;
    spec.fc2 = fc2;
    spec.attenuation = ValueAfterKeyword(orderAt, "att");
    return 1;
}

int ReadBiquadSections(const char* text, FilterDesign& design, double& fs)
{
    design = FilterDesign {};
    fs = 0.0;
    if (!text)
        return 0;
    fs = ReadSamplingFrequency(text);

    static const char* const kNames[] = { "a0", "a1", "a2", "b0", "b1", "b2" };
    BIQUAD sections[kMaxSections];
    int count = 0;
    const char* position = text;
    while (count < kMaxSections) {
        const char* header = Find(position, kSectionWord);
        if (!header)
            break;
        const char* body = header + kSectionWordLength;
        const char* p = body;
        int number = 0;
        if (!ScanInt(p, number) || number == 0)
            break;
        // A block ends where the next one begins: its coefficients are never taken from the
        // polynomial rows before it nor from the block after it.
        const char* next = Find(body, kSectionWord);
        const char* end = next ? next : body + strlen(body);

        double c[6];
        bool complete = true;
        for (int k = 0; k < 6 && complete; ++k) {
            complete = ReadCoefficient(body, end, kNames[k], c[k]);
            if (complete && k == 0 && c[0] != 1.0)
                return -1;
            // "nan", "inf" or a value beyond the range of double (1e400) is no coefficient of
            // a filter: a cascade with it has no response and its C code does not compile.
            if (complete && !std::isfinite(c[k]))
                return -1;
        }
        if (!complete)
            break;
        sections[count++] = { c[1], c[2], c[3], c[4], c[5] };
        position = end;
    }
    if (count == 0)
        return 0;
    design.nbSections = count;
    for (int i = 0; i < count; ++i)
        design.biquads[i] = sections[i];
    return count;
}

FilterTextKind RecogniseFilterText(
    const char* text, FilterSpec& spec, FilterDesign& design, double& fs)
{
    design = FilterDesign {};
    fs = 0.0;
    if (ReadReportHeader(text, spec) && spec.fs > 0.0 && spec.order >= 0 && spec.coefCapacity > 0)
        return FilterTextKind::kDesign;
    if (ReadBiquadSections(text, design, fs) >= 1)
        return FilterTextKind::kSections;
    return FilterTextKind::kNone;
}
