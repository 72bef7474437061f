// SPDX-License-Identifier: MIT
// The one text buffer in which every report is assembled (8-bit, CR LF line ends, no NUL).
#pragma once

#include <cstdint>

inline constexpr int kReportCapacity = 65536;
inline constexpr int kReportReserve = 80; // room kept free at the end, CRs included

struct ReportBuffer
{
    char reportText[kReportCapacity];
    int32_t reportLength; // bytes in use
    int32_t reportOverflow; // set once a piece was refused; later pieces are refused too
};
