// SPDX-License-Identifier: MIT
// The number formats a biquad cascade can run in (double, float32, the shifted Q15 and Q31 words
// of the common fixed-point kernels, and plain qW.F words), their names and the parser of those.
#pragma once

#include <string>
#include <string_view>

enum class PrecisionKind
{
    kDouble, // the design's own values, unchanged
    kFloat32, // each coefficient rounded to the nearest IEEE single
    kQ15, // 16-bit words with one shift s (0..7) shared by the cascade: F = 15 - s
    kQ31, // 32-bit words with one shared shift s (0..7): F = 31 - s
    kQFormat // W-bit words with F fractional bits and no shift
};

// Word lengths of qW.F, sign bit included, and the largest shift of Q15 and Q31.
inline constexpr int kMinWordBits = 8;
inline constexpr int kMaxWordBits = 32;
inline constexpr int kMaxShift = 7;

struct PrecisionFormat
{
    PrecisionKind kind = PrecisionKind::kDouble;
    // W in bits: 16 for Q15, 32 for Q31, 8..32 for qW.F, 0 for double and float32.
    int wordBits = 0;
    // F of qW.F, 0..W-1; 0 for the other kinds (Q15 and Q31 take W-1-s from their shift).
    int fractionBits = 0;

    bool operator==(const PrecisionFormat&) const = default;
};

inline constexpr PrecisionFormat kDoubleFormat { PrecisionKind::kDouble, 0, 0 };
inline constexpr PrecisionFormat kFloat32Format { PrecisionKind::kFloat32, 0, 0 };
inline constexpr PrecisionFormat kQ15Format { PrecisionKind::kQ15, 16, 0 };
inline constexpr PrecisionFormat kQ31Format { PrecisionKind::kQ31, 32, 0 };

// True for Q15, Q31 and qW.F: the coefficients are stored as integer words.
bool IsFixedPoint(const PrecisionFormat& format);

// True when format is one of the four fixed formats above or a qW.F with W in 8..32 and F in
// 0..W-1.
bool IsValidFormat(const PrecisionFormat& format);

// Builds qW.F. Returns 0 with format set; -1 with error set to a message naming the value and
// its limit when W is outside 8..32 or F outside 0..W-1 (format unchanged).
int MakeQFormat(int wordBits, int fractionBits, PrecisionFormat& format, std::string& error);

// Parses "double", "float32", "q15", "q31" or "qW.F" (W and F in decimal digits), letters in
// either case, nothing before or after. Returns 0 with format set; -1 with error set when the
// text names no format or W or F is out of range (format unchanged).
int ParsePrecisionFormat(std::string_view text, PrecisionFormat& format, std::string& error);

// The canonical name, which ParsePrecisionFormat reads back: "double", "float32", "q15", "q31"
// or "qW.F" such as "q16.14". An invalid format gives "invalid".
std::string PrecisionFormatName(const PrecisionFormat& format);
