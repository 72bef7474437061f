// SPDX-License-Identifier: MIT
// The machine's local time for report headers.
#include "formats/report_clock.h"

#include <ctime>

LocalDateTime SystemReportClock::Now() const
{
    const time_t now = time(nullptr);
    tm local {};
    localtime_r(&now, &local);
    return { local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min };
}
