// The text of browser mode's "/host.js".
#include "hosts/http/host_script.hpp"

namespace fenrow {

// The token arrives once in the address's fragment (#token=…). It is kept in
// session storage, so a reload of the same tab keeps working, and removed
// from the address bar so it ends up in no bookmark or screenshot.
std::string_view serveHostScript() {
    // The script looks for a token=… part in the fragment, decodes it, removes only that part and
    // keeps the rest of the fragment. Without one, it falls back to session storage, then to an
    // empty token. call posts the JSON arguments (an empty array when none) to /api/<operation>
    // with the bearer token and returns the parsed body on an ok status. Other statuses throw the
    // body's error string or a status message. Clipboard writes try the async clipboard API first,
    // then a hidden selected textarea. Both window properties are frozen and non-writable.
    return R"JS("use strict";
(() => {
  const tokenKey = "fenrow:serveToken";

  function takeToken() {
    const match = /(?:^#|&)token=([^&]*)/.exec(location.hash);
    if (match) {
      const token = decodeURIComponent(match[1]);
      try { sessionStorage.setItem(tokenKey, token); } catch (ignored) { /* private mode: this load still works */ }
      const rest = location.hash.slice(1).split("&").filter((part) => !part.startsWith("token=")).join("&");
      history.replaceState(history.state, "", location.pathname + location.search + (rest ? "#" + rest : ""));
      return token;
    }
    try { return sessionStorage.getItem(tokenKey) || ""; } catch (ignored) { return ""; }
  }

  const token = takeToken();

  async function call(operation, args) {
    let response;
    const payload = JSON.stringify(args === undefined ? [] : args);
    try {
      response = await fetch("/api/" + encodeURIComponent(operation), {
        method: "POST",
        headers: { "Content-Type": "application/json", "Authorization": "Bearer " + token },
        body: payload,
        cache: "no-store",
        // A small call made as the tab reloads or closes (the last typed notes)
        // still reaches Fenrow; the browser allows this only for small bodies.
        keepalive: payload.length < 60000,
      });
    } catch (error) {
      throw new Error("cannot reach Fenrow: " + (error && error.message ? error.message : String(error)));
    }
    const text = await response.text();
    let body = null;
    try { body = text ? JSON.parse(text) : null; } catch (ignored) { body = null; }
    if (response.ok) return body;
    const message = body && typeof body.error === "string" ? body.error : "Fenrow answered with status " + response.status;
    throw new Error(message);
  }

  function copyWithSelection(text) {
    const area = document.createElement("textarea");
    area.value = text;
    area.setAttribute("readonly", "");
    area.style.position = "fixed";
    area.style.opacity = "0";
    (document.body || document.documentElement).appendChild(area);
    area.select();
    let copied = false;
    try { copied = document.execCommand("copy"); } catch (ignored) { copied = false; }
    area.remove();
    return copied;
  }

  async function clipboardSetText(text) {
    try {
      if (navigator.clipboard && navigator.clipboard.writeText) {
        await navigator.clipboard.writeText(String(text));
        return true;
      }
    } catch (ignored) { /* denied or unfocused: try the older way */ }
    return copyWithSelection(String(text));
  }

  function browserOpenURL(url) {
    window.open(String(url), "_blank", "noopener");
  }

  Object.defineProperty(window, "fenrowBridge", { value: Object.freeze({ call }), enumerable: true });
  Object.defineProperty(window, "fenrowRuntime", {
    value: Object.freeze({ browserOpenURL, clipboardSetText }),
    enumerable: true,
  });
})();
)JS";
}

}  // namespace fenrow
