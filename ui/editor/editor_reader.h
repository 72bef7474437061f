// SPDX-License-Identifier: MIT
// Reading an editor text as a filter: its biquad sections always, its header's parameters when
// it has a readable header.
#pragma once

#include "engine/filter_types.h"
#include "ui/editor/editor_text.h"

#include <string>

// Sampling frequencies outside 0 .. 1e10 Hz count as 0.
double UsableSamplingFrequency(double fs);

// The filter of a text held in a copy, for the application: steps of the hand-off's read.
// editSpec and editDesign receive what the text holds (the editor's own records); spec and
// design receive the caller's view of it: the full request when the text names a type and a
// kind with a sampling frequency, else only the sampling frequency, and the sections. Nonzero
// on success; 0 for a text of fewer than 16 or of 64520 and more characters, or one without
// a complete section, or one that the section reader refuses (reason, when given, then
// receives why in one line).
int ReadFilterFromCopy(const EditorCopy& copy, FilterSpec& editSpec, FilterDesign& editDesign,
    FilterSpec& spec, FilterDesign& design, std::string* reason = nullptr);
