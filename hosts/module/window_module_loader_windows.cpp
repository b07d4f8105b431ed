// On Windows the page is served to the browser: there is no window module to
// load, so the program points to browser mode and the browser-mode dialogs
// fall back to the page's own.
#include "hosts/module/window_module.hpp"

namespace fenrow {

Result<const WindowModule*> loadWindowModule() { return fail("this build of Fenrow has no window of its own"); }

}  // namespace fenrow
