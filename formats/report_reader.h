// SPDX-License-Identifier: MIT
// Reading a report back: the design request from a design report's header, or the biquad
// sections and sampling frequency from any text that holds "Biquad section" blocks.
#pragma once

#include "engine/filter_types.h"

// Reads the dated header and the PARAMETERS lines of a design report from the NUL-terminated
// text into spec. Returns 1 when the text starts with the product word "Orvane", carries a
// readable date after its first ":" and names a type, a kind and an order above 0; 0 otherwise.
// spec is cleared first in every case. fc2 is -1 for the one-edge types, fs -1 when its value
// could not be read; ripple and attenuation are 0 when absent. A value that is not a finite
// number ("inf", "nan", 1e999) counts as unreadable. Ranges are left to validation.
int ReadReportHeader(const char* text, FilterSpec& spec);

// Reads the NUL-terminated text's sampling frequency (after "fs =", or "fs=" when no "fs ="
// occurs; 0 unless above 0 and below 1e10) into fs, and its "Biquad section" blocks into the
// sections of design. Each block's six coefficients (a0 .. b2, written "a1 = v" or "a1=v") are
// taken between its own header and the next "Biquad section" (or the end of the text). Returns
// the number of sections read (1 .. 18, the reading stops at the first block without a number
// or without all six readable coefficients); 0 when there is none; -1 when a block's a0 is not
// exactly 1 or one of its coefficients is not a finite number ("nan", "inf", 1e400). design is
// cleared first and stays clear on 0 and -1.
int ReadBiquadSections(const char* text, FilterDesign& design, double& fs);

// What a whole text holds, as the Load command decides it.
enum class FilterTextKind
{
    kDesign, // a design report: spec holds its request, to be designed again
    kSections, // a text of biquad sections: design and fs hold them
    kNone // neither: "Not a valid Orvane filter File"
};

// The header first: a text whose header reads with fs above 0, order not below 0 and a
// capacity above 0 is a design; otherwise one section or more make it a text of sections.
FilterTextKind RecogniseFilterText(
    const char* text, FilterSpec& spec, FilterDesign& design, double& fs);
