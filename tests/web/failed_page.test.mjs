// The page shown in place of a page that could not load: the reason with
// the host, "Try again" with the focus, back to the failed address only
// once it answers, and never to an address that is not a web page's.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchChromium, waitForPage } from "./support/browser.mjs";
import { openStartPage } from "./support/start_page.mjs";

let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

function failedUrl(assets, query) {
  return assets.startUrl.replace("index.html", "failed.html") + "?" + new URLSearchParams(query);
}

const shown = (page) =>
  page.evaluate(() => ({
    msg: document.getElementById("msg").textContent,
    again: document.getElementById("again").hidden ? null : document.getElementById("again").textContent,
    network: document.getElementById("network").hidden ? null : document.getElementById("network").textContent,
    focused: document.activeElement?.id ?? null,
    busy: document.getElementById("again").getAttribute("aria-disabled"),
  }));

test("an untrusted connection: the reason with the host, and Try again goes back once the address answers", async () => {
  await openStartPage(browser, { language: "en-US", holdProbes: true }, async ({ page, service, assets }) => {
    const address = `${service.origin}/favicon.ico`;
    await page.goto(failedUrl(assets, { reason: "untrusted", host: "tovaru.test", address }));
    await page.clock.runFor(300);
    const first = await shown(page);
    assert.match(first.msg, /^The connection to tovaru\.test is not trusted: /);
    assert.deepEqual({ ...first, msg: undefined }, { msg: undefined, again: "Try again", network: null, focused: "again", busy: null });

    // The address still fails: the page stays, the focus with it.
    await page.keyboard.press("Enter");
    assert.equal((await shown(page)).busy, "true");
    (await service.nextProbe()).fail();
    await waitForPage(page, () => document.getElementById("again").getAttribute("aria-disabled") === null);
    assert.equal((await shown(page)).focused, "again");

    // It answers: the page gives way to it, in place.
    service.settings.faviconStatus = 200;
    const entries = await page.evaluate(() => history.length);
    await page.keyboard.press("Enter");
    (await service.nextProbe()).pass();
    await page.waitForURL(address);
    assert.equal(await page.evaluate(() => history.length), entries);
  });
});

test("a network asking for its sign-in offers it; an address that is not a web page's is never gone to", async () => {
  await openStartPage(browser, { language: "ja-JP", holdProbes: true }, async ({ page, assets }) => {
    await page.goto(failedUrl(assets, { reason: "network-sign-in", host: "tovaru.test", address: "javascript:alert(1)" }));
    await page.clock.runFor(300);
    const view = await shown(page);
    assert.equal(view.again, null, "no way back to a script");
    assert.equal(view.network, "ネットワークにログイン");
    assert.equal(view.focused, "network");
    assert.match(view.msg, /ネットワークへのログインが必要です/);
  });
});
