// The start page in a real browser: its markup and policy, the language, and
// leaving for the service (statuses, the home origin override, caching).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchChromium, waitForPage } from "./support/browser.mjs";
import { EN, JA, openStartPage, readDist, startService, view, waiting } from "./support/start_page.mjs";

let browser;

before(async () => {
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
});

const withStartPage = (options, body) => openStartPage(browser, options, body);

describe("markup", () => {
  test("the page as written, before its script runs", async () => {
    await withStartPage({ contextOptions: { javaScriptEnabled: false } }, async ({ page, assets }) => {
      await page.goto(assets.startUrl);
      const shape = await page.evaluate(() => {
        const msg = document.getElementById("msg");
        const retry = document.getElementById("retry");
        const img = document.querySelector("img");
        return {
          lang: document.documentElement.getAttribute("lang"),
          head: [...document.head.children].map((e) => e.outerHTML),
          main: [...document.querySelector("main").children].map((e) => e.tagName),
          img: ["src", "alt", "width", "height"].map((a) => img.getAttribute(a)),
          msg: [msg.getAttribute("role"), msg.textContent],
          retry: [retry.type, retry.hidden, retry.textContent],
          scripts: [...document.scripts].map((s) => [s.getAttribute("src"), s.type, s.defer, s.async]),
          last: document.body.lastElementChild.tagName,
        };
      });
      assert.deepEqual(shape, {
        lang: "ja",
        head: [
          '<meta charset="utf-8">',
          '<meta name="viewport" content="width=device-width, initial-scale=1">',
          "<title>Tovaru</title>",
          '<link rel="stylesheet" href="start.css">',
        ],
        main: ["IMG", "P", "BUTTON"],
        img: ["logo.svg", "Tovaru", "160", "40"],
        msg: ["status", JA.wait],
        retry: ["button", true, JA.btn],
        scripts: [["start.js", "", false, false]],
        last: "SCRIPT",
      });
    });
  });

  test("no inline script, style or event handler in the markup", () => {
    const html = readDist("index.html").toString("utf8");
    assert.doesNotMatch(html, /<style|\sstyle=|\son[a-z]+=/i);
    assert.deepEqual(html.match(/<script[^>]*>/g), ['<script src="start.js">']);
  });

  test("runs under the application's policy without a single violation", async () => {
    await withStartPage({}, async ({ page, context, service, assets }) => {
      await context.addInitScript(() => {
        window.__violations = [];
        document.addEventListener("securitypolicyviolation", (e) => window.__violations.push(e.violatedDirective));
      });
      const response = await page.goto(assets.startUrl);
      assert.equal(response.headers()["content-security-policy"], assets.policy);
      await page.waitForURL(`${service.origin}/app`);
      await page.goBack().catch(() => null);
      // The replaced start page is gone, so look at a fresh copy with the
      // probe held back.
      service.settings.holdProbes = true;
      await page.goto(assets.startUrl);
      await waitForPage(page, () => document.querySelector("img").complete, undefined, "logo");
      assert.ok((await page.evaluate(() => document.querySelector("img").naturalWidth)) > 0, "logo.svg loads");
      assert.equal(await page.textContent("#msg"), EN.wait, "start.js runs by its hash and 'self'");
      assert.deepEqual(await page.evaluate(() => window.__violations), []);
    });
  });
});

describe("language", () => {
  const cases = [
    { language: "ja", expected: "ja" },
    { language: "ja-JP", expected: "ja" },
    { language: "", expected: "ja" },
    { language: undefined, expected: "ja" },
    { language: "en-US", expected: "en" },
    { language: "fr", expected: "en" },
    { language: "JA", expected: "en" },
  ];
  for (const { language, expected } of cases) {
    test(`browser language ${JSON.stringify(language)} gives ${expected}`, async () => {
      await withStartPage({ holdProbes: true, language }, async ({ page, service, assets }) => {
        await page.goto(assets.startUrl);
        const texts = expected === "ja" ? JA : EN;
        const probe = await service.nextProbe();
        assert.deepEqual(await view(page), { lang: expected, msg: texts.wait, button: texts.busy, hidden: true, disabled: true });
        probe.fail();
        await waitForPage(page, waiting, undefined, "offline state");
        assert.deepEqual(await view(page), { lang: expected, msg: texts.off, button: texts.btn, hidden: false, disabled: false });
        assert.equal(await page.title(), "Tovaru");
        assert.equal(await page.getAttribute("img", "alt"), "Tovaru");
      });
    });
  }
});

describe("leaving for the service", () => {
  for (const status of [200, 204, 404, 500]) {
    test(`a probe answered ${status} replaces the page with /app`, async () => {
      await withStartPage({}, async ({ page, service, assets }) => {
        service.settings.faviconStatus = status;
        await page.goto(assets.startUrl);
        await page.waitForURL(`${service.origin}/app`);
        // Replaced, not pushed: the history holds the tab's first blank
        // page and /app, and going back skips the start page.
        assert.equal(await page.evaluate(() => history.length), 2);
        await page.goBack();
        assert.equal(page.url(), "about:blank");
      });
    });
  }

  const homes = [
    { name: "unset", value: undefined, uses: "built-in" },
    { name: "empty", value: "", uses: "built-in" },
    { name: "set", value: "other", uses: "other" },
  ];
  for (const { name, value, uses } of homes) {
    test(`TOVARU_HOME ${name}: probe and target use the ${uses} origin`, async () => {
      const other = await startService();
      try {
        await withStartPage({}, async ({ page, context, service, assets }) => {
          if (value !== undefined)
            await context.addInitScript((home) => (window.TOVARU_HOME = home), value === "other" ? other.origin : value);
          await page.goto(assets.startUrl);
          const used = uses === "other" ? other : service;
          await page.waitForURL(`${used.origin}/app`);
          assert.equal(other.probes().length, uses === "other" ? 1 : 0);
          assert.equal(service.probes().length, uses === "other" ? 0 : 1);
        });
      } finally {
        await other.close();
      }
    });
  }

  test("the probe always reaches the service, even when its answer may be cached", async () => {
    await withStartPage({}, async ({ page, service, assets }) => {
      service.settings.faviconHeaders = { "cache-control": "public, max-age=86400" };
      for (let visit = 1; visit <= 2; visit++) {
        await page.goto(assets.startUrl);
        await page.waitForURL(`${service.origin}/app`);
      }
      const probes = service.probes();
      assert.equal(probes.length, 2);
      for (const probe of probes) {
        assert.equal(probe.headers["cache-control"], "no-cache");
        assert.equal(probe.headers.pragma, "no-cache");
        assert.equal(probe.headers["sec-fetch-mode"], "no-cors");
        assert.equal(probe.headers.cookie, undefined);
      }
    });
  });
});

describe("colours", () => {
  const schemes = [
    { scheme: "light", bg: "rgb(243, 244, 247)", fg: "rgb(29, 36, 51)", muted: "rgb(91, 100, 117)", accent: "rgb(35, 71, 214)" },
    { scheme: "dark", bg: "rgb(20, 23, 31)", fg: "rgb(232, 235, 242)", muted: "rgb(163, 171, 189)", accent: "rgb(125, 150, 255)" },
  ];
  for (const { scheme, bg, fg, muted, accent } of schemes) {
    test(`the ${scheme} scheme uses its tokens and keeps the button text white`, async () => {
      await withStartPage({ holdProbes: true, contextOptions: { colorScheme: scheme } }, async ({ page, assets }) => {
        await page.goto(assets.startUrl);
        const colours = await page.evaluate(() => {
          const style = (selector) => getComputedStyle(document.querySelector(selector));
          return {
            bg: style("body").backgroundColor,
            fg: style("body").color,
            muted: style("#msg").color,
            accent: style("#retry").backgroundColor,
            button: style("#retry").color,
            schemes: style("html").colorScheme,
          };
        });
        assert.deepEqual(colours, { bg, fg, muted, accent, button: "rgb(255, 255, 255)", schemes: "light dark" });
      });
    });
  }
});
