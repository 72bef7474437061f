// SPDX-License-Identifier: MIT
// Fuzz target of the number-format parser on any bytes a cli option, a dialog or a settings
// value can hold: checked against a plain restatement of the accepted texts; a parsed format
// reads back from its name and quantises and runs a cascade within its own rules.
#include "fuzz/fuzz_check.h"
#include "quant/cascade_arithmetic.h"
#include "quant/precision_format.h"
#include "quant/quantiser.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool AllDigits(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The value of a run of digits, or -1 when it has more than nine significant digits.
long long Value(std::string_view digits)
{
    while (digits.size() > 1 && digits[0] == '0')
        digits.remove_prefix(1);
    if (digits.size() > 9)
        return -1;
    return std::stoll(std::string(digits));
}

// Whether text names a format, and which, by the rules as written: four words, or "q", digits
// W, ".", digits F with 8 <= W <= 32 and F <= W - 1.
bool Names(std::string_view text, PrecisionFormat& format)
{
    const std::string lower = Lower(text);
    if (lower == "double") {
        format = kDoubleFormat;
        return true;
    }
    if (lower == "float32") {
        format = kFloat32Format;
        return true;
    }
    if (lower == "q15") {
        format = kQ15Format;
        return true;
    }
    if (lower == "q31") {
        format = kQ31Format;
        return true;
    }
    if (lower.size() < 4 || lower[0] != 'q')
        return false;
    const size_t point = lower.find('.');
    if (point == std::string::npos)
        return false;
    const std::string_view w = std::string_view(lower).substr(1, point - 1);
    const std::string_view f = std::string_view(lower).substr(point + 1);
    if (!AllDigits(w) || !AllDigits(f))
        return false;
    const long long wordBits = Value(w);
    const long long fractionBits = Value(f);
    if (wordBits < 8 || wordBits > 32 || fractionBits < 0 || fractionBits > wordBits - 1)
        return false;
    format
        = { PrecisionKind::kQFormat, static_cast<int>(wordBits), static_cast<int>(fractionBits) };
    return true;
}

// A cascade with coefficients across every format's range: small, near 1 and 2, large.
FilterDesign Cascade()
{
    FilterDesign d {};
    d.nbSections = 3;
    d.biquads[0] = { -1.8, 0.81, 0.0025, 0.005, 0.0025 };
    d.biquads[1] = { 1.25, 0.25, 1.0, 2.0, 1.0 };
    d.biquads[2] = { -1.9, 1.2, 150.0, -3.0e9, 1e-9 };
    return d;
}

void CheckQuantised(const PrecisionFormat& format)
{
    const FilterDesign design = Cascade();
    QuantisedCascade q;
    FUZZ_CHECK(QuantiseCascade(design, format, q) == 0);
    FUZZ_CHECK(q.nbSections == design.nbSections);
    const bool fixed = IsFixedPoint(format);
    int saturated = 0;
    for (int k = 0; k < q.nbSections; ++k) {
        const BIQUAD& c = design.biquads[k];
        const BIQUAD& v = q.sections[k].values;
        const BiquadWords& w = q.sections[k].words;
        const double ideal[] = { c.a1, c.a2, c.b0, c.b1, c.b2 };
        const double value[] = { v.a1, v.a2, v.b0, v.b1, v.b2 };
        const int64_t word[] = { w.a1, w.a2, w.b0, w.b1, w.b2 };
        for (int i = 0; i < 5; ++i) {
            if (!fixed)
                continue;
            const int64_t top = (int64_t { 1 } << (format.wordBits - 1)) - 1;
            FUZZ_CHECK(word[i] >= -top - 1 && word[i] <= top);
            FUZZ_CHECK(value[i] == std::ldexp(static_cast<double>(word[i]), -q.fractionBits));
            const double halfLsb = std::ldexp(0.5, -q.fractionBits);
            const bool atLimit = word[i] == top || word[i] == -top - 1;
            FUZZ_CHECK(std::fabs(value[i] - ideal[i]) <= halfLsb || atLimit);
        }
        saturated += q.sections[k].saturated;
        FUZZ_CHECK(std::isfinite(q.sections[k].poleRadius));
    }
    FUZZ_CHECK(saturated == q.saturated);
    FUZZ_CHECK(fixed || q.fractionBits == 0);

    CascadeArithmetic arithmetic(q);
    for (int j = 0; j < 64; ++j) {
        const double y = arithmetic.FilterSample(j, j < 8 ? 0.9 : 0.0);
        FUZZ_CHECK(!fixed || (y >= -1.0 && y < 1.0));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PrecisionFormat sentinel { PrecisionKind::kQFormat, 9, 9 };
    PrecisionFormat format = sentinel;
    std::string error;
    const int result = ParsePrecisionFormat(text, format, error);

    PrecisionFormat named;
    const bool names = Names(text, named);
    FUZZ_CHECK((result == 0) == names);
    if (result != 0) {
        FUZZ_CHECK(result == -1);
        FUZZ_CHECK(format == sentinel);
        FUZZ_CHECK(!error.empty() && error.size() < 400);
        for (char c : error)
            FUZZ_CHECK(c >= 32 && c < 127);
        return 0;
    }
    FUZZ_CHECK(format == named);
    FUZZ_CHECK(error.empty());
    FUZZ_CHECK(IsValidFormat(format));

    // The canonical name reads back, in either case.
    const std::string name = PrecisionFormatName(format);
    PrecisionFormat again;
    FUZZ_CHECK(ParsePrecisionFormat(name, again, error) == 0 && again == format);
    std::string upper = name;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    FUZZ_CHECK(ParsePrecisionFormat(upper, again, error) == 0 && again == format);

    CheckQuantised(format);
    return 0;
}
