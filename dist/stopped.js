// Shown in place of the service when the window's web process kept ending
// (crashing or running out of memory) and reloading was given up. Trying
// again goes back through the start page, as a launch does.
(function () {
  "use strict";

  var FOCUS_DELAY_MS = 300;
  var TEXTS = {
    ja: {
      msg: "Tovaru の画面が何度も続けて止まったため、読み込みを中断しました。",
      btn: "もう一度試す",
    },
    en: {
      msg: "Tovaru stopped loading because the page kept crashing.",
      btn: "Try again",
    },
  };

  var language = navigator.language;
  var lang = !language || language.indexOf("ja") === 0 ? "ja" : "en";
  var text = TEXTS[lang];
  document.documentElement.lang = lang;

  document.getElementById("msg").textContent = text.msg;
  // The reason is also handed to the window, which says it as a native
  // alert: not every screen reader hears this page's own alert role here.
  var internals = window.__TOVARU_INTERNALS__;
  if (internals && typeof internals.invoke === "function")
    internals.invoke("announce", { text: text.msg }).then(null, function () {});
  var again = document.getElementById("again");
  again.textContent = text.btn;
  // The button takes the focus a moment after the page has loaded, not as
  // it loads: this page comes up in a web process that has just started,
  // whose page screen readers can reach only a moment after the load, and
  // a focus change they cannot reach yet goes unheard (Orca 48 drops it as
  // coming from a dead object).
  window.addEventListener("load", function () {
    setTimeout(function () {
      again.focus();
    }, FOCUS_DELAY_MS);
  });
  again.addEventListener("click", function () {
    // Replace, so that going back never returns to this page.
    location.replace("index.html");
  });
})();
