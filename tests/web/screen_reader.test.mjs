// What the app's own pages give a screen reader: the button described by the
// message beside it, each change the user waits on handed to the window to
// be said (through the page bridge, stood in for here by a recorder), and
// the dark scheme of the page shown when the web process kept ending.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchChromium, waitForPage } from "./support/browser.mjs";
import { EN, attempting, openStartPage, waiting } from "./support/start_page.mjs";

let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

const STOPPED = "Tovaru stopped loading because the page kept crashing.";

// The app's page bridge, reduced to what the pages use: every call is
// recorded on the test's side, where it outlives the page that made it.
async function recordCalls(context) {
  const calls = [];
  await context.exposeBinding("__recordCall", (_source, command, args) => {
    calls.push([command, args]);
  });
  await context.addInitScript(() => {
    window.__TOVARU_INTERNALS__ = {
      invoke: (command, args) => window.__recordCall(command, args).then(() => null),
    };
  });
  return calls;
}

const said = (calls) => calls.map(([command, args]) => (command === "announce" ? args.text : `${command}?`));

// The accessible description Chromium computes for an element, as a screen
// reader would ask for it.
async function description(page, selector) {
  const cdp = await page.context().newCDPSession(page);
  const { root } = await cdp.send("DOM.getDocument");
  const { nodeId } = await cdp.send("DOM.querySelector", { nodeId: root.nodeId, selector });
  const { nodes } = await cdp.send("Accessibility.getPartialAXTree", { nodeId, fetchRelatives: false });
  await cdp.detach();
  return nodes[0].description?.value ?? "";
}

describe("start page", () => {
  test("offline, the retry button is described by the offline text", async () => {
    await openStartPage(browser, { holdProbes: true, language: "en-US" }, async ({ page, service, assets }) => {
      await page.goto(assets.startUrl);
      (await service.nextProbe()).fail();
      await waitForPage(page, waiting, undefined, "first failure");
      assert.equal(await description(page, "#retry"), EN.off);
    });
  });

  test("says each change once: slow connecting, offline, the network back; silent retries say nothing", async () => {
    await openStartPage(browser, { holdProbes: true, language: "en-US" }, async ({ page, context, service, assets }) => {
      const calls = await recordCalls(context);
      await page.goto(assets.startUrl);
      const first = await service.nextProbe();
      await page.clock.runFor(999);
      assert.deepEqual(said(calls), [], "nothing while a quick start may still follow");
      await page.clock.runFor(1);
      await waitForPage(page, () => true);
      assert.deepEqual(said(calls), [EN.wait]);

      first.fail();
      await waitForPage(page, waiting, undefined, "first failure");
      // The scheduled retry fails too: nothing new for the user.
      await page.clock.runFor(10000);
      (await service.nextProbe()).fail();
      await waitForPage(page, waiting, undefined, "retry failure");
      assert.deepEqual(said(calls), [EN.wait, EN.off]);

      // The network back, and still no answer.
      await page.evaluate(() => window.dispatchEvent(new Event("online")));
      (await service.nextProbe()).fail();
      await waitForPage(page, waiting, undefined, "failure after online");
      // A press that fails again is answered again.
      await page.click("#retry");
      (await service.nextProbe()).fail();
      await waitForPage(page, waiting, undefined, "failure after the press");
      assert.deepEqual(said(calls), [EN.wait, EN.off, EN.busy, EN.off, EN.off]);
    });
  });

  test("a press from the keyboard keeps the focus, says Connecting…, and a press during the attempt starts nothing", async () => {
    await openStartPage(browser, { holdProbes: true, language: "en-US" }, async ({ page, context, service, assets }) => {
      const calls = await recordCalls(context);
      await page.goto(assets.startUrl);
      (await service.nextProbe()).fail();
      await waitForPage(page, waiting, undefined, "first failure");
      await page.focus("#retry");
      await page.keyboard.press("Enter");
      const probe = await service.nextProbe();
      await waitForPage(page, attempting, undefined, "the attempt");
      assert.equal(await page.evaluate(() => document.activeElement.id), "retry", "the button keeps the focus");
      await page.keyboard.press("Enter");
      await page.keyboard.press("Space");
      probe.fail();
      await waitForPage(page, waiting, undefined, "failure after the press");
      assert.equal(service.probes().length, 2, "the presses during the attempt started none");
      assert.deepEqual(said(calls), [EN.off, EN.busy, EN.off]);
    });
  });

  for (const [name, outcome, expected] of [
    ["a quick start says nothing", "pass", []],
    ["a quick failure says only the offline text", "fail", [EN.off]],
  ]) {
    test(name, async () => {
      await openStartPage(browser, { holdProbes: true, language: "en-US" }, async ({ page, context, service, assets }) => {
        const calls = await recordCalls(context);
        await page.goto(assets.startUrl);
        (await service.nextProbe())[outcome]();
        if (outcome === "pass") await page.waitForURL(`${service.origin}/app`);
        else await waitForPage(page, waiting, undefined, "first failure");
        if (outcome === "fail") await page.clock.runFor(5000);
        assert.deepEqual(said(calls), expected);
      });
    });
  }
});

describe("stopped page", () => {
  const open = (options, body) =>
    openStartPage(browser, { holdProbes: true, language: "en-US", ...options }, async (fixture) => {
      const calls = await recordCalls(fixture.context);
      await fixture.page.goto(fixture.assets.startUrl.replace("index.html", "stopped.html"));
      await body({ ...fixture, calls });
    });

  test("says its reason once, and its focused button is described by it", async () => {
    await open({}, async ({ page, calls }) => {
      assert.deepEqual(said(calls), [STOPPED]);
      await page.clock.runFor(300);
      assert.equal(await page.evaluate(() => document.activeElement.id), "again");
      assert.equal(await description(page, "#again"), STOPPED);
    });
  });

  const schemes = [
    { scheme: "light", bg: "rgb(243, 244, 247)", muted: "rgb(91, 100, 117)", accent: "rgb(35, 71, 214)" },
    { scheme: "dark", bg: "rgb(20, 23, 31)", muted: "rgb(163, 171, 189)", accent: "rgb(125, 150, 255)" },
  ];
  for (const { scheme, bg, muted, accent } of schemes) {
    test(`the ${scheme} scheme uses its colours`, async () => {
      await open({ contextOptions: { colorScheme: scheme } }, async ({ page }) => {
        const colours = await page.evaluate(() => {
          const style = (selector) => getComputedStyle(document.querySelector(selector));
          return { bg: style("body").backgroundColor, muted: style("#msg").color, accent: style("#again").backgroundColor,
            button: style("#again").color };
        });
        assert.deepEqual(colours, { bg, muted, accent, button: "rgb(255, 255, 255)" });
      });
    });
  }
});
