// SPDX-License-Identifier: MIT
// Number and path utilities shared by the axes, the panel fields, the report reader and the
// settings: 1-2-5 stepping, few-digit rounding, number scanning, case-insensitive search,
// path helpers and the fixed-width axis label.
#pragma once

#include <cstddef>
#include <string>

// Longest run PrintableLength reports.
inline constexpr int kMaxPrintableLength = 4095;
// Longest directory ModuleDirectory copies, and the part of a path DirectoryOf looks at.
inline constexpr int kModuleDirMax = 258;
inline constexpr int kDirectoryOfMax = 259;

// Stateless helpers. Every "leading digit" d and "exponent" e below are those of the value
// rounded to seven significant digits, i.e. of its "%.6e" text (9.9999999 has d = 1, e = 1), and
// a value rebuilt as D * 10^e is the double nearest to that decimal number.
class CUtil
{
public:
    CUtil() = default;
    virtual ~CUtil() = default;

    // Copies the folder of the running executable (its path cut at the last '/', no trailing
    // separator, letter case kept) into buffer: at most min(258, capacity - 1) bytes plus a
    // terminating zero. Returns the length of the executable's full path, or 0 when it cannot
    // be read (the buffer is then untouched).
    static int ModuleDirectory(char* buffer, size_t capacity);

    // The directory part of path (of its first 259 characters): cut at its last backslash or,
    // when it has none, at its last '/'. A path with neither, and a null path, give "".
    static std::string DirectoryOf(const char* path);

    // True when name can be opened for reading and is not a directory.
    static bool FileExists(const char* name);

    // Leading bytes before the first one below 32, equal to 127 or above 127; at most 4095.
    // A null text gives 0.
    static int PrintableLength(const char* text);

    // The first decimal number in text: a comma is taken as the decimal point, a unit or other
    // trailing text is ignored (never scales the value), and an exponent that directly follows
    // the digits ("1e+006 Hz", "2.5E-3") is part of the number. Text without a number, and a
    // number too large for a double, give 0.
    static double ScanNumber(const char* text);

    // Position of the first occurrence of word in text, ASCII letters compared without regard
    // to case; -1 when there is none (or either is null). An empty word is found at 0.
    static int FindNoCase(const char* text, const char* word);

    // Three significant digits from 0.01 up to 10000, the nearest multiple of 10 above that;
    // 0 for |x| < 0.01. A value that is not finite is returned unchanged.
    static double RoundTo3Digits(double x);

    // The 1-2-5 value above the leading digit of |x|, with the sign of x; 1 for |x| <= 1
    // (+1 for both zeros). Infinite or NaN x is returned unchanged.
    static double NextStep125(double x);

    // One step of the 1-2-5 ladder in the numeric direction asked for (up = larger values):
    // x * 2.5 from leading digit 2 upwards, x * 0.4 from 5 downwards, else x * 2 or x * 0.5.
    // Zero steps to 1 either way; infinite or NaN x gives 0.
    static double Step125(bool up, double x);

    // x truncated to one significant digit, d * 10^e with the sign of x (3456 -> 3000,
    // 9999.99999 -> 10000). Zero gives 10 (negative zero -10); infinite or NaN x unchanged.
    static double FloorToLeadingDigit(double x);

    // Moves the leading digit by one in the numeric direction asked for: x * (d+1)/d upwards;
    // x * (d-1)/d downwards, x * 0.9 for d = 1. Zero stays 0; infinite or NaN x gives 0.
    static double StepLeadingDigit(bool up, double x);
};

// Axis label: x in at most width characters, width + 1 when x is negative. Whole numbers (and
// values whose integer part leaves no room for decimals) are written as integers, shortened
// to "<digits>e<k>" when too long; other values with "%.*g" at the largest precision that fits,
// exponents written short ("1.5e5", "2e-5") and padded with mantissa zeros to the full width.
// Axes use width 6 (frequency and time) and 8 (dB).
std::string FormatLabel(double x, int width);
