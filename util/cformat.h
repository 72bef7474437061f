// SPDX-License-Identifier: MIT
// Locale-independent number formatting and scanning: printf and strtod in the "C" locale,
// whatever the process locale, with exponents always written with a sign and at least
// three digits ("1e+006", " 1.0000000000000000e+000").
#pragma once

#include <cstdarg>
#include <string>

// printf-style formatting in the "C" locale with three-digit exponents in %e, %E, %g and %G.
// Supports the flags "-+ #0", a width and a precision (digits or '*'), the length modifiers
// h, l, ll, L, z, j, t, and the conversions d i u o x X c s f F e E g G p %.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatCv(const char* format, va_list args);

// Appends FormatC("%.*g", precision, value) to out without going through printf: the same
// text, in a fraction of the time (for the long CSV tables of orvane-cli). precision 1 to 17.
void AppendGeneralC(std::string& out, double value, int precision);

// The shortest text that strtod reads back as x ("0.1", "24000", "3.0000001", "1e-07"),
// whatever the locale: a value shown in a message as the user typed it, where "%g" would round
// 3.0000001 to "3".
std::string ShortestC(double x);

// strtod in the "C" locale: a point is the decimal separator; end receives the first unread
// character (as with strtod; may be null).
double StrtodC(const char* text, char** end);
