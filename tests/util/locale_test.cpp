// SPDX-License-Identifier: MIT
// Every number written or read as text comes out the same under "C" and under a locale with a
// decimal comma (as Qt switches the process locale to the user's at start-up).
#include "tests/support/comma_locale.h"
#include "util/cformat.h"
#include "util/util.h"

#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The texts and values of every conversion the report, the fields and the settings use.
std::vector<std::string> ConversionsUnderTheProcessLocale()
{
    std::vector<std::string> out;
    out.push_back(FormatC("% 17.16e", 0.25));
    out.push_back(FormatC("%+13.12lf", -0.9076705));
    out.push_back(FormatC("%g Hz", 44100.5));
    out.push_back(FormatC("%g", 1e6));
    out.push_back(FormatC("%lf", 48000.0));
    out.push_back(FormatC("%.1f Hz", 50.25));
    out.push_back(FormatLabel(12.3456, 6));
    out.push_back(FormatLabel(2.5e-5, 8));
    for (const char* text : { "1.25 Hz", "1,5 kHz", "1e+006 Hz", "-3 dB", "0.5" }) {
        out.push_back(FormatC("%.17g", CUtil::ScanNumber(text)));
        out.push_back(FormatC("%.17g", StrtodC(text, nullptr)));
    }
    out.push_back(FormatC("%.17g", CUtil::FloorToLeadingDigit(0.0789)));
    out.push_back(FormatC("%.17g", CUtil::NextStep125(2.56)));
    out.push_back(FormatC("%.17g", CUtil::RoundTo3Digits(0.012345)));
    return out;
}

TEST(ProcessLocale, DoesNotChangeAnyNumberText)
{
    const std::string comma = CommaLocaleName();
    if (comma.empty())
        GTEST_SKIP() << "no locale with a decimal comma could be found or generated "
                        "(localedef and the de_DE source are needed)";

    std::vector<std::string> underC;
    {
        ScopedProcessLocale c("C");
        ASSERT_TRUE(c.Active());
        underC = ConversionsUnderTheProcessLocale();
    }
    ScopedProcessLocale commaLocale(comma);
    ASSERT_TRUE(commaLocale.Active());
    // The plain C library now writes a comma: the locale really is in force.
    char plain[16];
    snprintf(plain, sizeof plain, "%g", 1.5);
    ASSERT_STREQ(plain, "1,5");

    const std::vector<std::string> underComma = ConversionsUnderTheProcessLocale();
    ASSERT_EQ(underComma.size(), underC.size());
    for (size_t i = 0; i < underC.size(); ++i)
        EXPECT_EQ(underComma[i], underC[i]) << "conversion " << i;
    EXPECT_EQ(underC[0], " 2.5000000000000000e-001");
    EXPECT_EQ(underC[4], "48000.000000");
}

} // namespace
