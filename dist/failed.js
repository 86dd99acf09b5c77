// Shown in place of a page of the service that could not load: why, in the
// user's words, and the way back to the address that failed, by the button
// or by itself when the network comes back. The window opens it with the
// reason, the host and that address in its query.
(function () {
  "use strict";

  var FOCUS_DELAY_MS = 300;
  // What networks that hold everything back until the user signs in answer
  // with their sign-in page: a plain-http address that desktops use to
  // detect them (NetworkManager's check on GNOME). The browser opens it, and
  // the network shows its sign-in there.
  var NETWORK_CHECK = "http://nmcheck.gnome.org/check_network_status.txt";
  var TEXTS = {
    ja: {
      offline: function () {
        return "インターネットにつながっていないため、Tovaru を開けません。つながると自動で開きます。";
      },
      "network-sign-in": function () {
        return "このネットワークを使うには、ネットワークへのログインが必要です。ブラウザでネットワークにログインすると、Tovaru が開きます。";
      },
      untrusted: function (host) {
        return host + " への接続は信頼できません。このコンピューターが信頼する認証局の保証がない証明書が使われています（通信を傍受するネットワークでよく起こります）。安全のため、ページは開いていません。";
      },
      unreachable: function (host) {
        return host + " に接続できませんでした。";
      },
      "cannot-show": function (host) {
        return host + " からの応答を表示できませんでした。";
      },
      btn: "もう一度試す",
      busy: "接続しています…",
      network: "ネットワークにログイン",
    },
    en: {
      offline: function () {
        return "Tovaru can't be opened because you're offline. It will open automatically once you're connected.";
      },
      "network-sign-in": function () {
        return "This network asks you to sign in before you can use it. Sign in to the network in your browser, and Tovaru will open.";
      },
      untrusted: function (host) {
        return "The connection to " + host + " is not trusted: its certificate is not vouched for by any authority this computer trusts, as happens on networks that intercept connections. To keep you safe, the page was not opened.";
      },
      unreachable: function (host) {
        return "Tovaru could not reach " + host + ".";
      },
      "cannot-show": function (host) {
        return "Tovaru could not show the answer from " + host + ".";
      },
      btn: "Try again",
      busy: "Connecting…",
      network: "Sign in to network",
    },
  };

  var language = navigator.language;
  var lang = !language || language.indexOf("ja") === 0 ? "ja" : "en";
  var text = TEXTS[lang];
  document.documentElement.lang = lang;

  var query = new URLSearchParams(location.search);
  // Only a web page's address is gone back to: this page is ours, and an
  // address of another kind (a script's) must not run in it.
  var address = query.get("address") || "";
  var parsed = null;
  try {
    parsed = new URL(address);
  } catch (error) {
    parsed = null;
  }
  if (!parsed || (parsed.protocol !== "https:" && parsed.protocol !== "http:")) {
    parsed = null;
    address = "";
  }
  var host = query.get("host") || (parsed ? parsed.host : "");
  var reason = query.get("reason");
  var sentence = text[reason] && typeof text[reason] === "function" ? text[reason] : text.unreachable;

  var msg = document.getElementById("msg");
  var again = document.getElementById("again");
  var network = document.getElementById("network");
  msg.textContent = sentence(host);
  again.textContent = text.btn;
  if (reason === "network-sign-in") {
    network.textContent = text.network;
    network.hidden = false;
    network.addEventListener("click", function () {
      // Outside the service: the window hands it to the default browser.
      location.href = NETWORK_CHECK;
    });
  }

  // Screen readers do not hear this page's own alert in every engine, so
  // the reason is also handed to the window, which says it as a native alert.
  var said = "";
  function say(words) {
    if (words === said) return;
    said = words;
    var internals = window.__TOVARU_INTERNALS__;
    if (internals && typeof internals.invoke === "function")
      internals.invoke("announce", { text: words }).then(null, function () {});
  }
  say(msg.textContent);

  // One attempt at a time. The button stays focusable while it runs (a
  // disabled button would lose the keyboard focus) and says it is busy.
  var busy = false;
  function attempt(heard) {
    if (busy || !address) return;
    busy = true;
    again.setAttribute("aria-disabled", "true");
    again.textContent = text.busy;
    if (heard) say(text.busy);
    // Any answer at all means the address can be reached again: go back to
    // it, in place of this page, so going back never returns here. A
    // certificate still untrusted fails here as it did, and nothing loads.
    fetch(address, { mode: "no-cors", cache: "no-store" }).then(
      function () {
        location.replace(address);
      },
      function () {
        busy = false;
        again.removeAttribute("aria-disabled");
        again.textContent = text.btn;
        // Heard again when the user asked and it failed again.
        if (heard) {
          said = "";
          say(msg.textContent);
        }
      }
    );
  }

  if (!address) again.hidden = true;
  again.addEventListener("click", function (event) {
    // A press from the keyboard has no pointer position (detail 0): the
    // user cannot see the button change, so the window says it.
    attempt(event.detail === 0);
  });
  window.addEventListener("online", function () {
    attempt(false);
  });
  // The button takes the focus a moment after the load, as on the stopped
  // page: this page may come up in a web process that has just started,
  // which screen readers reach only a moment after the load.
  window.addEventListener("load", function () {
    setTimeout(function () {
      if (!again.hidden) again.focus();
      else if (!network.hidden) network.focus();
    }, FOCUS_DELAY_MS);
  });
})();
