// The list of operations the page may call, each bound by its own name.
#include "app/app.hpp"

#define FENROW_BIND(operation) bridge.bind(#operation, &App::operation)

namespace fenrow {

const Bridge<App>& App::bridge() {
    static const Bridge<App> bridge = [] {
        Bridge<App> bridge;
        // Lifecycle and host
        FENROW_BIND(IsReady);
        FENROW_BIND(GetVersion);
        FENROW_BIND(GetDBPath);
        FENROW_BIND(GetDefaultDBPath);
        FENROW_BIND(SetDatabasePath);
        FENROW_BIND(RestartApp);
        FENROW_BIND(SaveWindowState);
        FENROW_BIND(ReadClipboardImage);
        FENROW_BIND(SetPrintFileName);
        // General settings
        FENROW_BIND(GetPaydaySettings);
        FENROW_BIND(SavePaydaySettings);
        FENROW_BIND(GetCurrency);
        FENROW_BIND(SetCurrency);
        FENROW_BIND(GetToolSettings);
        FENROW_BIND(SaveToolSettings);
        FENROW_BIND(GetTagVisibility);
        FENROW_BIND(SetTagVisibility);
        FENROW_BIND(GetStatementDismissed);
        FENROW_BIND(SetStatementDismissed);
        return bridge;
    }();
    return bridge;
}

}  // namespace fenrow
