// SPDX-License-Identifier: MIT
// Reading a report back: the design request from a design report's header, or the biquad
// sections and sampling frequency from any text that holds "Biquad section" blocks.
#pragma once

#include "engine/filter_types.h"

#include <cstddef>
#include <string>

// Sampling frequencies a text may state lie above 0 Hz and below this one.
inline constexpr double kSamplingFrequencyLimit = 1e10;

// fs above 0 and below kSamplingFrequencyLimit as the reports write it: below
// kWritableSamplingFrequency (so neither NaN nor infinite), so that a report of the filter at fs
// reads back.
bool IsUsableSamplingFrequency(double fs);

// Reads the dated header and the PARAMETERS lines of a design report from the NUL-terminated
// text into spec. Returns 1 when the text starts with the product word "Orvane", carries a
// readable date after its first ":" and names a type, a kind and an order above 0; 0 otherwise.
// spec is cleared first in every case. fc2 is -1 for the one-edge types, fs -1 when its value
// could not be read; ripple and attenuation are 0 when absent. A value that is not a finite
// number ("inf", "nan", 1e999) counts as unreadable. Ranges are left to validation. On 0,
// reason (when given) receives what the header lacks, in one line.
int ReadReportHeader(const char* text, FilterSpec& spec, std::string* reason = nullptr);

// Reads the NUL-terminated text's sampling frequency (after "fs =", or "fs=" when no "fs ="
// occurs; 0 when there is none or its value cannot be read) into fs, and its "Biquad section"
// blocks into the sections of design. Each block's six coefficients (a0 .. b2, written
// "a1 = v" or "a1=v") are taken between its own header and the next "Biquad section" (or the
// end of the text); a "Biquad section" followed by a word instead of a number ends the blocks.
// Returns the number of sections read (1 .. 18); 0 when there is none; -1 when the text is
// refused: its fs value is not usable (0, negative, NaN, 1e10 and above), a block is numbered
// 0, lacks one of the six coefficients, has an a0 other than exactly 1 or a coefficient that is
// not a finite number ("nan", "inf", 1e400), or the text holds more than 18 blocks. Nothing
// of a refused text is kept: design is cleared first and stays clear on 0 and -1, and fs is 0
// when its own value was refused. On 0 and -1, reason (when given) receives why, in one line
// that names the section (its number, and its place when the two differ), the value as written
// and what was expected, or the count of sections and the limit.
int ReadBiquadSections(
    const char* text, FilterDesign& design, double& fs, std::string* reason = nullptr);

// What a whole text holds, as the Load command decides it.
enum class FilterTextKind
{
    kDesign, // a design report: spec holds its request, to be designed again
    kSections, // a text of biquad sections: design and fs hold them
    kNone // neither: "Not a valid Orvane filter File"
};

// The header first: a text whose header reads with fs above 0, order not below 0 and a
// capacity above 0 is a design; otherwise one section or more make it a text of sections. On
// kNone, reason (when given) receives why in one line: the refused section or frequency, what
// the header of a text beginning with "Orvane" lacks, or that no section was found.
FilterTextKind RecogniseFilterText(const char* text, FilterSpec& spec, FilterDesign& design,
    double& fs, std::string* reason = nullptr);

// Why the bytes of a file are no text at all: "the File is empty", or the first byte that is a
// control character other than a blank (a NUL among them), with its place. Empty for a text.
std::string NotTextReason(const char* bytes, size_t length);

// "Not a valid Orvane filter File", the message of a text that is no filter, with the reason on
// the next line as the other messages of the system give theirs.
std::string NotAFilterMessage(const std::string& reason);
