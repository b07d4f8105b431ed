// Fitting the window's saved size to the screen it opens on: a size saved on
// a larger monitor (or the default) must not open past the edges of a
// smaller one, where the page's top bar and the database button would be cut.
#pragma once

#include <algorithm>

#include "app/config_files.hpp"

namespace fenrow {

// The part of a monitor windows may use (without panels and docks), in pixels.
struct WorkArea {
    int width = 0;
    int height = 0;
};

// The smallest window the page is laid out for, unless the work area is smaller still.
constexpr int kWindowMinimumWidth = 800;
constexpr int kWindowMinimumHeight = 500;
// Room kept for the title bar the desktop adds above the window's content.
constexpr int kTitleBarAllowance = 48;

struct WindowSize {
    int width = 0;
    int height = 0;
};

// The room for the window's content: the work area without the title bar.
inline WindowSize usableContent(const WorkArea& area) {
    return {area.width, std::max(1, area.height - kTitleBarAllowance)};
}

// The content size to open with: the saved size, shrunk to fit inside the
// work area with its title bar. An unknown work area (0 × 0) changes nothing.
// Inline: the window module takes only what the program itself uses from
// the backend's library, and the program never calls this.
inline WindowSize fitToWorkArea(const WindowState& saved, const WorkArea& area) {
    if (area.width <= 0 || area.height <= 0) return {saved.width, saved.height};
    const WindowSize room = usableContent(area);
    return {std::min(saved.width, room.width), std::min(saved.height, room.height)};
}

// The minimum content size: the page's own minimum, or less where the work area is smaller.
inline WindowSize minimumSizeFor(const WorkArea& area) {
    if (area.width <= 0 || area.height <= 0) return {kWindowMinimumWidth, kWindowMinimumHeight};
    const WindowSize room = usableContent(area);
    return {std::min(kWindowMinimumWidth, room.width), std::min(kWindowMinimumHeight, room.height)};
}

}  // namespace fenrow
