// The page shown when the window's web process kept ending: its language,
// its policy, and the button that goes back through the start page.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchChromium } from "./support/browser.mjs";
import { openStartPage } from "./support/start_page.mjs";

let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

const JA = {
  msg: "Tovaru の画面が何度も続けて止まったため、読み込みを中断しました。",
  btn: "もう一度試す",
};
const EN = { msg: "Tovaru stopped loading because the page kept crashing.", btn: "Try again" };

for (const [language, lang, texts] of [
  ["ja-JP", "ja", JA],
  ["", "ja", JA],
  ["en-US", "en", EN],
  ["JA", "en", EN],
]) {
  test(`browser language ${JSON.stringify(language)} gives ${lang}`, async () => {
    await openStartPage(browser, { language, holdProbes: true }, async ({ page, context, assets }) => {
      await context.addInitScript(() => {
        window.__violations = [];
        document.addEventListener("securitypolicyviolation", (e) => window.__violations.push(e.violatedDirective));
      });
      const stoppedUrl = assets.startUrl.replace("index.html", "stopped.html");
      await page.goto(stoppedUrl);
      // The button takes the focus a moment after the load.
      await page.clock.runFor(300);
      const shown = await page.evaluate(() => ({
        lang: document.documentElement.lang,
        msg: document.getElementById("msg").textContent,
        btn: document.getElementById("again").textContent,
        focused: document.activeElement?.id,
        violations: window.__violations,
      }));
      assert.deepEqual(shown, { lang, msg: texts.msg, btn: texts.btn, focused: "again", violations: [] });

      // Trying again replaces this page with the start page.
      const entries = await page.evaluate(() => history.length);
      await page.click("#again");
      await page.waitForURL(assets.startUrl);
      assert.equal(await page.evaluate(() => history.length), entries);
    });
  });
}
