// The start page while the service cannot be reached: the offline text, the
// retry every 10 seconds, the button and the "online" event. Each probe is
// held by the fake service until the test fails or answers it, and the page
// clock only moves when the test moves it.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchChromium, waitForPage } from "./support/browser.mjs";
import { EN, attempting, openStartPage, view, waiting } from "./support/start_page.mjs";

let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

const offlineAt = (retry) => ({ lang: "en", msg: EN.off, button: retry ? EN.busy : EN.btn, hidden: false, disabled: retry });

// Opens the page and fails its first probe, leaving it waiting with a retry
// scheduled 10 seconds from now.
function withOfflineStartPage(body) {
  return openStartPage(browser, { holdProbes: true, language: "en-US" }, async (fixture) => {
    const { page, service, assets } = fixture;
    await page.goto(assets.startUrl);
    (await service.nextProbe()).fail();
    await waitForPage(page, waiting, undefined, "first failure");
    assert.deepEqual(await view(page), offlineAt(false));
    await body(fixture);
  });
}

// Moves the clock and checks whether an attempt started: tryOpen disables
// the button synchronously, so the state right after the move tells.
async function advance(page, ms) {
  await page.clock.runFor(ms);
  return page.evaluate(attempting);
}

describe("offline", () => {
  test("the first attempt shows the waiting text with no button", async () => {
    await openStartPage(browser, { holdProbes: true, language: "en-US" }, async ({ page, service, assets }) => {
      await page.goto(assets.startUrl);
      const probe = await service.nextProbe();
      assert.deepEqual(await view(page), { lang: "en", msg: EN.wait, button: EN.busy, hidden: true, disabled: true });
      probe.fail();
      await waitForPage(page, waiting, undefined, "first failure");
      assert.deepEqual(await view(page), offlineAt(false));
    });
  });

  test("retries every 10 seconds, keeping the offline text, until the service answers", async () => {
    await withOfflineStartPage(async ({ page, service }) => {
      for (let round = 2; round <= 3; round++) {
        assert.equal(await advance(page, 9999), false, "no retry before 10 s");
        assert.equal(await advance(page, 1), true, "retry at 10 s");
        assert.deepEqual(await view(page), offlineAt(true));
        (await service.nextProbe()).fail();
        await waitForPage(page, waiting, undefined, `failure ${round}`);
        assert.deepEqual(await view(page), offlineAt(false));
      }
      assert.equal(service.heldCount(), 3);
      assert.equal(await advance(page, 10000), true);
      (await service.nextProbe()).pass();
      await page.waitForURL(`${service.origin}/app`);
    });
  });

  test("the button cancels the scheduled retry and tries at once", async () => {
    await withOfflineStartPage(async ({ page, service }) => {
      assert.equal(await advance(page, 4000), false);
      await page.click("#retry");
      assert.deepEqual(await view(page), offlineAt(true));
      (await service.nextProbe()).fail();
      await waitForPage(page, waiting, undefined, "failure after the press");
      // The retry that was due 10 s after the first failure never runs; the
      // next one is 10 s after this failure.
      assert.equal(await advance(page, 6000), false, "cancelled retry stays cancelled");
      assert.equal(await advance(page, 3999), false);
      assert.equal(await advance(page, 1), true);
      // The page has called fetch, but its request reaches the service a
      // moment later: wait for it before counting.
      await service.nextProbe();
      assert.equal(service.heldCount(), 3, "one probe per attempt: first, press, retry");
    });
  });

  test("the network coming back starts an attempt at once", async () => {
    await withOfflineStartPage(async ({ page, context, service }) => {
      assert.equal(await advance(page, 3000), false);
      await context.setOffline(true);
      await context.setOffline(false);
      await waitForPage(page, attempting, undefined, "attempt on online");
      (await service.nextProbe()).fail();
      await waitForPage(page, waiting, undefined, "failure after online");
      assert.equal(await advance(page, 9999), false);
      assert.equal(await advance(page, 1), true);
    });
  });

  test("the online event starts an attempt even while one is under way", async () => {
    await withOfflineStartPage(async ({ page, service }) => {
      assert.equal(await advance(page, 10000), true);
      const running = await service.nextProbe();
      await page.evaluate(() => window.dispatchEvent(new Event("online")));
      const second = await service.nextProbe();
      running.fail();
      second.pass();
      await page.waitForURL(`${service.origin}/app`);
    });
  });
});
