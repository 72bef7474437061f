// SPDX-License-Identifier: MIT
// Design requests for tests: every field set, the kind and type given as codes so that a test
// can also make a request with a code the engine does not know.
#pragma once

#include "engine/design.h"
#include "engine/filter_types.h"

#include <gtest/gtest.h>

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

// The design of a request made by MakeSpec; a failed design fails the test and gives an empty
// cascade.
inline FilterDesign Designed(int kind, int type, int order, double fs, double fc1, double fc2 = 0.0,
    double ripple = 1.0, double attenuation = 60.0)
{
    FilterDesign design {};
    EXPECT_EQ(DesignFilter(MakeSpec(kind, type, order, fs, fc1, fc2, ripple, attenuation), design),
        kDesigned);
    return design;
}

} // namespace testsupport
