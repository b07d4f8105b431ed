// The page side of the window's bridge. A call posts {op, args} to the
// "fenrowBridge" handler, args being the JSON text of the argument list; the
// reply is JSON text, {"result": …} or {"error": "…"}, parsed here and never
// evaluated.
#include "hosts/gtk/host_script.hpp"

namespace fenrow::gtk {

std::string_view windowHostScript() {
    static constexpr std::string_view script = R"JS((() => {
  "use strict";
  if (window.fenrowBridge) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  if (!handlers || !handlers.fenrowBridge || !handlers.fenrowRuntime) return;
  const bridge = handlers.fenrowBridge;
  const runtime = handlers.fenrowRuntime;

  async function call(operation, args) {
    const message = { op: String(operation), args: JSON.stringify(args === undefined ? [] : args) };
    const reply = JSON.parse(await bridge.postMessage(message));
    if (Object.prototype.hasOwnProperty.call(reply, "error")) throw new Error(String(reply.error));
    return reply.result;
  }

  function browserOpenURL(url) {
    runtime.postMessage({ fn: "browserOpenURL", url: String(url) }).catch(() => {});
  }

  function clipboardSetText(text) {
    return runtime.postMessage({ fn: "clipboardSetText", text: String(text) }).then(
      (done) => done === true,
      () => false,
    );
  }

  const define = (name, value) =>
    Object.defineProperty(window, name, { value: Object.freeze(value), enumerable: true });
  define("fenrowBridge", { call });
  define("fenrowRuntime", { browserOpenURL, clipboardSetText });
})();
)JS";
    return script;
}

}  // namespace fenrow::gtk
