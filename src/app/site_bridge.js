// Runs at document start in the top-level document of every page of the main
// window, before the page's own scripts. The shell writes the home origin in
// place of the two origin placeholders. Everything lives in this one function
// so that the page gains nothing but the two globals.
(function () {
  "use strict";

  window.TOVARU_HOME = "__ORIGIN__";
  // Only the service's own pages learn the version and report notices; any
  // other page that stays in the window is left alone.
  if (window.location.origin !== "__ORIGIN__") return;
  window.TOVARU_DESKTOP = "1.0.0";

  // The identifier admits no "/", "." or "%", so it cannot move the request
  // below to another path of the service.
  var ORG_PATTERN = /^#\/o\/([A-Za-z0-9_-]{1,64})/;
  var MAX_COUNT = 9999;

  var last = -1;
  var org = "";

  // Calls into the shell. A missing bridge or a refused call only means that
  // no badge or notification appears; the page must never see an error.
  function inv(cmd, args) {
    try {
      var internals = window.__TOVARU_INTERNALS__;
      if (!internals) return;
      var result = internals.invoke(cmd, args);
      if (result && typeof result.catch === "function") result.catch(function () {});
    } catch (ignored) {
      // Nothing to do: the next poll tries again.
    }
  }

  function pageIsJapanese() {
    var root = document.documentElement;
    var lang = (root && root.getAttribute("lang")) || "ja";
    return lang.indexOf("ja") === 0;
  }

  function unreadCount(body) {
    var n = Number(body.unread);
    if (isNaN(n)) return 0;
    return Math.min(Math.max(n, 0), MAX_COUNT);
  }

  function tick() {
    var match = ORG_PATTERN.exec(window.location.hash);
    if (!match) return;
    if (match[1] !== org) {
      org = match[1];
      last = -1;
    }
    var polled = org;
    fetch("/api/o/" + polled + "/notices", { credentials: "same-origin" })
      .then(function (response) {
        if (!response.ok) return undefined;
        return response.json().then(function (body) {
          var n = unreadCount(body);
          // A poll that was still under way when the user opened another
          // organisation would report that organisation's count as if it
          // were the new one's, and a later report could then be taken for
          // a rise; it is dropped instead.
          if (polled !== org) return;
          inv("notices", { count: n, fresh: last >= 0 && n > last, ja: pageIsJapanese() });
          last = n;
        });
      })
      .catch(function () {
        // Offline, a body that is not JSON, or JSON null: skip this report.
      });
  }

  window.addEventListener("hashchange", function () {
    setTimeout(tick, 1500);
  });
  setTimeout(tick, 4000);
  setInterval(tick, 60000);
})();
