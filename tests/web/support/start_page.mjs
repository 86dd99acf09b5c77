// Serves dist/ the way the application's asset scheme does: start.js with the
// home origin written in, and the page under the application's content
// security policy with the hash of that very script added to script-src.
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { pausedPage } from "./browser.mjs";
import { startServer, send } from "./server.mjs";

const DIST = new URL("../../../dist/", import.meta.url);

export const POLICY =
  "default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self'; " +
  "connect-src https: http://127.0.0.1:* http://localhost:*; img-src 'self' data:";

const TYPES = {
  "/index.html": "text/html; charset=utf-8",
  "/start.css": "text/css; charset=utf-8",
  "/start.js": "text/javascript; charset=utf-8",
  "/logo.svg": "image/svg+xml",
  "/stopped.html": "text/html; charset=utf-8",
  "/stopped.js": "text/javascript; charset=utf-8",
  "/failed.html": "text/html; charset=utf-8",
  "/failed.js": "text/javascript; charset=utf-8",
};

export function readDist(name) {
  return readFileSync(new URL(name, DIST));
}

export function startScriptFor(homeOrigin) {
  return Buffer.from(readDist("start.js").toString("utf8").replaceAll("__ORIGIN__", homeOrigin), "utf8");
}

export function policyWithScriptHash(script) {
  const hash = `'sha256-${createHash("sha256").update(script).digest("base64")}'`;
  return POLICY.replace("script-src 'self'", `script-src 'self' ${hash}`);
}

// The start page's own origin. `homeOrigin` is the built-in origin of the
// served start.js.
export async function startAssetServer(homeOrigin) {
  const script = startScriptFor(homeOrigin);
  const policy = policyWithScriptHash(script);
  const server = await startServer((request, response) => {
    const type = TYPES[request.path];
    if (!type) return send(response, 404, "text/plain", "not found");
    const body = request.path === "/start.js" ? script : readDist(request.path.slice(1));
    const headers = request.path.endsWith(".html") ? { "content-security-policy": policy } : {};
    send(response, 200, type, body, headers);
  });
  return { ...server, startUrl: `${server.otherOrigin}/index.html`, policy };
}

// The Tovaru service as the start page sees it: the probe target and "/app".
// Each response closes its connection, so that a probe failed by dropping the
// connection is never retried by the browser on a reused one.
export async function startService() {
  const settings = { faviconStatus: 204, faviconHeaders: {}, holdProbes: false };
  const held = [];
  const server = await startServer((request, response) => {
    const answer = (status, type, body, headers = {}) =>
      send(response, status, type, body, { connection: "close", ...headers });
    if (request.path === "/favicon.ico") {
      const reply = () => answer(settings.faviconStatus, "image/x-icon", "", settings.faviconHeaders);
      // Only a script's fetch is held, not the browser's own favicon load.
      if (settings.holdProbes && request.headers["sec-fetch-dest"] === "empty") {
        held.push({ pass: reply, fail: () => response.socket.destroy() });
        return;
      }
      return reply();
    }
    if (request.path === "/app") return answer(200, "text/html", "<title>app</title><p>app</p>");
    answer(404, "text/plain", "not found");
  });
  // Requests that a script's fetch made, as opposed to the browser's own
  // favicon loads for the tab.
  const probes = () => server.requests.filter((r) => r.path === "/favicon.ico" && r.headers["sec-fetch-dest"] === "empty");
  let taken = 0;
  // Hands over the next held probe; the test then decides its outcome:
  // `fail()` drops the connection (a network failure), `pass()` answers it.
  async function nextProbe() {
    const deadline = Date.now() + 5000;
    while (held.length <= taken) {
      if (Date.now() > deadline) throw new Error(`probe ${taken + 1} never came`);
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    return held[taken++];
  }
  return { ...server, settings, probes, nextProbe, heldCount: () => held.length };
}

export const JA = {
  wait: "Tovaru に接続しています…",
  off: "インターネットにつながっていないため、Tovaru を開けません。つながると自動で開きます。",
  btn: "もう一度つなぐ",
  busy: "接続しています…",
};
export const EN = {
  wait: "Connecting to Tovaru…",
  off: "Tovaru can't be opened because you're offline. It will open automatically once you're connected.",
  btn: "Try again",
  busy: "Connecting…",
};

// One start page against its own fake service. With `holdProbes` each probe
// waits for the test to fail or pass it, and the page clock is paused so the
// retry timer fires only when the test moves the clock.
export async function openStartPage(browser, options, body) {
  const { holdProbes = false, contextOptions = {} } = options;
  const service = await startService();
  service.settings.holdProbes = holdProbes;
  const assets = await startAssetServer(service.origin);
  const context = await browser.newContext(contextOptions);
  try {
    // The language table needs languages that no locale setting gives
    // ("", "JA", none at all), so the browser's answer is replaced.
    if ("language" in options)
      await context.addInitScript((value) => {
        Object.defineProperty(Navigator.prototype, "language", { get: () => value, configurable: true });
      }, options.language);
    const page = holdProbes ? await pausedPage(context) : await context.newPage();
    await body({ page, context, service, assets });
  } finally {
    await context.close();
    await assets.close();
    await service.close();
  }
}

export function view(page) {
  return page.evaluate(() => {
    const retry = document.getElementById("retry");
    return {
      lang: document.documentElement.lang,
      msg: document.getElementById("msg").textContent,
      button: retry.textContent,
      hidden: retry.hidden,
      disabled: retry.getAttribute("aria-disabled") === "true",
    };
  });
}

// The button is marked busy exactly while an attempt is under way.
export const attempting = () => document.getElementById("retry").getAttribute("aria-disabled") === "true";
export const waiting = () => document.getElementById("retry").getAttribute("aria-disabled") !== "true";

