// The window's debug log, switched on with FENROW_LOG_BRIDGE=1: every bridge
// call with its answer, the page's console, and the milestones of the start
// with the time since the process started, to see where the wait for a usable
// page goes.
#pragma once

#include <string_view>

namespace fenrow::gtk {

// True when FENROW_LOG_BRIDGE is "1".
bool debugLogRequested();

// Logs "startup: <milestone> after <ms> ms" when the debug log is on.
void logStartupMilestone(std::string_view milestone);

}  // namespace fenrow::gtk
