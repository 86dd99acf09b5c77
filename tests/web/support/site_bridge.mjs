// The site bridge script on pages of a fake Tovaru service. The service is
// the home origin; the same server under another host name is "another
// origin". Each organisation's notice endpoint answers from a queue of
// replies that the test fills.
import { readFileSync } from "node:fs";
import { installPausedClock } from "./browser.mjs";
import { send, startServer } from "./server.mjs";

export const BRIDGE_SOURCE = readFileSync(new URL("../../../src/app/site_bridge.js", import.meta.url), "utf8");

export function bridgeFor(homeOrigin) {
  return BRIDGE_SOURCE.replaceAll("__ORIGIN__", homeOrigin);
}

const NOTICES = /^\/api\/o\/([^/]+)\/notices$/;

export async function startNoticeService() {
  const replies = new Map();
  const server = await startServer((request, response) => {
    if (request.path === "/page") {
      const lang = request.query.get("lang");
      const root = lang === null ? "<html>" : `<html lang="${lang}">`;
      return send(response, 200, "text/html", `<!DOCTYPE html>${root}<title>page</title><p>page</p></html>`);
    }
    const match = NOTICES.exec(request.path);
    if (!match) return send(response, 404, "text/plain", "not found");
    const queue = replies.get(match[1]) ?? [];
    const reply = queue.shift() ?? { body: { unread: 0 } };
    const answer = () =>
      reply.raw !== undefined
        ? send(response, reply.status ?? 200, "application/json", reply.raw)
        : send(response, reply.status ?? 200, "application/json", JSON.stringify(reply.body));
    if (reply.held) reply.held.then(answer);
    else answer();
  });
  return {
    ...server,
    polls: () => server.requests.filter((r) => NOTICES.test(r.path)),
    // A reply is { body } (sent as JSON), { raw } (sent as is) and an
    // optional status; `held` (a promise) delays it until it settles.
    reply(org, ...queue) {
      replies.set(org, [...(replies.get(org) ?? []), ...queue]);
    },
  };
}

// What the page-side invoke function does in a test: "record" resolves like
// the shell; the others are the failures that the bridge must swallow.
const INVOKE_KINDS = ["record", "absent", "reject", "throw"];

// Runs before the bridge: records what the bridge calls (invoke, fetch) and
// any error that would reach the page.
function instrument(kind) {
  window.__calls = [];
  window.__fetches = [];
  window.__errors = [];
  window.addEventListener("error", (e) => window.__errors.push(String(e.message)));
  window.addEventListener("unhandledrejection", (e) => window.__errors.push(String(e.reason)));
  const realFetch = window.fetch;
  window.fetch = function (resource, options) {
    window.__fetches.push({ url: String(resource), options });
    return realFetch.apply(this, arguments);
  };
  const behaviours = {
    record: () => Promise.resolve(null),
    reject: () => Promise.reject(new Error("refused")),
    throw: () => {
      throw new Error("broken bridge");
    },
  };
  if (kind === "absent") return;
  window.__TOVARU_INTERNALS__ = {
    invoke(cmd, args) {
      window.__calls.push({ cmd, args: JSON.parse(JSON.stringify(args)) });
      return behaviours[kind]();
    },
  };
}

export async function openBridgePage(browser, options, body) {
  // `beforeBridge`: one more init script, run after the instruments and
  // before the bridge.
  const { invoke = "record", beforeBridge } = options;
  if (!INVOKE_KINDS.includes(invoke)) throw new Error(`unknown invoke stub ${invoke}`);
  const service = await startNoticeService();
  const context = await browser.newContext();
  try {
    // The fake clock goes in first: the bridge takes the timer functions
    // that exist when it runs, and those must be the clock's.
    await installPausedClock(context);
    await context.addInitScript(instrument, invoke);
    if (beforeBridge) await context.addInitScript(beforeBridge);
    await context.addInitScript(bridgeFor(service.origin));
    const page = await context.newPage();
    await body({ page, context, service });
  } finally {
    await context.close();
    await service.close();
  }
}

export const reports = (page) => page.evaluate(() => window.__calls.map((c) => c.args));
export const fetches = (page) => page.evaluate(() => window.__fetches.map((f) => f.url));
