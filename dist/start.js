// Start page: wait for the Tovaru service, say so when the computer is
// offline, and hand the window over to the service's application page.
(function () {
  "use strict";

  var TEXTS = {
    ja: {
      wait: "Tovaru に接続しています…",
      off: "インターネットにつながっていないため、Tovaru を開けません。つながると自動で開きます。",
      btn: "もう一度つなぐ",
      busy: "接続しています…",
    },
    en: {
      wait: "Connecting to Tovaru…",
      off: "Tovaru can't be opened because you're offline. It will open automatically once you're connected.",
      btn: "Try again",
      busy: "Connecting…",
    },
  };

  // The build writes the home origin in place of the placeholder. The bridge
  // script that the shell injects sets TOVARU_HOME to the same origin; the
  // built-in value serves when the page runs without it.
  var BUILT_IN_HOME = "__ORIGIN__";
  var RETRY_DELAY_MS = 10000;
  // The connecting text is said only when connecting takes this long: on a
  // quick start the service's page follows at once and says itself.
  var CONNECTING_NOTICE_MS = 1000;

  var language = navigator.language;
  var lang = !language || language.indexOf("ja") === 0 ? "ja" : "en";
  var text = TEXTS[lang];
  document.documentElement.lang = lang;

  var msg = document.getElementById("msg");
  var retry = document.getElementById("retry");
  msg.textContent = text.wait;
  retry.textContent = text.btn;

  var home = window.TOVARU_HOME;
  var HOME = typeof home === "string" && home !== "" ? home : BUILT_IN_HOME;
  var timer = 0;
  var ANNOUNCE_WAIT_MS = 500;

  // Screen readers do not hear this page's own live region in every engine,
  // so each change the user waits on is also handed to the window, which
  // says it as a native alert. The window grants that only to its own
  // pages; in a plain browser there is no bridge and the live region is all
  // there is. A text is not handed over twice in a row.
  var said = "";
  // Returns the call under way, if the text was handed over.
  function say(words) {
    if (words === said) return null;
    said = words;
    var internals = window.__TOVARU_INTERNALS__;
    if (!internals || typeof internals.invoke !== "function") return null;
    return internals.invoke("announce", { text: words }).then(null, function () {});
  }
  var connectingNotice = setTimeout(function () {
    say(text.wait);
  }, CONNECTING_NOTICE_MS);

  function showOffline() {
    clearTimeout(connectingNotice);
    // Said after the first failure and after an attempt the user or the
    // network started; the silent retries every 10 s change nothing.
    say(text.off);
    msg.textContent = text.off;
    retry.hidden = false;
    setBusy(false);
    timer = setTimeout(tryOpen, RETRY_DELAY_MS);
  }

  // While an attempt runs the button says it is busy and ignores presses,
  // but stays focusable: a disabled button would drop the keyboard focus,
  // and a keyboard user could not press it again when the attempt fails.
  var busy = false;
  function setBusy(value) {
    busy = value;
    if (value) retry.setAttribute("aria-disabled", "true");
    else retry.removeAttribute("aria-disabled");
    retry.textContent = value ? text.busy : text.btn;
  }

  function tryOpen() {
    if (timer) clearTimeout(timer);
    timer = 0;
    setBusy(true);
    // "no-cors" gives an opaque response whose status cannot be read: any
    // answer at all means the service is reachable. "no-store" keeps a
    // cached answer from hiding that the computer is offline.
    fetch(HOME + "/favicon.ico", { mode: "no-cors", cache: "no-store" }).then(
      function () {
        // Replace, so that going back never returns to this page.
        location.replace(HOME + "/app");
      },
      showOffline
    );
  }

  retry.addEventListener("click", function (event) {
    if (busy) return;
    // A press is the user asking again: if this attempt fails too, the
    // offline text is said again.
    said = "";
    // A press from the keyboard has no pointer position (detail 0): the
    // user hears that the attempt has started.
    if (event.detail === 0) say(text.busy);
    tryOpen();
  });
  window.addEventListener("online", function () {
    // The window gets the text before the attempt: a service that answers
    // at once replaces this page, and a call still under way would be cut
    // off with it, so the user would never hear it connecting. The attempt
    // waits for the call, ANNOUNCE_WAIT_MS at the most.
    var told = say(text.busy);
    if (!told) {
      tryOpen();
      return;
    }
    var started = false;
    function attempt() {
      if (started) return;
      started = true;
      tryOpen();
    }
    told.then(attempt, attempt);
    setTimeout(attempt, ANNOUNCE_WAIT_MS);
  });
  tryOpen();
})();
