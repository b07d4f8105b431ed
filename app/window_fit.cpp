/*
 * Shrinks the saved window size and the page's minimum size to the work area less 48 pixels for
 * the title bar. A work area with a zero or negative side counts as unknown and leaves both sizes
 * unchanged.
 */
#include "app/window_fit.hpp"

#include <algorithm>

namespace fenrow {
namespace {

WindowSize usableContent(const WorkArea& area) {
    // For a 1366 × 768 area the room is 1366 × 720, so a saved 1440 × 800 opens at 1366 × 720; max
    // keeps the height at least 1 on areas 48 pixels tall or less.
    return {area.width, std::max(1, area.height - kTitleBarAllowance)};
}

}  // namespace

WindowSize fitToWorkArea(const WindowState& saved, const WorkArea& area) {
    if (area.width <= 0 || area.height <= 0) return {saved.width, saved.height};
    const WindowSize room = usableContent(area);
    return {std::min(saved.width, room.width), std::min(saved.height, room.height)};
}

WindowSize minimumSizeFor(const WorkArea& area) {
    if (area.width <= 0 || area.height <= 0) return {kWindowMinimumWidth, kWindowMinimumHeight};
    const WindowSize room = usableContent(area);
    // For a 1024 × 500 area the room is 1024 × 452, so the minimum becomes 800 × 452.
    return {std::min(kWindowMinimumWidth, room.width), std::min(kWindowMinimumHeight, room.height)};
}

}  // namespace fenrow
