// SPDX-License-Identifier: MIT
// Where the editor window opens: its stored place when that is on a screen, else beside the main
// window, else offset so that the main window's panel stays in sight; and the store of its place.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

// The editor's size before any was stored.
inline constexpr QSize kEditorDefaultSize { 700, 500 };

// What the placement looks at, all in global screen coordinates.
struct EditorPlacementInput
{
    QRect owner; // the main window's frame
    QRect panel; // the part of the main window to keep visible (Load, Save, Type, Kind)
    QList<QRect> screens; // the screens' available areas
    std::optional<QRect> stored; // the place the editor had when it last closed
    QSize defaultSize = kEditorDefaultSize;
};

// The editor's place (top-left and size):
//  1. the stored place, unchanged, when it lies on a screen (at least 100 x 50 pixels of it on
//     one screen's available area);
//  2. otherwise with the stored size (else the default), shrunk to the screen that holds the
//     main window's centre: right of the main window, top edges level, when it fits on that
//     screen; else left of it;
//  3. otherwise just right of the panel, 40 pixels below the main window's top, moved back onto
//     the screen and narrowed (to no less than 200 pixels) so as not to cover the panel.
// With no screen at all, the stored place or the default size at the main window's top-left.
QRect PlaceEditor(const EditorPlacementInput& input);

// The place stored in the settings group "Editor" (X, Y, Width, Height), if all four are there.
std::optional<QRect> StoredEditorPlace();
// Stores the editor's place in the "Editor" group.
void StoreEditorPlace(const QRect& place);

// Places the editor window before it is first shown: PlaceEditor on the main window's frame,
// panel (global coordinates, may be empty), the screens and the stored place.
void PlaceEditorWindow(QWidget& editor, const QWidget* owner, const QRect& panel);
