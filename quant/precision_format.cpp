// SPDX-License-Identifier: MIT
// Number formats of a cascade: validity, the qW.F builder, the parser and the canonical names.
#include "quant/precision_format.h"

#include "util/cformat.h"

#include <cstddef>

namespace {

// Longest part of a refused text that is quoted back in a message.
constexpr size_t kQuotedLength = 40;

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view text, std::string_view word)
{
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (LowerAscii(text[i]) != word[i])
            return false;
    }
    return true;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The text as it can be shown in a message: at most kQuotedLength characters, anything not
// printable as '?', and "..." when it was cut.
std::string Quoted(std::string_view text)
{
    std::string shown;
    for (size_t i = 0; i < text.size() && i < kQuotedLength; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        shown += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
    }
    if (text.size() > kQuotedLength)
        shown += "...";
    return shown;
}

// A run of decimal digits as a number; more than nine significant digits are beyond every
// limit and give a value that is, so that no run can overflow.
int DigitsValue(std::string_view digits)
{
    while (digits.size() > 1 && digits[0] == '0')
        digits.remove_prefix(1);
    if (digits.size() > 9)
        return 1000000000;
    int value = 0;
    for (char c : digits)
        value = 10 * value + (c - '0');
    return value;
}

std::string UnknownFormat(std::string_view text)
{
    return FormatC("Unknown number format \"%s\": use double, float32, q15, q31 or qW.F "
                   "(W from %d to %d bits, F from 0 to W-1)",
        Quoted(text).c_str(), kMinWordBits, kMaxWordBits);
}

} // namespace

bool IsFixedPoint(const PrecisionFormat& format)
{
    return format.kind == PrecisionKind::kQ15 || format.kind == PrecisionKind::kQ31
        || format.kind == PrecisionKind::kQFormat;
}

bool IsValidFormat(const PrecisionFormat& format)
{
    switch (format.kind) {
    case PrecisionKind::kDouble:
        return format == kDoubleFormat;
    case PrecisionKind::kFloat32:
        return format == kFloat32Format;
    case PrecisionKind::kQ15:
        return format == kQ15Format;
    case PrecisionKind::kQ31:
        return format == kQ31Format;
    case PrecisionKind::kQFormat:
        return format.wordBits >= kMinWordBits && format.wordBits <= kMaxWordBits
            && format.fractionBits >= 0 && format.fractionBits <= format.wordBits - 1;
    }
    return false;
}

int MakeQFormat(int wordBits, int fractionBits, PrecisionFormat& format, std::string& error)
{
    if (wordBits < kMinWordBits || wordBits > kMaxWordBits) {
        error = FormatC(
            "Word length W = %d is outside %d to %d bits", wordBits, kMinWordBits, kMaxWordBits);
        return -1;
    }
    if (fractionBits < 0 || fractionBits > wordBits - 1) {
        error = FormatC("Fractional bits F = %d are outside 0 to %d (W - 1 for W = %d)",
            fractionBits, wordBits - 1, wordBits);
        return -1;
    }
    format = { PrecisionKind::kQFormat, wordBits, fractionBits };
    return 0;
}

int ParsePrecisionFormat(std::string_view text, PrecisionFormat& format, std::string& error)
{
    if (EqualsNoCase(text, "double")) {
        format = kDoubleFormat;
        return 0;
    }
    if (EqualsNoCase(text, "float32")) {
        format = kFloat32Format;
        return 0;
    }
    if (EqualsNoCase(text, "q15")) {
        format = kQ15Format;
        return 0;
    }
    if (EqualsNoCase(text, "q31")) {
        format = kQ31Format;
        return 0;
    }

    // qW.F: a q, digits, a point, digits.
    if (text.empty() || LowerAscii(text[0]) != 'q') {
        error = UnknownFormat(text);
        return -1;
    }
    size_t point = 1;
    while (point < text.size() && IsDigit(text[point]))
        ++point;
    size_t end = point + 1;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    const bool shaped = point > 1 && point < text.size() && text[point] == '.' && end > point + 1
        && end == text.size();
    if (!shaped) {
        error = UnknownFormat(text);
        return -1;
    }
    const std::string_view w = text.substr(1, point - 1);
    const std::string_view f = text.substr(point + 1);
    const int wordBits = DigitsValue(w);
    const int fractionBits = DigitsValue(f);
    // The values are quoted as written, so that a run of digits too long for a number is shown
    // as it was typed.
    if (wordBits < kMinWordBits || wordBits > kMaxWordBits) {
        error = FormatC("Word length W = %s in \"%s\" is outside %d to %d bits", Quoted(w).c_str(),
            Quoted(text).c_str(), kMinWordBits, kMaxWordBits);
        return -1;
    }
    if (fractionBits > wordBits - 1) {
        error = FormatC("Fractional bits F = %s in \"%s\" are outside 0 to %d (W - 1 for W = %d)",
            Quoted(f).c_str(), Quoted(text).c_str(), wordBits - 1, wordBits);
        return -1;
    }
    format = { PrecisionKind::kQFormat, wordBits, fractionBits };
    return 0;
}

std::string PrecisionFormatName(const PrecisionFormat& format)
{
    if (!IsValidFormat(format))
        return "invalid";
    switch (format.kind) {
    case PrecisionKind::kDouble:
        return "double";
    case PrecisionKind::kFloat32:
        return "float32";
    case PrecisionKind::kQ15:
        return "q15";
    case PrecisionKind::kQ31:
        return "q31";
    case PrecisionKind::kQFormat:
        break;
    }
    return FormatC("q%d.%d", format.wordBits, format.fractionBits);
}
