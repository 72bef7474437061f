// SPDX-License-Identifier: MIT
// printf and strtod in the "C" locale, one conversion at a time, so that each exponent can be
// widened to three digits before the field width is applied.
#include "util/cformat.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// Formatting runs as a small pipeline: FormatCv copies literal text and splits each conversion
// into flags, width, precision and length, FormatOne converts one argument without any width,
// WidenExponent lengthens the exponent, and PadToWidth adds the fill last. FormatC only wraps
// FormatCv. A single shared locale object serves both this path, which switches the calling thread
// to it for the duration of a call, and StrtodC, which passes it directly. ShortestC and
// AppendGeneralC use std::to_chars, which ignores locales, so they need neither the object nor the
// switch.
locale_t CLocale()
{
    // Created on the first call, under the language's thread-safe initialisation of local statics,
    // and kept for the life of the process.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Runs a block of C library formatting with the "C" locale on this thread.
class ScopedCLocale
{
public:
    // uselocale changes the calling thread only and returns the locale it had, which the
    // destructor puts back even when an exception leaves the scope.
    ScopedCLocale()
        : previous(uselocale(CLocale()))
    { }
    ~ScopedCLocale() { uselocale(previous); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t previous;
};

// glibc writes at least two exponent digits; the file format wants at least three.
void WidenExponent(std::string& text)
{
    // Starting at 1 demands a character before the 'e', and the bound keeps text[i + 1] inside the
    // string.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if ((text[i] != 'e' && text[i] != 'E') || (text[i + 1] != '+' && text[i + 1] != '-'))
            continue;
        size_t digits = 0;
        while (i + 2 + digits < text.size() && text[i + 2 + digits] >= '0'
            && text[i + 2 + digits] <= '9')
            ++digits;
        // "1e+06" has two digits, so one zero goes in after the sign: "1e+006". Three digits or
        // more stay as they are.
        if (digits > 0 && digits < 3)
            text.insert(i + 2, 3 - digits, '0');
        return;
    }
}

// Pads a converted field to its width as printf would: left with '-', zeros after the sign
// with '0' (finite numbers only: "inf" and "nan" get blanks), blanks before otherwise.
void PadToWidth(std::string& text, int width, bool left, bool zeros)
{
    // A field already as wide as asked is never cut.
    if (width <= 0 || static_cast<int>(text.size()) >= width)
        return;
    const size_t fill = static_cast<size_t>(width) - text.size();
    size_t at = (!text.empty() && (text[0] == '+' || text[0] == '-' || text[0] == ' ')) ? 1 : 0;
    if (zeros && (at >= text.size() || text[at] < '0' || text[at] > '9'))
        zeros = false;
    if (left) {
        text.append(fill, ' ');
    } else if (zeros) {
        // Zeros go between the prefix and the digits: "0x1f" at width 8 becomes "0x00001f".
        if (text.size() > at + 1 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X'))
            at += 2;
        text.insert(at, fill, '0');
    } else {
        text.insert(0, fill, ' ');
    }
}

// The argument list comes by pointer so that each va_arg here advances the caller's list to the
// next conversion's argument.
std::string FormatOne(const std::string& spec, va_list* args, char conv, const std::string& length)
{
    char small[512];
    std::string out;
    auto emit = [&](auto value) {
        // snprintf returns the full length even when the buffer is too short. 1e300 with "%.400f"
        // needs 702 characters, so it is formatted again into a string of that size plus the
        // terminator, which is then dropped. The argument was read once into value, so both passes
        // see the same one.
        const int n = snprintf(small, sizeof small, spec.c_str(), value);
        if (n < 0)
            return;
        if (static_cast<size_t>(n) < sizeof small) {
            out.assign(small, static_cast<size_t>(n));
        } else {
            out.resize(static_cast<size_t>(n) + 1);
            snprintf(out.data(), out.size(), spec.c_str(), value);
            out.resize(static_cast<size_t>(n));
        }
    };
    switch (conv) {
    case 'd':
    case 'i':
        // char and short arrive promoted to int, so "h" and "hh" take the last branch; the
        // modifier is still in spec, and snprintf narrows the value.
        if (length == "ll")
            emit(va_arg(*args, long long));
        else if (length == "l")
            emit(va_arg(*args, long));
        else if (length == "j")
            emit(va_arg(*args, intmax_t));
        else if (length == "z" || length == "t")
            emit(va_arg(*args, ptrdiff_t));
        else
            emit(va_arg(*args, int));
        break;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        if (length == "ll")
            emit(va_arg(*args, unsigned long long));
        else if (length == "l")
            emit(va_arg(*args, unsigned long));
        else if (length == "j")
            emit(va_arg(*args, uintmax_t));
        else if (length == "z" || length == "t")
            emit(va_arg(*args, size_t));
        else
            emit(va_arg(*args, unsigned int));
        break;
    case 'c':
        emit(va_arg(*args, int));
        break;
    case 's': {
        const char* s = va_arg(*args, const char*);
        emit(s ? s : "(null)");
        break;
    }
    case 'p':
        emit(va_arg(*args, void*));
        break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
        if (length == "L")
            emit(va_arg(*args, long double));
        else
            emit(va_arg(*args, double));
        break;
    // An unlisted conversion reads no argument and yields an empty field, which the caller still
    // pads to the width.
    default:
        break;
    }
    return out;
}

} // namespace

std::string FormatCv(const char* format, va_list args)
{
    ScopedCLocale cLocale;
    va_list ap;
    // Working on a copy leaves the caller's list unadvanced. It also gives a true va_list to take
    // the address of: where va_list is an array type, the parameter has decayed to a pointer.
    va_copy(ap, args);
    std::string result;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            result += *p++;
            continue;
        }
        ++p;
        if (*p == '%') {
            result += '%';
            ++p;
            continue;
        }
        std::string flags;
        while (*p && strchr("-+ #0", *p))
            flags += *p++;
        int width = 0;
        if (*p == '*') {
            width = va_arg(ap, int);
            // As in printf, a negative '*' width means left-aligned: -6 acts as the flag '-' with
            // width 6.
            if (width < 0) {
                flags += '-';
                width = -width;
            }
            ++p;
        } else {
            while (*p >= '0' && *p <= '9')
                width = width * 10 + (*p++ - '0');
        }
        std::string precision;
        if (*p == '.') {
            ++p;
            int value = 0;
            if (*p == '*') {
                value = va_arg(ap, int);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9')
                    value = value * 10 + (*p++ - '0');
            }
            // A negative '*' precision counts as none given, while a lone "." gives ".0".
            precision = value >= 0 ? "." + std::to_string(value) : "";
        }
        std::string length;
        while (*p && strchr("hlLzjt", *p))
            length += *p++;
        const char conv = *p;
        // A format that ends inside a conversion drops that conversion and returns the text built
        // so far.
        if (!conv)
            break;
        ++p;
        const bool left = flags.find('-') != std::string::npos;
        const bool zeros
            = !left && flags.find('0') != std::string::npos && conv != 's' && conv != 'c';
        // '-' and '0' only steer the padding done later; '+', blank and '#' change the converted
        // text and must reach snprintf.
        std::string bareFlags;
        for (char f : flags)
            if (f != '-' && f != '0')
                bareFlags += f;
        // "%lf" is "%f" for printf; keep only the modifiers that change the argument type.
        const std::string argLength = (length == "l" && strchr("fFeEgG", conv)) ? "" : length;
        // The width is left out on purpose. For 1234567.0 with "%012.2e", spec is "%.2e", giving
        // "1.23e+06", then "1.23e+006", then "0001.23e+006"; padding before widening would end at
        // 13 characters.
        const std::string spec = "%" + bareFlags + precision + argLength + conv;
        std::string field = FormatOne(spec, &ap, conv, argLength);
        // Limited to these conversions so that a "%s" argument containing text like "1e+5" is left
        // alone.
        if (strchr("eEgG", conv))
            WidenExponent(field);
        PadToWidth(field, width, left, zeros);
        result += field;
    }
    va_end(ap);
    return result;
}

std::string FormatC(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatCv(format, args);
    va_end(args);
    return text;
}

double StrtodC(const char* text, char** end)
{
    return strtod_l(text, end, CLocale());
}

std::string ShortestC(double x)
{
    char text[64];
    // The shortest form of a double takes at most 24 characters, so the buffer suffices. to_chars
    // writes no terminator; the end comes from ptr.
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, x);
    return std::string(text, written.ptr);
}

void AppendGeneralC(std::string& out, double value, int precision)
{
    // std::to_chars with a precision writes what printf("%.*g") writes in the "C" locale; only
    // the exponent is widened to three digits here, as FormatC widens it.
    char text[64];
    const std::to_chars_result written
        = std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision);
    const char* begin = text;
    const char* end = written.ptr;
    // Fixed notation, "inf" and "nan" contain no 'e' and are appended unchanged.
    const char* e = std::find(begin, end, 'e');
    if (e == end) {
        out.append(begin, end);
        return;
    }
    // "e", the sign, then at least three digits.
    out.append(begin, e + 2);
    // For "1e+06", two digits follow the sign, so one zero is added before they are copied, giving
    // "1e+006".
    for (std::ptrdiff_t digits = end - (e + 2); digits < 3; ++digits)
        out += '0';
    out.append(e + 2, end);
}
