/*
 * Holds the HTML and scripts that real windows load, and maps request paths to them for two
 * servers. test_assets() feeds the shell's own asset scheme, and loopback_page() feeds the HTTP
 * server, whose pages count as remote callers. Pages that probe something collect their findings
 * in one object and send it last, so a test that sees the report has the full result. The plain,
 * framed and popup pages report nothing; they exist to cause navigations and window requests.
 */
#pragma once

// The pages the real-window tests load. Each reports what it saw through the
// bridge's "report" command.

#include <map>
#include <string>

#include "shell/api/shell_config.h"

namespace tovaru::testing {

// As strict as a page can make it: no inline script, fetches to itself only.
inline constexpr const char* kStrictPolicy = "default-src 'self'; connect-src 'self'";

// The inline script comes first and sets a flag that local.js reads. With kStrictPolicy in force
// the flag stays unset, so the report's inline_ran is false.
inline constexpr const char* kLocalPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>local</title></head>
<body><script>window.inlineRan = true;</script><script src="local.js"></script></body></html>
)";

// Tries the bridge from a local page. attempt() turns a rejection into a value, so one failing
// command does not stop the rest. The four commands cover an echo with non-ASCII text, a handler's
// rejection, an allowed command without a handler and one the authority refuses. The script then
// fetches the IPC scheme directly and tries to overwrite and delete the bridge object. It keeps
// its own references to the object and to invoke, so it can compare identity and still report
// afterwards.
inline constexpr const char* kLocalScript = R"js((async function () {
  var internals = window.__TOVARU_INTERNALS__;
  var invoke = internals.invoke;
  async function attempt(command, args) {
    try { return { ok: true, value: await invoke(command, args) }; }
    catch (error) { return { ok: false, error: String(error) }; }
  }
  var out = { origin: location.origin, inline_ran: window.inlineRan === true,
              start_script_saw: window.startScriptSaw || "nothing" };
  try {
    var again = await fetch("local.html");
    out.policy_header = again.headers.get("Content-Security-Policy");
  } catch (error) {
    out.policy_header = "fetch failed: " + error;
  }
  out.echo = await attempt("echo", { n: 1, text: "日本語" });
  out.rejected = await attempt("reject_me", {});
  out.unknown = await attempt("missing", {});
  out.forbidden = await attempt("forbidden", {});
  try {
    await fetch("tovaru-ipc://localhost/echo", { method: "POST", body: "{}" });
    out.direct_fetch = "reached";
  } catch (error) {
    out.direct_fetch = "blocked";
  }
  try { window.__TOVARU_INTERNALS__ = null; } catch (error) {}
  try { delete window.__TOVARU_INTERNALS__; } catch (error) {}
  out.still_there = window.__TOVARU_INTERNALS__ === internals;
  await invoke("report", out);
})();
)js";

// Takes the address of the page to frame from its "frame" query parameter, because the loopback
// port is known only at run time.
inline constexpr const char* kFrameHostPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>frame host</title></head>
<body><script src="frame-host.js"></script></body></html>
)";

// The frame posts its findings to this page, which reports them on its behalf. The listener is
// added before the frame exists, so its message cannot be missed.
inline constexpr const char* kFrameHostScript = R"js((function () {
  window.addEventListener("message", function (event) {
    window.__TOVARU_INTERNALS__.invoke("report", { frame: JSON.parse(event.data) });
  });
  var frame = document.createElement("iframe");
  frame.src = new URLSearchParams(location.search).get("frame");
  document.body.appendChild(frame);
})();
)js";

// Served from the loopback server: another origin than the shell's assets.
inline constexpr const char* kFramePage = R"(<!doctype html>
<html><head><meta charset="utf-8"></head><body><script>
(async function () {
  var bridge = typeof window.__TOVARU_INTERNALS__;
  var outcome;
  try {
    var response = await fetch("tovaru-ipc://localhost/echo", { method: "POST", body: "{\"n\":2}" });
    outcome = await response.json();
  } catch (error) {
    outcome = "fetch failed: " + error;
  }
  parent.postMessage(JSON.stringify({ bridge: bridge, outcome: outcome }), "*");
})();
</script></body></html>
)";

// Expects the bridge to be present on a remote page. RecordingAuthority refuses "echo" to it, so
// the echo part should read ok: false, while "report" still goes through.
inline constexpr const char* kRemotePage = R"(<!doctype html>
<html><head><meta charset="utf-8"></head><body><script>
(async function () {
  var invoke = window.__TOVARU_INTERNALS__.invoke;
  var echo;
  try { echo = { ok: true, value: await invoke("echo", {}) }; }
  catch (error) { echo = { ok: false, error: String(error) }; }
  await invoke("report", { echo: echo });
})();
</script></body></html>
)";

inline constexpr const char* kPlainPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>plain</title></head><body>plain</body></html>
)";

// The query marks the inner load: a navigation to "plain.html?in-frame" can only come from this
// frame, not from a test that opens plain.html itself.
inline constexpr const char* kFramedPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>framed</title></head>
<body><iframe src="plain.html?in-frame"></iframe></body></html>
)";

// The query picks how the new window is asked for and is passed on to it: "?link-1" clicks a link
// to "plain.html?link-1", so a test can tell from the target which request it sees.
inline constexpr const char* kPopupPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>popup</title></head>
<body><script src="popup.js"></script></body></html>
)";

// "?open-..." asks with window.open(), "?link-..." with a target=_blank link.
inline constexpr const char* kPopupScript = R"js(
window.addEventListener("load", function () {
  setTimeout(function () {
    var target = "plain.html?" + location.search.slice(1);
    if (location.search.indexOf("?link") === 0) {
      var link = document.createElement("a");
      link.href = target;
      link.target = "_blank";
      document.body.appendChild(link);
      link.click();
    } else {
      window.open(target, "_blank");
    }
  }, 0);
});
)js";

// Keys start with a slash, as MapAssets looks them up. The third value is the page's own content
// policy; only local.html sets one, which its script reads back from the response header.
inline std::map<std::string, shell::Asset> test_assets() {
    return {
        {"/plain.html", {kPlainPage, "text/html", std::nullopt}},
        {"/framed.html", {kFramedPage, "text/html", std::nullopt}},
        {"/popup.html", {kPopupPage, "text/html", std::nullopt}},
        {"/popup.js", {kPopupScript, "text/javascript", std::nullopt}},
        {"/local.html", {kLocalPage, "text/html", std::string(kStrictPolicy)}},
        {"/local.js", {kLocalScript, "text/javascript", std::nullopt}},
        {"/frame-host.html", {kFrameHostPage, "text/html", std::nullopt}},
        {"/frame-host.js", {kFrameHostScript, "text/javascript", std::nullopt}},
    };
}

// Served from the loopback server's /download as an attachment "report.pdf".
inline constexpr const char* kDownloadBody = "%PDF-1.4 not really a pdf\n";

// Compares the whole path. An empty string means there is no such page, and the server turns it
// into a 404, so a page added here must not be empty.
inline std::string loopback_page(const std::string& path) {
    if (path == "/frame.html") return kFramePage;
    if (path == "/remote.html") return kRemotePage;
    return {};
}

}  // namespace tovaru::testing
