// The site bridge script in a real browser, injected before the page's own
// scripts as the shell does it, with the page-side invoke function stubbed
// to record its calls and the page clock moved only by the test.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchChromium, waitFor, waitForPage } from "./support/browser.mjs";
import { BRIDGE_SOURCE, fetches, openBridgePage, reports } from "./support/site_bridge.mjs";

let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

const withBridgePage = (options, body) => openBridgePage(browser, options, body);

const unread = (value) => ({ body: { unread: value } });
const noUnread = { body: { other: 1 } };
const status = (code) => ({ status: code, body: { unread: 1 } });

function openPage(page, service, { hash = "#/o/acme", lang = "ja", origin = service.origin } = {}) {
  const query = lang === null ? "" : `?lang=${encodeURIComponent(lang)}`;
  return page.goto(`${origin}/page${query}${hash}`);
}

// Resolves once the page has seen the change, so the bridge's own
// hashchange handler has run and scheduled its poll.
function setHash(page, hash) {
  return page.evaluate(
    (value) =>
      new Promise((resolve) => {
        window.addEventListener("hashchange", () => resolve(), { once: true });
        location.hash = value;
      }),
    hash,
  );
}

const fetchCount = (page) => page.evaluate(() => window.__fetches.length);
const waitForReports = (page, n) => waitForPage(page, (count) => window.__calls.length >= count, n, `${n} reports`);

// Moves the clock to the next scheduled poll: 4 s after injection, then
// every minute from injection on.
const POLL_STEPS = [4000, 56000];
const pollStep = (index) => POLL_STEPS[index] ?? 60000;

// Runs one poll per step. A step is [reply, count, fresh], or [reply] for a
// poll that must not report; the reports that did come are returned.
async function runPolls(page, service, steps) {
  service.reply("acme", ...steps.map(([reply]) => reply));
  let expected = 0;
  for (const [index, [, count]] of steps.entries()) {
    await page.clock.runFor(pollStep(index));
    await waitFor(() => service.polls().length === index + 1, `poll ${index + 1}`);
    if (count === undefined) {
      // Nothing to wait for but the response; give the page time to read it.
      await new Promise((resolve) => setTimeout(resolve, 100));
    } else {
      await waitForReports(page, ++expected);
    }
  }
  return reports(page);
}

const expectedReports = (steps) =>
  steps.filter(([, count]) => count !== undefined).map(([, count, fresh]) => ({ count, fresh, ja: true }));

describe("globals", () => {
  test("the script text carries the placeholder exactly twice", () => {
    assert.equal(BRIDGE_SOURCE.split("__ORIGIN__").length - 1, 2);
    assert.ok(!BRIDGE_SOURCE.includes(")tovaru_js\""), "would end the raw string it is embedded in");
    assert.ok(!BRIDGE_SOURCE.includes("@"), "the build's configure step would rewrite it");
  });

  test("a page of the home origin gets both globals and nothing else", async () => {
    const snapshot = () => {
      window.__beforeBridge = Object.getOwnPropertyNames(window);
    };
    await withBridgePage({ beforeBridge: snapshot }, async ({ page, service }) => {
      await openPage(page, service);
      await page.clock.runFor(4000);
      await waitForReports(page, 1);
      const added = await page.evaluate(() =>
        Object.getOwnPropertyNames(window).filter((name) => !window.__beforeBridge.includes(name)),
      );
      // Playwright's clock adds its own global when it first moves.
      const ours = added.filter((name) => !name.startsWith("__pw")).sort();
      assert.deepEqual(ours, ["TOVARU_DESKTOP", "TOVARU_HOME", "__beforeBridge"]);
      const globals = await page.evaluate(() => [window.TOVARU_HOME, window.TOVARU_DESKTOP]);
      assert.deepEqual(globals, [service.origin, "1.0.0"]);
    });
  });

  test("a page of another origin gets only TOVARU_HOME and is never polled", async () => {
    await withBridgePage({}, async ({ page, service }) => {
      await openPage(page, service, { origin: service.otherOrigin });
      await setHash(page, "#/o/beta");
      await page.clock.runFor(121000);
      const seen = await page.evaluate(() => [window.TOVARU_HOME, "TOVARU_DESKTOP" in window]);
      assert.deepEqual(seen, [service.origin, false]);
      assert.equal(await fetchCount(page), 0);
      assert.equal(service.polls().length, 0);
    });
  });
});

describe("schedule", () => {
  test("polls 4 s after load, then every minute, and 1.5 s after each fragment change", async () => {
    await withBridgePage({}, async ({ page, service }) => {
      await openPage(page, service);
      // [clock move, polls made by then]
      const timeline = [
        [3999, 0],
        [1, 1], // 4 s
        [55999, 1],
        [1, 2], // 60 s
        [60000, 3], // 120 s
      ];
      for (const [ms, polls] of timeline) {
        await page.clock.runFor(ms);
        assert.equal(await fetchCount(page), polls, `after ${ms} ms`);
      }
      await setHash(page, "#/o/beta");
      await page.clock.runFor(1499);
      assert.equal(await fetchCount(page), 3);
      await page.clock.runFor(1);
      assert.equal(await fetchCount(page), 4);
      // Two changes give two runs.
      await setHash(page, "#/o/gamma");
      await setHash(page, "#/o/delta");
      await page.clock.runFor(1500);
      assert.deepEqual((await fetches(page)).slice(3), [
        "/api/o/beta/notices",
        "/api/o/delta/notices",
        "/api/o/delta/notices",
      ]);
    });
  });

  test("the request is a GET of the organisation's notices with the page's cookies", async () => {
    await withBridgePage({}, async ({ page, context, service }) => {
      await context.addCookies([{ name: "session", value: "s1", url: service.origin }]);
      await openPage(page, service);
      await page.clock.runFor(4000);
      await waitFor(() => service.polls().length === 1, "poll");
      const [poll] = service.polls();
      assert.equal(poll.method, "GET");
      assert.equal(poll.path, "/api/o/acme/notices");
      assert.equal(poll.headers.cookie, "session=s1");
      const [call] = await page.evaluate(() => window.__fetches.map((f) => f.options));
      assert.deepEqual(call, { credentials: "same-origin" });
    });
  });

  const fragments = [
    { hash: "#/o/acme", org: "acme" },
    { hash: "#/o/acme/projects/7", org: "acme" },
    { hash: "#/o/Ab_9-z?x=1", org: "Ab_9-z" },
    { name: "64 allowed characters", hash: `#/o/${"a".repeat(64)}`, org: "a".repeat(64) },
    { name: "65 allowed characters", hash: `#/o/${"b".repeat(65)}`, org: "b".repeat(64) },
    { hash: "#/o/a.b", org: "a" },
    { hash: "", org: null },
    { hash: "#/o/", org: null },
    { hash: "#o/acme", org: null },
    { hash: "#/x/acme", org: null },
    { hash: "#/O/acme", org: null },
    { hash: "#/o/%2e%2e", org: null },
    { hash: "#/o/../admin", org: null },
  ];
  for (const { name, hash, org } of fragments) {
    const polled = org === null ? "nothing" : org.length > 8 ? `its first ${org.length}` : org;
    test(`fragment ${name ?? JSON.stringify(hash)} polls ${polled}`, async () => {
      await withBridgePage({}, async ({ page, service }) => {
        await openPage(page, service, { hash });
        await page.clock.runFor(4000);
        assert.deepEqual(await fetches(page), org === null ? [] : [`/api/o/${org}/notices`]);
      });
    });
  }
});

describe("reports", () => {
  // Each step is one poll: [reply, count, fresh], or [reply] when the poll
  // must not report.
  const sequences = [
    { name: "3 then 5 is fresh", steps: [[unread(3), 3, false], [unread(5), 5, true]] },
    { name: "5 then 5 is not fresh", steps: [[unread(5), 5, false], [unread(5), 5, false]] },
    { name: "5 then 2 is not fresh", steps: [[unread(5), 5, false], [unread(2), 2, false]] },
    { name: "a rise from 0 is fresh", steps: [[unread(0), 0, false], [unread(1), 1, true]] },
    { name: "401 reports nothing and keeps last", steps: [[unread(3), 3, false], [status(401)], [unread(5), 5, true]] },
    { name: "500 reports nothing and keeps last", steps: [[unread(3), 3, false], [status(500)], [unread(2), 2, false], [unread(4), 4, true]] },
    { name: "a body that is not JSON keeps last", steps: [[unread(3), 3, false], [{ raw: "<html>" }], [unread(5), 5, true]] },
    { name: "a JSON null body keeps last", steps: [[unread(3), 3, false], [{ raw: "null" }], [unread(5), 5, true]] },
    {
      name: "unread is converted to a number and limited, never rounded",
      steps: [
        [noUnread, 0, false],
        [unread(null), 0, false],
        [unread("7"), 7, true],
        [unread("seven"), 0, false],
        [unread(-4), 0, false],
        [unread(12000), 9999, true],
        [unread(2.5), 2.5, false],
        [unread(9999), 9999, true],
        [{ body: [] }, 0, false],
      ],
    },
  ];
  for (const { name, steps } of sequences) {
    test(name, async () => {
      await withBridgePage({}, async ({ page, service }) => {
        await openPage(page, service);
        assert.deepEqual(await runPolls(page, service, steps), expectedReports(steps));
      });
    });
  }

  test("opening another organisation starts its count afresh", async () => {
    await withBridgePage({}, async ({ page, service }) => {
      service.reply("acme", unread(3), unread(1));
      service.reply("beta", unread(5), unread(6));
      await openPage(page, service);
      await page.clock.runFor(4000);
      await waitForReports(page, 1);
      await setHash(page, "#/o/beta/inbox");
      await page.clock.runFor(1500);
      await waitForReports(page, 2);
      await page.clock.runFor(54500); // the minute poll, still on beta
      await waitForReports(page, 3);
      await setHash(page, "#/o/acme");
      await page.clock.runFor(1500);
      await waitForReports(page, 4);
      assert.deepEqual(await reports(page), [
        { count: 3, fresh: false, ja: true },
        { count: 5, fresh: false, ja: true },
        { count: 6, fresh: true, ja: true },
        { count: 1, fresh: false, ja: true },
      ]);
    });
  });

  test("a poll still under way when another organisation opens is dropped", async () => {
    await withBridgePage({}, async ({ page, service }) => {
      let release;
      service.reply("acme", { body: { unread: 1 }, held: new Promise((resolve) => (release = resolve)) });
      service.reply("beta", unread(2), unread(3));
      await openPage(page, service);
      await page.clock.runFor(4000);
      await waitFor(() => service.polls().length === 1, "acme poll");
      await setHash(page, "#/o/beta");
      await page.clock.runFor(1500);
      await waitForReports(page, 1);
      release();
      await new Promise((resolve) => setTimeout(resolve, 200));
      await page.clock.runFor(54500);
      await waitForReports(page, 2);
      // Had acme's late answer been taken, beta's 3 would have been
      // compared with acme's 1 and the report would be for acme first.
      assert.deepEqual(await reports(page), [
        { count: 2, fresh: false, ja: true },
        { count: 3, fresh: true, ja: true },
      ]);
    });
  });

  const languages = [
    { lang: "ja", ja: true },
    { lang: "ja-JP", ja: true },
    { lang: "", ja: true },
    { lang: null, ja: true },
    { lang: "en", ja: false },
    { lang: "JA", ja: false },
    { lang: "fr-ja", ja: false },
  ];
  for (const { lang, ja } of languages) {
    test(`page lang ${lang === null ? "missing" : JSON.stringify(lang)} reports ja ${ja}`, async () => {
      await withBridgePage({}, async ({ page, service }) => {
        service.reply("acme", unread(1));
        await openPage(page, service, { lang });
        await page.clock.runFor(4000);
        await waitForReports(page, 1);
        assert.deepEqual(await reports(page), [{ count: 1, fresh: false, ja }]);
      });
    });
  }

  for (const invoke of ["absent", "reject", "throw"]) {
    test(`an invoke function that is ${invoke === "absent" ? "absent" : `${invoke}ing`} surfaces no error`, async () => {
      await withBridgePage({ invoke }, async ({ page, service }) => {
        service.reply("acme", unread(1), unread(2));
        await openPage(page, service);
        for (const [index, step] of [4000, 56000].entries()) {
          await page.clock.runFor(step);
          await waitFor(() => service.polls().length === index + 1, `poll ${index + 1}`);
        }
        await new Promise((resolve) => setTimeout(resolve, 200));
        assert.deepEqual(await page.evaluate(() => window.__errors), []);
        assert.equal(await page.evaluate(() => window.__calls.length), invoke === "absent" ? 0 : 2);
      });
    });
  }
});
