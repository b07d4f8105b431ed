// The window opens inside the monitor's work area, whatever size was saved.
#include <gtest/gtest.h>

#include "app/window_fit.hpp"

namespace fenrow {
namespace {

// One saved size, the monitor's work area and the size expected to open; name becomes the test's
// suffix, so it must be a plain identifier.
struct FitCase {
    const char* name;
    WindowState saved;
    WorkArea area;
    WindowSize expected;
};

class WindowFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFit, OpensWithinTheWorkArea) {
    const FitCase& c = GetParam();
    const WindowSize size = fitToWorkArea(c.saved, c.area);
    EXPECT_EQ(size.width, c.expected.width);
    EXPECT_EQ(size.height, c.expected.height);
}

// A 1440 × 800 save on a 1366 × 736 area clamps the width to 1366 and the height to 736 minus the
// title-bar allowance, and a zero area leaves the save unchanged.
INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowFit,
    ::testing::Values(
        // The default 1440 × 800 on a 1366 × 768 laptop with a 32 px panel.
        FitCase{"defaultOnSmallLaptop", {1440, 800, false}, {1366, 736}, {1366, 736 - kTitleBarAllowance}},
        FitCase{"savedSizeThatFits", {1200, 700, false}, {1920, 1050}, {1200, 700}},
        FitCase{"savedOnWiderMonitor", {2500, 900, false}, {1920, 1050}, {1920, 900}},
        FitCase{"unknownWorkArea", {1440, 800, false}, {0, 0}, {1440, 800}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowFitMinimum, ShrinksOnlyBelowThePagesOwnMinimum) {
    EXPECT_EQ(minimumSizeFor({1920, 1050}).width, kWindowMinimumWidth);
    EXPECT_EQ(minimumSizeFor({1920, 1050}).height, kWindowMinimumHeight);
    // Shrinks only below the page's minimum: 640 wide stays 640, and 480 high loses the title-bar
    // allowance.
    const WindowSize tiny = minimumSizeFor({640, 480});
    EXPECT_EQ(tiny.width, 640);
    EXPECT_EQ(tiny.height, 480 - kTitleBarAllowance);
}

}  // namespace
}  // namespace fenrow
