// SPDX-License-Identifier: MIT
// What the tests of the quantiser and of the quantised responses share: a format from its name
// and the quantised cascade of a design, each failing the test when the library refuses it.
#pragma once

#include "quant/precision_format.h"
#include "quant/quantiser.h"

#include <gtest/gtest.h>
#include <string>

inline PrecisionFormat FormatOf(const char* text)
{
    PrecisionFormat format;
    std::string error;
    EXPECT_EQ(ParsePrecisionFormat(text, format, error), 0) << error;
    return format;
}

inline QuantisedCascade Quantised(const FilterDesign& design, const PrecisionFormat& format)
{
    QuantisedCascade q;
    EXPECT_EQ(QuantiseCascade(design, format, q), 0);
    return q;
}
