// SPDX-License-Identifier: MIT
// The local date and time written into the header of a design report, from a clock that tests
// can replace.
#pragma once

struct LocalDateTime
{
    int day; // 1 .. 31
    int month; // 1 .. 12
    int year; // four digits
    int hour; // 0 .. 23
    int minute; // 0 .. 59
};

class ReportClock
{
public:
    virtual ~ReportClock() = default;
    virtual LocalDateTime Now() const = 0;
};

// The local time of the machine.
class SystemReportClock : public ReportClock
{
public:
    LocalDateTime Now() const override;
};

// Always the same moment (tests, reproducible output).
class FixedReportClock : public ReportClock
{
public:
    explicit FixedReportClock(const LocalDateTime& moment)
        : moment(moment)
    { }
    LocalDateTime Now() const override { return moment; }

private:
    LocalDateTime moment;
};
