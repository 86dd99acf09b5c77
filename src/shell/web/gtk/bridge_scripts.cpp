#include "shell/web/gtk/bridge_scripts.h"

namespace tovaru::shell::gtk {

// Only strings cross between script worlds: the event detail is a JSON text
// in both directions. The engine runs the two document-start scripts in no
// promised order (here the page world first), so each side greets the
// other when it starts, and calls made before the bridge world listens wait
// in the page script until it does. The page script keeps its own
// references to the few built-ins it uses, taken before any page script
// runs, so a page that replaces them later cannot break its own calls by
// accident.
const char* page_invoke_script() {
    return R"js((function () {
  "use strict";
  if (Object.prototype.hasOwnProperty.call(window, "__TOVARU_INTERNALS__")) return;
  var doc = document;
  var dispatch = EventTarget.prototype.dispatchEvent;
  var listen = EventTarget.prototype.addEventListener;
  var Custom = CustomEvent;
  var Prom = Promise;
  var toJson = JSON.stringify;
  var fromJson = JSON.parse;
  var pending = Object.create(null);
  var lastId = 0;
  // Calls wait here until the bridge world has said that it listens.
  var ready = false;
  var waiting = [];
  function send(text) {
    dispatch.call(doc, new Custom("tovaru-command-call", { detail: text }));
  }
  listen.call(doc, "tovaru-command-ready", function () {
    if (ready) return;
    ready = true;
    for (var i = 0; i < waiting.length; ++i) send(waiting[i]);
    waiting = [];
  });
  listen.call(doc, "tovaru-command-answer", function (event) {
    var answer;
    try { answer = fromJson(event.detail); } catch (_) { return; }
    if (!answer || typeof answer.id !== "number") return;
    var call = pending[answer.id];
    if (!call) return;
    delete pending[answer.id];
    if (answer.ok === true) call.resolve(answer.value);
    else call.reject(typeof answer.error === "string" ? answer.error : "command failed");
  });
  function invoke(command, args) {
    return new Prom(function (resolve, reject) {
      var text;
      var id = ++lastId;
      try {
        text = toJson({ id: id, command: String(command), args: args === undefined ? {} : args });
      } catch (error) {
        reject(error);
        return;
      }
      pending[id] = { resolve: resolve, reject: reject };
      if (ready) send(text);
      else waiting.push(text);
    });
  }
  Object.defineProperty(window, "__TOVARU_INTERNALS__", {
    value: Object.freeze({ invoke: invoke }),
    writable: false,
    configurable: false,
    enumerable: false
  });
  // The bridge world may have started first and announced itself already.
  dispatch.call(doc, new Custom("tovaru-command-hello"));
})();
)js";
}

const char* bridge_world_script() {
    return R"js((function () {
  "use strict";
  function answer(message) {
    document.dispatchEvent(new CustomEvent("tovaru-command-answer", { detail: JSON.stringify(message) }));
  }
  document.addEventListener("tovaru-command-call", function (event) {
    var call;
    try { call = JSON.parse(event.detail); } catch (_) { return; }
    if (!call || typeof call.id !== "number" || typeof call.command !== "string") return;
    var id = call.id;
    fetch("tovaru-ipc://localhost/" + encodeURIComponent(call.command), {
      method: "POST",
      body: JSON.stringify(call.args === undefined ? null : call.args)
    }).then(function (response) {
      return response.json();
    }).then(function (outcome) {
      if (outcome && outcome.ok === true) {
        answer({ id: id, ok: true, value: outcome.value === undefined ? null : outcome.value });
      } else {
        answer({ id: id, ok: false, error: outcome && typeof outcome.error === "string" ? outcome.error : "command failed" });
      }
    }, function () {
      answer({ id: id, ok: false, error: "command failed" });
    });
  });
  function announce() {
    document.dispatchEvent(new CustomEvent("tovaru-command-ready"));
  }
  document.addEventListener("tovaru-command-hello", announce);
  announce();
})();
)js";
}

}  // namespace tovaru::shell::gtk
