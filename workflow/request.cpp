// SPDX-License-Identifier: MIT
// The panel's corrections of a design request.
#include "workflow/request.h"

#include "engine/validate.h"
#include "formats/report_reader.h"
#include "util/cformat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kMaxRippleDb = 3.0;
constexpr double kMaxAttenuationDb = 120.0;

// A field whose text holds no usable number reads as 0.
double FieldValue(double x)
{
    return std::isfinite(x) ? x : 0.0;
}

} // namespace

// Both range tests come before the cast, because converting NaN or a double outside the range of
// int is undefined. So 0.5 gives 1, 4.9 gives 4 and 16.5 gives 16.
int CorrectOrder(double value)
{
    if (std::isnan(value) || value < 1)
        return 1;
    if (value > kMaxOrder)
        return kMaxOrder;
    return static_cast<int>(value);
}

int OrderFromText(const char* text)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    char* end = nullptr;
    const double value = StrtodC(p, &end);
    // An end equal to p is taken as no number found, which covers an empty or all-blank text.
    if (end == p)
        return 1;
    return CorrectOrder(value);
}

double CorrectCorner(double hz, double fs)
{
    // NaN fails both comparisons and passes through unchanged. With fs 48000 a corner of 30000
    // becomes 24000; with fs 0 there is no upper limit.
    if (hz < 0)
        hz = 0;
    if (fs > 0 && hz > fs / 2)
        hz = fs / 2;
    return hz;
}

double CorrectRipple(double db)
{
    return std::min(std::fabs(db), kMaxRippleDb);
}

double CorrectAttenuation(double db)
{
    return std::isnan(db) ? 0 : std::clamp(db, -kMaxAttenuationDb, kMaxAttenuationDb);
}

void CorrectRequest(FilterSpec& spec)
{
    spec.order = CorrectOrder(spec.order);
    // The sampling frequency is settled before the corners, which are limited by it. An infinite
    // fs becomes 0 here and so lifts their upper limit.
    spec.fs = FieldValue(spec.fs);
    spec.fc1 = CorrectCorner(FieldValue(spec.fc1), spec.fs);
    if (IsBandType(spec.type))
        spec.fc2 = CorrectCorner(FieldValue(spec.fc2), spec.fs);
    // FieldValue runs first, so an infinite ripple becomes 0 and not the 3 dB limit; the
    // attenuation below is treated the same way.
    spec.ripple = CorrectRipple(FieldValue(spec.ripple));
    spec.attenuation = CorrectAttenuation(FieldValue(spec.attenuation));
    // Tested after the correction, so a NaN or infinite attenuation, by now 0, also takes the
    // default.
    if (spec.kind == kChebyshev2 && spec.attenuation == 0.0)
        spec.attenuation = kDefaultAttenuation;
    if (!BesselNormName(spec.besselNorm))
        spec.besselNorm = kBesselMag;
    spec.coefCapacity = kMaxRoots;
}

std::vector<RequestCorrection> CorrectionsOf(const FilterSpec& read)
{
    // The corrections run on a copy and are found by comparing it with read field by field.
    // Changes to besselNorm and coefCapacity are not listed.
    FilterSpec used = read;
    CorrectRequest(used);
    std::vector<RequestCorrection> corrections;
    // A value that is not a number is not a correction the user can read: validation refuses it.
    const auto note
        = [&corrections](const char* field, double given, double value, const char* rule) {
              if (given != value && !std::isnan(given))
                  corrections.push_back({ field, given, value, rule });
          };
    note("order", read.order, used.order, "the order is held to 1..16");
    note("fs", read.fs, used.fs, "a sampling frequency that is not finite reads as 0");
    note("fc1", read.fc1, used.fc1, "corner frequencies are held to 0..fs/2");
    if (IsBandType(read.type))
        note("fc2", read.fc2, used.fc2, "corner frequencies are held to 0..fs/2");
    note("ripple", read.ripple, used.ripple, "the ripple is |ripple|, at most 3 dB");
    note("attenuation", read.attenuation, used.attenuation,
        "the attenuation is held to -120..120 dB");
    return corrections;
}

FilterSpec UsableStoredRequest(const FilterSpec& stored, bool& changed)
{
    FilterSpec r = stored;
    // The sampling frequencies a text may state are the ones a stored request may have: a
    // stored 1e12 Hz would give an f. max beyond what the display stores (FmaxX1000).
    if (!IsUsableSamplingFrequency(r.fs))
        r.fs = 48000;
    const double nyq = r.fs / 2;
    // At 48000 Hz these are 1000 and 2000. At 2000 Hz Nyquist is 1000, so they become 250 and 500,
    // which keeps both inside the range and apart.
    const double lowDefault = std::min(1000.0, nyq / 4);
    const double highDefault = std::min(2000.0, nyq / 2);
    const bool band = IsBandType(r.type);
    if (!(std::isfinite(r.fc1) && r.fc1 >= 0 && r.fc1 <= nyq) || (r.type == kLowPass && r.fc1 == 0)
        || (r.type == kHighPass && r.fc1 == nyq))
        r.fc1 = lowDefault;
    // Relies on fc1 being repaired already. The default that differs from fc1 is taken, so the
    // band keeps some width: at 48000 Hz, fc1 2000 with a NaN fc2 gives fc2 1000.
    if (band && (!(std::isfinite(r.fc2) && r.fc2 >= 0 && r.fc2 <= nyq) || r.fc2 == r.fc1))
        r.fc2 = r.fc1 == highDefault ? lowDefault : highDefault;
    if (!std::isfinite(r.ripple))
        r.ripple = kDefaultRipple;
    if (!std::isfinite(r.attenuation) || (r.kind == kChebyshev2 && r.attenuation == 0.0))
        r.attenuation = kDefaultAttenuation;
    if (!BesselNormName(r.besselNorm))
        r.besselNorm = kBesselMag;

    // Validation sees a corrected copy, so a value the panel would correct anyway does not discard
    // the whole request. An order of 40 is checked as 16 and stays 40 in r.
    FilterSpec check = r;
    CorrectRequest(check);
    if (!ValidateFilterSpec(check).valid) {
        r = FilterSpec {};
        r.kind = kButterworth;
        r.type = kLowPass;
        r.order = 2;
        r.coefCapacity = kMaxRoots;
        r.fs = 48000;
        r.fc1 = 1000;
        r.fc2 = 2000;
        r.ripple = kDefaultRipple;
        r.attenuation = kDefaultAttenuation;
    }
    changed = std::memcmp(&r, &stored, sizeof r) != 0;
    return r;
}

double UpperEdgeForBand(double f1, double f2, double rememberedF2, double h)
{
    if (f1 >= f2) {
        // With f1 5000, f2 2000 and a remembered edge of 8000, the result is 8000.
        if (f1 < rememberedF2)
            f2 = rememberedF2;
        if (f1 >= f2)
            f2 = (h - f1) * 0.5;
    }
    // Comes last because a remembered edge may lie above the present Nyquist frequency.
    if (h < f2)
        f2 = h;
    return f2;
}

std::string HzText(double hz)
{
    return FormatC("%g Hz", hz);
}

std::string DbText(double db)
{
    return FormatC("%g dB", db);
}
