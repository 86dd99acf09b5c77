// Runs in every page of the fake service. It tells the service what the page
// saw (its address, the globals the desktop app gives pages, whether the
// app's internal invoke object is reachable) and, in top-level pages of the
// service, carries out the actions that a test queued through the control API.
(function () {
  'use strict';
  var page = document.documentElement.getAttribute('data-page') || 'unknown';
  var top_level = window === window.top;
  var page_id = Math.random().toString(36).slice(2);

  function report(event, data) {
    var body = JSON.stringify({
      page: page, page_id: page_id, event: event, top: top_level,
      href: location.href, data: data || {}
    });
    try {
      fetch('/__e2e/report', { method: 'POST', body: body, keepalive: true,
                               headers: { 'Content-Type': 'application/json' } });
    } catch (e) { /* nothing to report to */ }
  }
  window.__e2e_report = report;

  var seen = {
    home: typeof window.TOVARU_HOME === 'undefined' ? null : window.TOVARU_HOME,
    desktop: typeof window.TOVARU_DESKTOP === 'undefined' ? null : window.TOVARU_DESKTOP,
    internals: typeof window.__TOVARU_INTERNALS__ !== 'undefined',
    lang: document.documentElement.lang,
    referrer: document.referrer
  };
  report('load', seen);

  // A script the page runs at every load of this tab, as a page's own code
  // would (a page that reloads itself keeps its state here).
  if (top_level) {
    try {
      var boot = sessionStorage.getItem('__e2e_boot');
      if (boot) (0, eval)(boot);
    } catch (e) { report('boot-error', { error: String(e) }); }
  }

  // The finish page reads the code and the verifier from its fragment. A
  // second sign-in that completes while this page is shown changes only the
  // fragment, so it reports again on each change, as the service's page must.
  if (page === 'finish') {
    var report_finish = function () {
      var params = new URLSearchParams(location.hash.slice(1));
      report('finish', { c: params.get('c'), v: params.get('v') });
    };
    window.addEventListener('hashchange', report_finish);
    report_finish();
  }

  // Where the viewport's corner is on the screen, as the last pointer move
  // over the page showed it: the window may show a bar above the page.
  var viewport_origin = null;
  document.addEventListener('mousemove', function (e) {
    viewport_origin = { x: e.screenX - e.clientX, y: e.screenY - e.clientY };
  }, true);

  function element_rect(id) {
    var el = document.getElementById(id);
    if (!el) return null;
    var r = el.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height, origin: viewport_origin };
  }

  function invoke(action) {
    var internals = window.__TOVARU_INTERNALS__;
    report('invoke-start', { command: action.command, args: action.args, t0: Date.now(),
                            internals: !!internals });
    if (!internals || typeof internals.invoke !== 'function') {
      report('invoke-result', { ok: false, error: 'no invoke function' });
      return;
    }
    Promise.resolve()
      .then(function () { return internals.invoke(action.command, action.args); })
      .then(function (result) { report('invoke-result', { ok: true, result: result }); },
            function (error) { report('invoke-result', { ok: false, error: String(error) }); });
  }

  // Many calls one after another, each awaited, then one report: for the
  // memory benchmark, which would wait minutes for one queued action each.
  function invoke_repeat(action) {
    var internals = window.__TOVARU_INTERNALS__;
    var done = 0;
    var failed = 0;
    var next = function () {
      if (done === action.times) {
        report('invoke-repeat-done', { done: done, failed: failed });
        return;
      }
      var i = done;
      Promise.resolve()
        .then(function () {
          return internals.invoke(action.command,
                                  { count: i % 100, fresh: i % 10 === 0, ja: i % 2 === 0 });
        })
        .catch(function () { failed += 1; })
        .then(function () { done += 1; next(); });
    };
    next();
  }

  // Runs a test's script in the page and reports what it gave, awaited when
  // it is a promise. Only the fake service's own pages run it.
  function evaluate(action) {
    Promise.resolve()
      .then(function () { return (0, eval)(action.script); })
      .then(function (value) { report('eval', { tag: action.tag, value: value }); },
            function (error) { report('eval', { tag: action.tag, error: String(error) }); });
  }

  function add_frame(which) {
    var frame = document.createElement('iframe');
    frame.src = window.__e2e_frames[which];
    frame.id = 'frame-' + which;
    document.getElementById('frames').appendChild(frame);
  }

  // A link of the test's choosing, for a real click on it.
  function add_link(id, href) {
    var link = document.getElementById(id) || document.createElement('a');
    link.id = id;
    link.href = href;
    link.textContent = id;
    (document.querySelector('nav') || document.body).appendChild(link);
    report('link-added', { id: id });
  }

  function run(action) {
    switch (action.type) {
      case 'rect': report('rect', { id: action.id, rect: element_rect(action.id) }); break;
      case 'click': document.getElementById(action.id).click(); break;
      case 'hash': location.hash = action.value; break;
      case 'navigate': location.href = action.href; break;
      case 'reload': location.reload(); break;
      case 'invoke': invoke(action); break;
      case 'invoke-repeat': invoke_repeat(action); break;
      case 'eval': evaluate(action); break;
      case 'add-frame': add_frame(action.which); break;
      case 'add-link': add_link(action.id, action.href); break;
      case 'frame': {
        var frame = document.getElementById('frame-' + action.which);
        if (frame) frame.contentWindow.postMessage(action.message, '*');
        break;
      }
      default: report('unknown-action', { action: action });
    }
  }

  // Every top-level page takes actions (all hosts share one queue), so that a
  // test can bring the window back to "/app" from wherever it is.
  if (top_level) {
    var poll = function () {
      fetch('/__e2e/next-action', { cache: 'no-store' })
        .then(function (r) { return r.json(); })
        .then(function (action) {
          if (action) {
            try { run(action); } catch (e) { report('action-error', { error: String(e) }); }
          }
        })
        .catch(function () {})
        .then(function () { setTimeout(poll, 150); });
    };
    poll();
  }

  // A frame navigates on its own, with no click, when the page asks it to.
  if (!top_level) {
    window.addEventListener('message', function (e) {
      if (e.data && typeof e.data.navigate === 'string') location.href = e.data.navigate;
    });
  }

  // The embedded Figma view has no invoke object (frames get no bridge), so it
  // tries the command channel directly, as a hostile frame would.
  if (page === 'figma') {
    var try_notices = function (count) {
      var attempt = { internals: typeof window.__TOVARU_INTERNALS__ !== 'undefined' };
      fetch('tovaru-ipc://localhost/notices', {
        method: 'POST', headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ count: count, fresh: true, ja: false })
      }).then(function (r) {
        attempt.status = r.status;
        return r.text();
      }).then(function (text) {
        // The channel answers a JSON outcome; only {"ok": true} is success.
        var outcome = null;
        try { outcome = JSON.parse(text); } catch (e) { /* not an outcome */ }
        attempt.outcome = outcome;
        attempt.refused = !(attempt.status >= 200 && attempt.status < 300 && outcome && outcome.ok === true);
        report('notices-attempt', attempt);
      }).catch(function (e) {
        attempt.error = String(e);
        attempt.refused = true;
        report('notices-attempt', attempt);
      });
      // Shown top-level, the page has the invoke object; the call must still
      // be refused, since the page is not of the home origin.
      if (attempt.internals) {
        Promise.resolve()
          .then(function () {
            return window.__TOVARU_INTERNALS__.invoke('notices', { count: count, fresh: true, ja: false });
          })
          .then(function (result) { report('notices-invoke', { ok: true, result: result }); },
                function (error) { report('notices-invoke', { ok: false, error: String(error) }); });
      }
    };
    window.addEventListener('message', function (e) {
      if (e.data && e.data.notices !== undefined) try_notices(e.data.notices);
    });
    try_notices(4242);
  }
})();
