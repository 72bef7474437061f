// SPDX-License-Identifier: MIT
// Validation and in-place correction of a design request.
#include "engine/validate.h"

#include <cmath>
#include <utility>

namespace {

BandEdgeObserver* bandEdgeObserver = nullptr;

constexpr double kMaxRippleDb = 3.0;
constexpr double kMaxAttenuationDb = 120.0;

bool IsBandType(int32_t type)
{
    return type == kBandPass || type == kBandStop;
}

} // namespace

void SetBandEdgeObserver(BandEdgeObserver* observer)
{
    bandEdgeObserver = observer;
}

int ValidateFilterSpec(FilterSpec& spec)
{
    // A NaN passes every "greater than" test below, so non-finite numbers are refused first.
    if (!std::isfinite(spec.fs) || !std::isfinite(spec.fc1) || !std::isfinite(spec.ripple)
        || !std::isfinite(spec.attenuation))
        return 0;
    if (spec.kind != kButterworth && spec.kind != kChebyshev && spec.kind != kCauer)
        return 0;
    if (spec.order > kMaxOrder)
        return 0;
    if (!(spec.fs > 0.0))
        return 0;
    const double nyq = 0.5 * spec.fs;
    if (!(spec.fc1 >= 0.0 && spec.fc1 <= nyq))
        return 0;
    if (!(spec.fc2 >= 0.0 && spec.fc2 <= nyq)) {
        if (IsBandType(spec.type))
            return 0;
        spec.fc2 = 0.0;
    }
    switch (spec.type) {
    case kLowPass:
        if (!(spec.fc1 > 0.0))
            return 0;
        break;
    case kHighPass:
        if (!(spec.fc1 < nyq))
            return 0;
        break;
    case kBandPass:
    case kBandStop:
        if (spec.fc1 == spec.fc2)
            return 0;
        if (spec.fc2 > 0.0 && spec.fc2 < spec.fc1) {
            std::swap(spec.fc1, spec.fc2);
            if (bandEdgeObserver)
                bandEdgeObserver->ShowBandEdges(spec.fc1, spec.fc2);
        }
        break;
    default:
        return 0;
    }
    spec.ripple = std::fmin(std::fabs(spec.ripple), kMaxRippleDb);
    spec.attenuation = std::fmin(std::fabs(spec.attenuation), kMaxAttenuationDb);
    return 1;
}
