// SPDX-License-Identifier: MIT
// Where the editor window opens (ui/window_placement.h), under the editor's names.
#pragma once

#include "ui/window_placement.h"

using EditorPlacementInput = WindowPlacementInput;

inline QRect PlaceEditor(const EditorPlacementInput& input)
{
    return PlaceWindow(input);
}
