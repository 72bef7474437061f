// SPDX-License-Identifier: MIT
// The tolerant report reader: keywords are looked for anywhere in the text without regard to
// case, numbers and words are scanned with the C library's rules, every read stays inside the
// NUL-terminated text.
#include "formats/report_reader.h"

#include "engine/validate.h"
#include "util/cformat.h"
#include "util/util.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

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
// The second kind of Chebyshev is named before the first, whose prefix it contains; no report of
// the first kind holds its name.
const KeywordCode kKindWords[] = { { "Butte", kButterworth }, { "Chebychev II", kChebyshev2 },
    { "Chebyshev II", kChebyshev2 }, { "Cheby", kChebyshev }, { "Ellip", kCauer },
    { "Cauer", kCauer }, { "Papou", kPapoulis }, { "Bessel", kBessel } };
constexpr int kKindWordCount = sizeof kKindWords / sizeof kKindWords[0];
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

// The first word (at most kWordMax characters) begins with the product word, case included.
bool BeginsWithProductWord(const char* text)
{
    char first[kWordMax + 1];
    return ScanWord(text, first) && strncmp(first, "Orvane", 6) == 0;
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

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameWordNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (LowerAscii(*a) != LowerAscii(*b))
            return false;
    return *a == *b;
}

// The word after "normalisation" (or "normalization"), from text on: "mag", "phase" or "delay"
// without regard to case. No such keyword means the default, kBesselMag; a word that names no
// normalisation fails, so that a report is never designed again with a corner it did not mean.
bool ReadBesselNorm(const char* text, BesselNorm& norm)
{
    norm = kBesselMag;
    const char* p = Find(text, "normali");
    if (!p)
        return true;
    while (*p && !IsBlank(*p))
        ++p;
    char word[kWordMax + 1];
    if (!ScanWord(p, word))
        return false;
    for (BesselNorm candidate : { kBesselMag, kBesselPhase, kBesselDelay })
        if (SameWordNoCase(word, BesselNormName(candidate))) {
            norm = candidate;
            return true;
        }
    return false;
}

// First occurrence of word in [from, end) without regard to case, or null: a block's
// coefficients are looked for inside the block only.
const char* FindIn(const char* from, const char* end, const char* word)
{
    const size_t length = strlen(word);
    for (const char* p = from; p < end && static_cast<size_t>(end - p) >= length; ++p) {
        size_t k = 0;
        while (k < length && LowerAscii(p[k]) == LowerAscii(word[k]))
            ++k;
        if (k == length)
            return p;
    }
    return nullptr;
}

// The characters of a number as the text writes them (at most 40 of them), for the reasons.
std::string Written(const char* begin, const char* end)
{
    begin = SkipBlanks(begin);
    const size_t length = std::min<size_t>(end > begin ? end - begin : 0, 40);
    return std::string(begin, length);
}

// A coefficient "name = value" or "name=value" of the block [from, end): the first occurrence
// of either spelling whose value can be read. written receives the value as the text has it.
bool ReadCoefficient(
    const char* from, const char* end, const char* name, double& value, std::string& written)
{
    const char spaced[] = { name[0], name[1], ' ', '=', '\0' };
    const char joined[] = { name[0], name[1], '=', '\0' };
    for (const char* form : { spaced, joined }) {
        const char* at = FindIn(from, end, form);
        if (!at)
            continue;
        const char* p = at + strlen(form);
        const char* begin = p;
        if (ScanDouble(p, value)) {
            written = Written(begin, p);
            return true;
        }
    }
    return false;
}

// The sampling frequency of an "fs =" (or, when none occurs, "fs=") line: 0 when there is
// none or its value cannot be read. A value that was read but lies outside the usable range
// gives false with the reason.
bool ReadSamplingFrequency(const char* text, double& fs, std::string& reason)
{
    fs = 0.0;
    const char* p = Find(text, "fs =");
    if (p)
        p += 4;
    else if ((p = Find(text, "fs=")))
        p += 3;
    const char* begin = p;
    double read = 0.0;
    if (!p || !ScanDouble(p, read))
        return true;
    if (IsUsableSamplingFrequency(read)) {
        fs = read;
        return true;
    }
    reason = "fs = " + Written(begin, p)
        + " is no sampling frequency: it must lie above 0 Hz and below 1e10 Hz";
    return false;
}

// "Biquad section 3", and the block's place in the text when its number differs from it.
std::string SectionName(int number, int place)
{
    std::string name = FormatC("Biquad section %d", number);
    if (number != place)
        name += FormatC(" (block %d of the text)", place);
    return name;
}

int RefuseSections(std::string* reason, std::string why)
{
    if (reason)
        *reason = std::move(why);
    return -1;
}

} // namespace

bool IsUsableSamplingFrequency(double fs)
{
    return fs > 0.0 && fs < kWritableSamplingFrequency;
}

int ReadReportHeader(const char* text, FilterSpec& spec, std::string* reason)
{
    spec = FilterSpec {};
    auto fail = [reason](const char* why) {
        if (reason)
            *reason = why;
        return 0;
    };
    if (reason)
        reason->clear();
    if (!text)
        return fail("the text is empty");

    if (!BeginsWithProductWord(text))
        return fail("the text does not begin with \"Orvane\"");

    const char* colon = strchr(text, ':');
    if (!colon)
        return fail("the header has no \":\" before its date");
    if (!ReadDate(Advance(colon, 2)))
        return fail("the header's date (day, month, year, \"at\", hour:minute) cannot be read");

    const char* typeAt = nullptr;
    const KeywordCode* type = FindKeyword(colon, kTypeWords, 4, typeAt);
    if (!type)
        return fail("the header names no type (Low Pass, Band Pass, High Pass or Band Stop)");
    double fc1 = -1.0;
    double fc2 = -1.0;
    double fs = -1.0;
    const bool twoEdges = IsBandType(type->code);
    ReadFrequencies(
        Advance(typeAt, static_cast<int>(strlen(type->word)) + 2), twoEdges, fc1, fc2, fs);
    if (fc1 < 0.0 || (twoEdges && fc2 < 0.0))
        return fail(twoEdges ? "the header's band edges (fc1 = number, fc2 = number) cannot be read"
                             : "the header's corner frequency (fc = number) cannot be read");

    const char* kindAt = nullptr;
    const KeywordCode* kind = FindKeyword(colon, kKindWords, kKindWordCount, kindAt);
    if (!kind)
        return fail("the header names no kind (Butterworth, Chebyshev or Cauer)");
    const char* orderAt = Find(kindAt, "Order");
    if (!orderAt)
        return fail("the header has no \"Order\" after its kind");
    const char* q = orderAt + 5;
    int order = 0;
    if (!ScanInt(q, order) || order <= 0)
        return fail("the header's order is not a whole number above 0");

    spec.kind = static_cast<FilterKind>(kind->code);
    spec.type = static_cast<FilterType>(type->code);
    spec.order = order;
    spec.coefCapacity = kMaxRoots;
    spec.ripple = ValueAfterKeyword(orderAt, "rip");
    spec.fs = fs;
    spec.fc1 = fc1;
    spec.fc2 = fc2;
    spec.attenuation = ValueAfterKeyword(orderAt, "att");
    if (spec.kind == kBessel && !ReadBesselNorm(orderAt, spec.besselNorm)) {
        spec = FilterSpec {};
        return fail("the Bessel normalisation is not one of mag, phase, delay");
    }
    return 1;
}

int ReadBiquadSections(const char* text, FilterDesign& design, double& fs, std::string* reason)
{
    design = FilterDesign {};
    fs = 0.0;
    if (reason)
        reason->clear();
    if (!text)
        return 0;
    std::string why;
    if (!ReadSamplingFrequency(text, fs, why))
        return RefuseSections(reason, std::move(why));

    static const char* const kNames[] = { "a0", "a1", "a2", "b0", "b1", "b2" };
    BIQUAD sections[kMaxSections];
    int count = 0;
    const char* position = text;
    // Every block is read, also beyond the cascade's limit: a longer text is refused with its
    // count rather than cut short.
    for (;;) {
        const char* header = Find(position, kSectionWord);
        if (!header)
            break;
        const char* body = header + kSectionWordLength;
        const char* p = body;
        int number = 0;
        // "Biquad section" followed by a word (the report's "each Biquad section uses") ends the
        // sections.
        if (!ScanInt(p, number))
            break;
        const int place = count + 1;
        if (number == 0)
            return RefuseSections(
                reason, SectionName(number, place) + ": sections are numbered from 1, not 0");
        // A block ends where the next one begins: its coefficients are never taken from the
        // polynomial rows before it nor from the block after it.
        const char* next = Find(body, kSectionWord);
        const char* end = next ? next : body + strlen(body);

        double c[6];
        for (int k = 0; k < 6; ++k) {
            std::string written;
            if (!ReadCoefficient(body, end, kNames[k], c[k], written))
                return RefuseSections(reason,
                    SectionName(number, place) + ": no value for " + kNames[k] + " (expected \""
                        + kNames[k] + " = number\")");
            // "nan", "inf" or a value beyond the range of double (1e400) is no coefficient of
            // a filter: a cascade with it has no response and its C code does not compile.
            if (!std::isfinite(c[k]))
                return RefuseSections(reason,
                    SectionName(number, place) + ": " + kNames[k] + " = " + written
                        + " is not a finite number");
            if (k == 0 && c[0] != 1.0)
                return RefuseSections(reason,
                    SectionName(number, place) + ": a0 = " + written + ", expected exactly 1");
        }
        if (count < kMaxSections)
            sections[count] = { c[1], c[2], c[3], c[4], c[5] };
        ++count;
        position = end;
    }
    if (count > kMaxSections)
        return RefuseSections(reason,
            FormatC(
                "the text holds %d biquad sections; a filter has at most %d", count, kMaxSections));
    if (count == 0) {
        if (reason)
            *reason = "no \"Biquad section\" block was found";
        return 0;
    }
    design.nbSections = count;
    for (int i = 0; i < count; ++i)
        design.biquads[i] = sections[i];
    return count;
}

FilterTextKind RecogniseFilterText(
    const char* text, FilterSpec& spec, FilterDesign& design, double& fs, std::string* reason)
{
    design = FilterDesign {};
    fs = 0.0;
    if (reason)
        reason->clear();
    std::string headerReason;
    const bool header = ReadReportHeader(text, spec, &headerReason) != 0;
    // A header's sampling frequency must be usable as a text's "fs =" must: a design at 1e300 Hz
    // is no design of this text.
    if (header && IsUsableSamplingFrequency(spec.fs) && spec.order >= 0 && spec.coefCapacity > 0)
        return FilterTextKind::kDesign;
    std::string sectionsReason;
    const int sections = ReadBiquadSections(text, design, fs, &sectionsReason);
    if (sections >= 1)
        return FilterTextKind::kSections;
    if (reason) {
        // A text that begins as a design report but has neither a whole header nor sections
        // is told what its header lacks; a refused section or frequency is named before that.
        if (!text || !*text)
            *reason = "the text is empty";
        else if (sections < 0 || !BeginsWithProductWord(text))
            *reason = sectionsReason;
        else if (header)
            *reason = "the header's sampling frequency (fs = number) is not above 0 Hz and below "
                      "1e10 Hz";
        else
            *reason = headerReason;
    }
    return FilterTextKind::kNone;
}

std::string NotTextReason(const char* bytes, size_t length)
{
    if (length == 0)
        return "the File is empty";
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const bool control
            = c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v';
        if (control || c == 0x7f)
            return FormatC("the File is not text: byte %zu is 0x%02X", i, c);
    }
    return std::string();
}

std::string NotAFilterMessage(const std::string& reason)
{
    std::string message = "Not a valid Orvane filter File";
    if (!reason.empty())
        message += "\n" + reason;
    return message;
}
