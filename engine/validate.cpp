// SPDX-License-Identifier: MIT
// Validation and in-place correction of a design request.
#include "engine/validate.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kMaxRippleDb = 3.0;
constexpr double kMaxAttenuationDb = 120.0;

} // namespace

SpecValidation ValidateFilterSpec(FilterSpec& spec)
{
    auto refused = [](SpecProblem problem) { return SpecValidation { false, false, problem }; };
    bool exchanged = false;
    // A NaN passes every "greater than" test below, so non-finite numbers are refused first.
    if (!std::isfinite(spec.fs) || !std::isfinite(spec.fc1) || !std::isfinite(spec.ripple)
        || !std::isfinite(spec.attenuation))
        return refused(SpecProblem::kNotFinite);
    if (!IsDesignKind(spec.kind)
        || (spec.kind == kBessel && BesselNormName(spec.besselNorm) == nullptr))
        return refused(SpecProblem::kUnknownKind);
    if (spec.order > kMaxOrder)
        return refused(SpecProblem::kOrderAbove16);
    // A filter text holds a sampling frequency below 1e10 Hz: a design at a higher one (or at
    // one that its report rounds up to 1e+10) could be saved but never read back.
    if (!(spec.fs > 0.0 && spec.fs < kWritableSamplingFrequency))
        return refused(SpecProblem::kFsNotPositive);
    const double nyq = 0.5 * spec.fs;
    if (!(spec.fc1 >= 0.0 && spec.fc1 <= nyq))
        return refused(SpecProblem::kFc1OutsideRange);
    if (!(spec.fc2 >= 0.0 && spec.fc2 <= nyq)) {
        if (IsBandType(spec.type))
            return refused(SpecProblem::kFc2OutsideRange);
        spec.fc2 = 0.0;
    }
    switch (spec.type) {
    case kLowPass:
        if (!(spec.fc1 > 0.0))
            return refused(SpecProblem::kLowPassAtZero);
        break;
    case kHighPass:
        if (!(spec.fc1 < nyq))
            return refused(SpecProblem::kHighPassAtNyquist);
        break;
    case kBandPass:
    case kBandStop:
        if (spec.fc1 == spec.fc2)
            return refused(SpecProblem::kBandEdgesEqual);
        if (spec.fc2 > 0.0 && spec.fc2 < spec.fc1) {
            std::swap(spec.fc1, spec.fc2);
            exchanged = true;
        }
        break;
    default:
        return refused(SpecProblem::kUnknownType);
    }
    spec.ripple = std::fmin(std::fabs(spec.ripple), kMaxRippleDb);
    spec.attenuation = std::fmin(std::fabs(spec.attenuation), kMaxAttenuationDb);
    return { true, exchanged, SpecProblem::kNone };
}
