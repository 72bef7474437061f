// SPDX-License-Identifier: MIT
// Design requests for tests: every field set, the kind and type given as codes so that a test
// can also make a request with a code the engine does not know.
#pragma once

#include "engine/filter_types.h"

namespace testsupport {

inline FilterSpec MakeSpec(int kind, int type, int order, double fs, double fc1, double fc2 = 0.0,
    double ripple = 1.0, double attenuation = 60.0)
{
    FilterSpec spec {};
    spec.kind = static_cast<FilterKind>(kind);
    spec.type = static_cast<FilterType>(type);
    spec.order = order;
    spec.coefCapacity = kMaxRoots;
    spec.ripple = ripple;
    spec.fs = fs;
    spec.fc1 = fc1;
    spec.fc2 = fc2;
    spec.attenuation = attenuation;
    return spec;
}

} // namespace testsupport
