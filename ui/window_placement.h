// SPDX-License-Identifier: MIT
// Where a window owned by the main window (the editor, the Pole-Zero window) opens: its stored
// place when that is usable on a screen, else beside the main window, else offset so that the
// main window's panel stays in sight; and the store of the editor's place.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

class PreferenceStore;
class QWidget;

// The editor's size before any was stored.
inline constexpr QSize kEditorDefaultSize { 700, 500 };

// What the placement looks at, all in global screen coordinates.
struct WindowPlacementInput
{
    QRect owner; // the main window's frame
    QRect panel; // the part of the main window to keep visible (Load, Save, Type, Kind)
    QList<QRect> screens; // the screens' available areas
    std::optional<QRect> stored; // the place the window had when it last closed
    QSize defaultSize = kEditorDefaultSize;
};

// The window's place (top-left and size):
//  1. the stored place, unchanged, when at least three quarters of it lie on one screen's
//     available area;
//  2. otherwise with the stored size (else the default), shrunk to the screen that holds the
//     main window's centre: right of the main window, top edges level, when it fits on that
//     screen; else left of it;
//  3. otherwise just right of the panel, 40 pixels below the main window's top, moved back onto
//     the screen and narrowed (to no less than 200 pixels) so as not to cover the panel.
// With no screen at all, the stored place or the default size at the main window's top-left.
QRect PlaceWindow(const WindowPlacementInput& input);

// Moves and sizes window before it is first shown: PlaceWindow on the main window's frame,
// panel (global coordinates, may be empty) and the screens, with the stored place and the
// default size of given.
void PlaceOwnedWindow(
    QWidget& window, const QWidget* owner, const QRect& panel, const WindowPlacementInput& given);

// The place stored in the settings group "Editor" (X, Y, Width, Height), if all four are there.
std::optional<QRect> StoredEditorPlace(PreferenceStore& preferences);
// Stores the editor's place in the "Editor" group.
void StoreEditorPlace(PreferenceStore& preferences, const QRect& place);

// The same for the window whose place is kept in the settings group groupName.
std::optional<QRect> StoredWindowPlace(PreferenceStore& preferences, const char* groupName);
void StoreWindowPlace(PreferenceStore& preferences, const char* groupName, const QRect& place);

// Places the editor window before it is first shown: PlaceOwnedWindow with its stored place.
void PlaceEditorWindow(
    QWidget& editor, const QWidget* owner, const QRect& panel, PreferenceStore& preferences);
