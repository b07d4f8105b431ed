// Fitting the window's saved size to the screen it opens on: a size saved on
// a larger monitor (or the default) must not open past the edges of a
// smaller one, where the page's top bar and the database button would be cut.
#pragma once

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

// The content size to open with: the saved size, shrunk to fit inside the
// work area with its title bar. An unknown work area (0 × 0) changes nothing.
WindowSize fitToWorkArea(const WindowState& saved, const WorkArea& area);

// The minimum content size: the page's own minimum, or less where the work area is smaller.
WindowSize minimumSizeFor(const WorkArea& area);

}  // namespace fenrow
