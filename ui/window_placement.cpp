// SPDX-License-Identifier: MIT
// Where the windows owned by the main window open, and the store of the editor's last place.
#include "ui/window_placement.h"

#include "workflow/preferences.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace {

// Chooses where an owned window opens and keeps such places in the preferences. PlaceOwnedWindow
// gathers the owner's frame and the screens' available areas, PlaceWindow decides from that input
// alone, and the result is applied to the window. The choices are tried in order: the stored
// place, right of the owner, left of it, and last an offset position over the owner.
// PlaceEditorWindow goes the same way with the editor's stored place added.
constexpr const char* kEditorGroup = "Editor";
constexpr int kOffsetBelowTop = 40;
// The least width a window may be cut down to in order to leave the panel uncovered.
constexpr int kNarrowestWidth = 200;
// Bounds both the coordinates and the sides accepted from the preferences.
constexpr int kLargestSide = 100000;

// At least three quarters of the window on one screen's available area: a window mostly off
// the screens cannot be used before it is dragged back.
bool OnAScreen(const QRect& place, const QList<QRect>& screens)
{
    // Sides up to 100000 give an area of 10,000,000,000, too large for a 32-bit int.
    const long long whole = static_cast<long long>(place.width()) * place.height();
    for (const QRect& screen : screens) {
        const QRect seen = place.intersected(screen);
        // Three quarters without division: an 800 x 600 window has 480000 pixels and needs 360000
        // on one screen, such as 600 x 600. Parts on different screens are not added up.
        if (4 * static_cast<long long>(seen.width()) * seen.height() >= 3 * whole)
            return true;
    }
    return false;
}

// The screen that holds the main window's centre, else the one it overlaps most, else the first.
QRect ScreenOf(const QRect& owner, const QList<QRect>& screens)
{
    for (const QRect& screen : screens) {
        if (screen.contains(owner.center()))
            return screen;
    }
    // first() needs a non-empty list; PlaceWindow returns before calling this when there are no
    // screens.
    QRect best = screens.first();
    // Starting at -1 lets the first screen win even with an overlap of 0, and the strict
    // comparison keeps the earlier screen on a tie.
    long long bestArea = -1;
    for (const QRect& screen : screens) {
        const QRect common = owner.intersected(screen);
        const long long area = static_cast<long long>(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    return best;
}

// Moves r by the least amount that brings it inside screen (r is no larger than screen).
QRect PulledOnto(QRect r, const QRect& screen)
{
    if (r.right() > screen.right())
        r.moveRight(screen.right());
    if (r.left() < screen.left())
        r.moveLeft(screen.left());
    if (r.bottom() > screen.bottom())
        r.moveBottom(screen.bottom());
    if (r.top() < screen.top())
        r.moveTop(screen.top());
    return r;
}

} // namespace

QRect PlaceWindow(const WindowPlacementInput& input)
{
    const bool storedUsable
        = input.stored && input.stored->width() > 0 && input.stored->height() > 0;
    if (storedUsable && OnAScreen(*input.stored, input.screens))
        return *input.stored;
    // A stored place that is mostly off the screens still supplies its size; only its position is
    // given up.
    QSize size = storedUsable ? input.stored->size() : input.defaultSize;
    if (input.screens.isEmpty())
        return QRect(input.owner.topLeft(), size);

    const QRect screen = ScreenOf(input.owner, input.screens);
    // Limiting the size to the screen is what PulledOnto relies on to fit all four edges.
    size = size.boundedTo(screen.size());
    // QRect::right() is the last column inside, so 1 is added: an owner at x = 100 and 500 wide
    // has right() 599, and the window starts at 600.
    const QRect right(QPoint(input.owner.right() + 1, input.owner.top()), size);
    if (screen.contains(right))
        return right;
    const QRect left(QPoint(input.owner.left() - size.width(), input.owner.top()), size);
    if (screen.contains(left))
        return left;

    // Neither side has room, so the window will cover part of the owner, starting just past the
    // panel when there is one.
    const int firstFreeX
        = input.panel.isEmpty() ? input.owner.left() + kOffsetBelowTop : input.panel.right() + 1;
    QRect offset
        = PulledOnto(QRect(QPoint(firstFreeX, input.owner.top() + kOffsetBelowTop), size), screen);
    // Being pulled onto the screen has moved the window over the panel. It is narrowed instead if
    // enough room is left: with firstFreeX 1000 and screen.right() 1279 the room is 280, and the
    // window spans 1000 to 1279. With less than 200 the overlap stays.
    if (!input.panel.isEmpty() && offset.left() < firstFreeX) {
        const int room = screen.right() + 1 - firstFreeX;
        if (room >= kNarrowestWidth) {
            offset.setLeft(firstFreeX);
            offset.setRight(screen.right());
        }
    }
    return offset;
}

std::optional<QRect> StoredEditorPlace(PreferenceStore& preferences)
{
    return StoredWindowPlace(preferences, kEditorGroup);
}

void StoreEditorPlace(PreferenceStore& preferences, const QRect& place)
{
    StoreWindowPlace(preferences, kEditorGroup, place);
}

std::optional<QRect> StoredWindowPlace(PreferenceStore& preferences, const char* groupName)
{
    PreferenceGroup& group = preferences.Group(groupName);
    const int x = group.ReadInt("X", INT_MIN, -kLargestSide, kLargestSide);
    const int y = group.ReadInt("Y", INT_MIN, -kLargestSide, kLargestSide);
    const int width = group.ReadInt("Width", 0, 1, kLargestSide);
    const int height = group.ReadInt("Height", 0, 1, kLargestSide);
    // INT_MIN and 0 lie outside the accepted ranges and so mark a missing value; a group with any
    // of the four missing counts as no stored place.
    if (x == INT_MIN || y == INT_MIN || width == 0 || height == 0)
        return std::nullopt;
    return QRect(x, y, width, height);
}

void StoreWindowPlace(PreferenceStore& preferences, const char* groupName, const QRect& place)
{
    // The keys must stay the same as those StoredWindowPlace reads.
    PreferenceGroup& group = preferences.Group(groupName);
    group.WriteInt("X", place.x());
    group.WriteInt("Y", place.y());
    group.WriteInt("Width", place.width());
    group.WriteInt("Height", place.height());
}

void PlaceOwnedWindow(
    QWidget& window, const QWidget* owner, const QRect& panel, const WindowPlacementInput& given)
{
    // Works on a copy in which panel and screens are replaced, and owner too when there is one;
    // the stored place and default size are the caller's.
    WindowPlacementInput input = given;
    if (owner)
        input.owner = owner->frameGeometry();
    input.panel = panel;
    input.screens.clear();
    // The available geometry leaves out areas such as task bars.
    for (const QScreen* screen : QGuiApplication::screens())
        input.screens.append(screen->availableGeometry());
    const QRect place = PlaceWindow(input);
    window.resize(place.size());
    window.move(place.topLeft());
}

void PlaceEditorWindow(
    QWidget& editor, const QWidget* owner, const QRect& panel, PreferenceStore& preferences)
{
    WindowPlacementInput input;
    input.stored = StoredEditorPlace(preferences);
    PlaceOwnedWindow(editor, owner, panel, input);
}
