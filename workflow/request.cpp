// SPDX-License-Identifier: MIT
// The panel's corrections of a design request.
#include "workflow/request.h"

#include "util/cformat.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMaxRippleDb = 3.0;
constexpr double kMaxAttenuationDb = 120.0;

// A field whose text holds no usable number reads as 0.
double FieldValue(double x)
{
    return std::isfinite(x) ? x : 0.0;
}

} // namespace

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
    if (end == p)
        return 1;
    return CorrectOrder(value);
}

double CorrectCorner(double hz, double fs)
{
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
    spec.fs = FieldValue(spec.fs);
    spec.fc1 = CorrectCorner(FieldValue(spec.fc1), spec.fs);
    if (spec.type == kBandPass || spec.type == kBandStop)
        spec.fc2 = CorrectCorner(FieldValue(spec.fc2), spec.fs);
    spec.ripple = CorrectRipple(FieldValue(spec.ripple));
    spec.attenuation = CorrectAttenuation(FieldValue(spec.attenuation));
    spec.coefCapacity = kMaxRoots;
}

double UpperEdgeForBand(double f1, double f2, double rememberedF2, double h)
{
    if (f1 >= f2) {
        if (f1 < rememberedF2)
            f2 = rememberedF2;
        if (f1 >= f2)
            f2 = (h - f1) * 0.5;
    }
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
