// SPDX-License-Identifier: MIT
// Number and path utilities: leading-digit arithmetic on the seven-digit scientific text,
// field scanning, case-insensitive search, executable and directory paths, axis labels.
#include "util/util.h"

#include "util/cformat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Leading digit and decimal exponent of |x| rounded to seven significant digits, read from its
// "%.6e" text (only digits and 'e' are read, so the locale's decimal point does not matter).
struct LeadingDigit
{
    int digit; // 0 only for zero
    int exponent;
};

bool ScientificDigits(double x, LeadingDigit* out)
{
    if (!std::isfinite(x))
        return false;
    char text[32];
    snprintf(text, sizeof text, "%.6e", std::fabs(x));
    const char* e = strchr(text, 'e');
    out->digit = text[0] - '0';
    out->exponent = e ? atoi(e + 1) : 0;
    return true;
}

// The double nearest to digit * 10^exponent, with the sign of negative.
double FromDigit(int digit, int exponent, bool negative)
{
    const std::string text = FormatC("%de%d", digit, exponent);
    const double value = StrtodC(text.c_str(), nullptr);
    return negative ? -value : value;
}

int LowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Length of an exponent ("e", optional sign, digits) starting at text[0], within limit
// characters; 0 when text does not start with one.
size_t ExponentLength(const char* text, size_t limit)
{
    if (limit < 2 || (text[0] != 'e' && text[0] != 'E'))
        return 0;
    size_t i = 1;
    if (text[i] == '+' || text[i] == '-')
        ++i;
    const size_t firstDigit = i;
    while (i < limit && IsDigit(text[i]))
        ++i;
    return i > firstDigit ? i : 0;
}

// Drops the plus sign and the leading zeros of the exponent of a "%g" text (1.5e+005 ->
// 1.5e5, 2e-005 -> 2e-5). The exponent sign is the last '+' or '-' after the first character.
void ShortenExponent(std::string& text)
{
    const size_t sign = text.find_last_of("+-");
    if (sign == std::string::npos || sign == 0)
        return;
    size_t zeros = 0;
    while (sign + 1 + zeros + 1 < text.size() && text[sign + 1 + zeros] == '0')
        ++zeros;
    text.erase(sign + 1, zeros);
    if (text[sign] == '+')
        text.erase(sign, 1);
}

} // namespace

int CUtil::ModuleDirectory(char* buffer, size_t capacity)
{
    char path[PATH_MAX + 1];
    const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
    if (length <= 0 || buffer == nullptr || capacity == 0)
        return 0;
    path[length] = '\0';
    char* slash = strrchr(path, '/');
    if (slash)
        *slash = '\0';
    else
        path[0] = '\0';
    size_t copy = strlen(path);
    const size_t room
        = capacity - 1 < size_t { kModuleDirMax } ? capacity - 1 : size_t { kModuleDirMax };
    if (copy > room)
        copy = room;
    memcpy(buffer, path, copy);
    buffer[copy] = '\0';
    return static_cast<int>(length);
}

std::string CUtil::DirectoryOf(const char* path)
{
    if (path == nullptr)
        return std::string();
    const std::string head(path, strnlen(path, kDirectoryOfMax));
    size_t cut = head.rfind('\\');
    if (cut == std::string::npos)
        cut = head.rfind('/');
    if (cut == std::string::npos)
        return std::string();
    return head.substr(0, cut);
}

bool CUtil::FileExists(const char* name)
{
    if (name == nullptr || *name == '\0')
        return false;
    const int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    const bool isFile = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    close(fd);
    return isFile;
}

int CUtil::PrintableLength(const char* text)
{
    if (text == nullptr)
        return 0;
    int n = 0;
    while (n < kMaxPrintableLength) {
        const signed char c = static_cast<signed char>(text[n]);
        if (c < 32 || c == 127)
            break;
        ++n;
    }
    return n;
}

double CUtil::ScanNumber(const char* text)
{
    const size_t n = static_cast<size_t>(PrintableLength(text));
    size_t i = 0;
    while (i < n && !IsDigit(text[i]) && text[i] != '-' && text[i] != '.' && text[i] != ',')
        ++i;
    if (i == n)
        return 0;
    std::string copy;
    bool sawDigit = false;
    for (; i < n; ++i) {
        const char c = text[i] == ',' ? '.' : text[i];
        if (IsDigit(c) || c == '.' || c == '-') {
            sawDigit = sawDigit || IsDigit(c);
            copy += c;
            continue;
        }
        // An exponent counts only right after the digits of the mantissa ("1e3", "2.e-5").
        const char before = copy.empty() ? '\0' : copy.back();
        if (sawDigit && (IsDigit(before) || before == '.')) {
            const size_t exponent = ExponentLength(text + i, n - i);
            copy.append(text + i, exponent);
        }
        break;
    }
    char* end = nullptr;
    const double value = StrtodC(copy.c_str(), &end);
    if (end == copy.c_str() || !std::isfinite(value))
        return 0;
    return value;
}

int CUtil::FindNoCase(const char* text, const char* word)
{
    if (text == nullptr || word == nullptr)
        return -1;
    for (size_t start = 0;; ++start) {
        size_t k = 0;
        while (word[k] != '\0' && text[start + k] != '\0'
            && LowerAscii(static_cast<unsigned char>(text[start + k]))
                == LowerAscii(static_cast<unsigned char>(word[k])))
            ++k;
        if (word[k] == '\0')
            return static_cast<int>(start);
        if (text[start] == '\0')
            return -1;
    }
}

double CUtil::RoundTo3Digits(double x)
{
    if (!std::isfinite(x))
        return x;
    const double magnitude = std::fabs(x);
    if (magnitude < 0.01)
        return 0;
    double c = 0.1;
    if (c * magnitude < 100)
        do
            c *= 10;
        while (c * magnitude < 100);
    // trunc is the integer part of any double, so no integer type can overflow here.
    const double k = std::trunc(c * magnitude + 0.5);
    return (x < 0 ? -k : k) / c;
}

double CUtil::NextStep125(double x)
{
    if (std::fabs(x) <= 1)
        return x < 0 ? -1.0 : 1.0;
    LeadingDigit lead;
    if (!ScientificDigits(x, &lead))
        return x;
    const bool negative = x < 0;
    if (lead.digit == 1)
        return FromDigit(2, lead.exponent, negative);
    if (lead.digit <= 4)
        return FromDigit(5, lead.exponent, negative);
    return FromDigit(1, lead.exponent + 1, negative);
}

double CUtil::Step125(bool up, double x)
{
    LeadingDigit lead;
    if (!ScientificDigits(x, &lead))
        return 0;
    if (lead.digit == 0)
        return 1;
    // A step "up" enlarges the magnitude of a positive value and shrinks that of a negative one.
    const bool grow = x >= 0 ? up : !up;
    if (grow)
        return lead.digit == 2 ? x * 2.5 : x * 2;
    return lead.digit == 5 ? x * 0.4 : x * 0.5;
}

double CUtil::FloorToLeadingDigit(double x)
{
    LeadingDigit lead;
    if (!ScientificDigits(x, &lead))
        return x;
    if (lead.digit == 0)
        return std::signbit(x) ? -10.0 : 10.0;
    return FromDigit(lead.digit, lead.exponent, x < 0);
}

double CUtil::StepLeadingDigit(bool up, double x)
{
    LeadingDigit lead;
    if (!ScientificDigits(x, &lead) || lead.digit == 0)
        return 0;
    const double d = lead.digit;
    const bool grow = x >= 0 ? up : !up;
    if (grow)
        return x * (d + 1) / d;
    if (lead.digit >= 2)
        return x * (d - 1) / d;
    return x * 0.9;
}

std::string FormatLabel(double x, int width)
{
    if (!std::isfinite(x))
        return FormatC("%g", x);
    const int w = width + (x < 0 ? 1 : 0);
    // x rounded half away from zero, written in full: exact for every finite double, so no
    // integer type limits the range (0 instead of "-0" for small negative values).
    const double n = std::round(x) == 0 ? 0.0 : std::round(x);
    const std::string digits = FormatC("%.0f", n);
    const int digitCount = static_cast<int>(digits.size());

    if (x == std::trunc(x) || digitCount > w - 2) {
        if (digitCount <= w)
            return digits;
        // n / 10^k truncated toward zero is digits without its last k digits: 12345678 -> 1234e4.
        const size_t sign = digits[0] == '-' ? 1 : 0;
        std::string text = digits;
        for (size_t k = 1; k < digits.size() - sign; ++k) {
            text = digits.substr(0, digits.size() - k) + FormatC("e%zu", k);
            if (static_cast<int>(text.size()) <= w)
                break;
        }
        return text;
    }

    std::string text;
    for (int p = w - 2; p >= 1; --p) {
        text = FormatC("%.*g", p, x);
        ShortenExponent(text);
        const int length = static_cast<int>(text.size());
        if (length == w)
            return text;
        if (length < w) {
            const size_t e = text.find_first_of("eE");
            if (e != std::string::npos && text.find('.') < e)
                text.insert(e, static_cast<size_t>(w - length), '0');
            return text;
        }
    }
    return text;
}
