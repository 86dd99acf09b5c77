// What stays in the window and what goes to the default browser, watched
// from the outside: page reports of the fake service and the URLs that the
// recording browser was handed.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
    app, badge_updates, ensure_app_page, page_eval, service, sleep, use_app, wait_app_page, wait_for, windows_of,
} from './harness/lib.mjs';

use_app({ name: 'navigation' });

// Nothing new was loaded as a top-level page since the mark.
async function assert_window_stayed(since) {
    const loads = await service.reports({ event: 'load', top: true }, since);
    assert.deepEqual(loads.map((r) => r.href), [], 'the window stayed on its page');
}

test('the start page reaches "/app", which sees the desktop globals', async () => {
    const [page] = await service.reports({ page: 'app', event: 'load', top: true });
    assert.equal(page.href, 'https://tovaru.test/app');
    assert.equal(page.data.home, 'https://tovaru.test');
    assert.equal(page.data.desktop, '1.0.0');
    assert.equal(page.data.internals, true);
    assert.equal(await app.title(), 'Tovaru', 'the page\'s own title does not replace the window\'s');
});

test('a same-origin frame loads, without the bridge', async () => {
    const frame = await service.wait_report({ page: 'same-frame', event: 'load' });
    assert.equal(frame.top, false);
    assert.deepEqual([frame.data.home, frame.data.desktop, frame.data.internals], [null, null, false]);
});

test('an outside link opens in the default browser and the window stays', async () => {
    const since = await service.mark();
    const logged = app.browser_log().length;
    await app.click('link-outside');
    const entry = await app.wait_browser_url((url) => url === 'https://other.test/outside', { after: logged });
    assert.ok(entry);
    await sleep(1000);
    await assert_window_stayed(since);
    assert.equal((await service.requests({ host: 'other.test', path: '/outside' }, since)).length, 0);
});

test('a mailto link goes to the mail application', async () => {
    const logged = app.browser_log().length;
    await app.click('link-mailto');
    await app.wait_browser_url((url) => url === 'mailto:help@tovaru.test', { after: logged });
});

for (const [id, path] of [['link-home', '/'], ['link-en', '/en']]) {
    test(`the landing page "${path}" comes back to "/app"`, async () => {
        const since = await service.mark();
        const logged = app.browser_log().length;
        await app.click(id);
        const page = await wait_app_page({ since });
        assert.equal(page.href, 'https://tovaru.test/app');
        assert.equal((await service.requests({ path }, since)).length, 0, 'the landing page was never requested');
        assert.equal((await service.reports({ page: 'landing' }, since)).length, 0);
        assert.equal(app.browser_log().length, logged, 'nothing opened outside');
    });
}

test('a target=_blank link to an outside site opens outside, in no new window', async () => {
    const since = await service.mark();
    const logged = app.browser_log().length;
    await app.click('link-blank');
    await app.wait_browser_url((url) => url === 'https://other.test/blank', { after: logged });
    await sleep(1000);
    await assert_window_stayed(since);
    assert.equal((await windows_of(app.pid)).length, 1);
});

test('the embedded Figma view loads but cannot call "notices"', async () => {
    const figma = await service.wait_report({ page: 'figma', event: 'load' });
    assert.equal(figma.top, false);
    assert.equal(figma.href.startsWith('https://embed.figma.com/embed?'), true);
    assert.equal(figma.data.internals, false, 'frames get no invoke object');
    const attempt = await service.wait_report({ page: 'figma', event: 'notices-attempt' });
    assert.equal(attempt.data.refused, true, JSON.stringify(attempt.data));
    assert.equal(badge_updates().some((u) => u.count === 4242), false, 'the badge never showed the frame\'s count');
});

test('a Figma view opened as the whole page loads, learns only TOVARU_HOME, and cannot call "notices"', async () => {
    const since = await service.mark();
    const href = 'https://embed.figma.com/embed?embed_host=tovaru&url=top';
    await service.action({ type: 'navigate', href });
    const page = await service.wait_report({ page: 'figma', event: 'load', top: true }, { since });
    assert.equal(page.href, href);
    assert.equal(page.data.home, 'https://tovaru.test');
    assert.equal(page.data.desktop, null);
    const attempt = await service.wait_report({ page: 'figma', event: 'notices-attempt', top: true }, { since });
    assert.equal(attempt.data.refused, true, JSON.stringify(attempt.data));
    if (page.data.internals) {
        const call = await service.wait_report({ page: 'figma', event: 'notices-invoke', top: true }, { since });
        assert.equal(call.data.ok, false, 'the invoke call is refused');
    }
    await sleep(500);
    assert.equal(badge_updates().some((u) => u.count === 4242), false);
    await ensure_app_page();
});

test('a Figma view from the web host\'s "/embed" and an about:blank frame load in the page', async () => {
    const since = await service.mark();
    const logged = app.browser_log().length;
    await service.action({ type: 'add-frame', which: 'figma-web' });
    await service.action({ type: 'add-frame', which: 'blank' });
    const figma = await service.wait_report(
        { page: 'figma', event: 'load', href: (h) => h.startsWith('https://www.figma.com/embed?') }, { since });
    assert.equal(figma.top, false);
    await sleep(500);
    assert.deepEqual(app.browser_log().slice(logged), [], 'nothing opened outside');
});

test('a frame of another site neither loads nor reaches the browser on its own', async () => {
    const since = await service.mark();
    const logged = app.browser_log().length;
    await service.action({ type: 'add-frame', which: 'other' });
    await sleep(1500);
    assert.deepEqual(app.browser_log().slice(logged), [], 'nothing was pushed into the browser');
    assert.equal((await service.reports({ page: 'other' }, since)).length, 0);
    await assert_window_stayed(since);
});

// A real click on a link that the page has just been given.
async function click_new_link(id, href) {
    const since = await service.mark();
    await service.action({ type: 'add-link', id, href });
    await service.wait_report({ event: 'link-added', data: (d) => d.id === id }, { since });
    await app.click(id);
}

test('a page and a Figma frame cannot start a help viewer, a file share or an application\'s own scheme', async () => {
    await ensure_app_page();
    const since = await service.mark();
    const logged = app.browser_log().length;
    const hrefs = ['ghelp:gnome-terminal', 'smb://share.test/public/run.sh', 'x-e2e-app://launch?run=1'];
    for (const [i, href] of hrefs.entries()) await click_new_link(`link-scheme-${i}`, href);
    for (const href of hrefs) await service.action({ type: 'frame', which: 'figma', message: { navigate: href } });
    // A mail link clicked after them still reaches the desktop, so the
    // desktop was listening all along.
    await app.click('link-mailto');
    await app.wait_browser_url((url) => url === 'mailto:help@tovaru.test', { after: logged });
    await sleep(500);
    assert.deepEqual(app.browser_log().slice(logged).map((e) => e.url), ['mailto:help@tovaru.test']);
    await assert_window_stayed(since);
});

test('a frame that navigates outside without a click hands nothing to the desktop', async () => {
    await ensure_app_page();
    const since = await service.mark();
    const logged = app.browser_log().length;
    await service.action({ type: 'frame', which: 'figma', message: { navigate: 'https://other.test/from-frame' } });
    await service.action({ type: 'frame', which: 'figma', message: { navigate: 'mailto:frame@tovaru.test' } });
    await sleep(2000);
    assert.deepEqual(app.browser_log().slice(logged), []);
    assert.equal((await service.requests({ host: 'other.test' }, since)).length, 0);
});

test('the service\'s own redirect of the page to another site opens outside without a click', async () => {
    await ensure_app_page();
    const since = await service.mark();
    const logged = app.browser_log().length;
    await service.action({ type: 'navigate', href: 'https://tovaru.test/api/redirect-outside' });
    await app.wait_browser_url((url) => url === 'https://other.test/redirected', { after: logged });
    await sleep(300);
    await assert_window_stayed(since);
    assert.equal((await service.requests({ host: 'other.test' }, since)).length, 0);
});

test('a service that answers "/app" with a redirect to "/" does not keep the window bouncing', async (t) => {
    await ensure_app_page();
    await service.configure({ app_redirect: '/' });
    try {
        const since = await service.mark();
        await app.click('link-home');
        await sleep(4000);
        const rounds = (await service.requests({ host: 'tovaru.test', path: '/app' }, since)).length;
        t.diagnostic(`${rounds} requests of "/app" in 4 s`);
        assert.ok(rounds >= 1, 'the landing page was sent to "/app"');
        assert.ok(rounds <= 10, `the loop was cut short (${rounds} requests of "/app" in 4 s)`);
        const later = await service.mark();
        await sleep(1500);
        assert.equal((await service.requests({ host: 'tovaru.test', path: '/app' }, later)).length, 0,
            'and stays stopped');
    } finally {
        await service.configure({ app_redirect: null });
    }
    await ensure_app_page();
});

// Links the user clicks in the page: each one opens outside, exactly as
// written, and the window keeps "/app".
const opened_outside = [
    ['a path differing only in case', 'https://tovaru.test/App'],
    ['a page below a landing path', 'https://tovaru.test/en/index.html'],
    ['"/api" without its slash', 'https://tovaru.test/api'],
    ['the home host over plain http', 'http://tovaru.test/app'],
    ['the home host on another port', 'https://tovaru.test:8443/app'],
    ['the Figma web host outside "/embed"', 'https://www.figma.com/file/abc'],
    ['"/app" written with an escape', 'https://tovaru.test/%61pp'],
];

// Paths below "/api/" load in the window, the sign-in start with a trailing
// slash or an escaped letter among them: neither is the sign-in start, and
// neither starts anything.
for (const path of ['/api/auth/quendo/start/', '/api/auth/quendo/star%74', '/api/anything']) {
    test(`stays in the window: "${path}"`, async () => {
        await ensure_app_page();
        const since = await service.mark();
        const logged = app.browser_log().length;
        await service.action({ type: 'navigate', href: `https://tovaru.test${path}` });
        const page = await service.wait_report({ event: 'load', top: true }, { since });
        assert.equal(page.href, `https://tovaru.test${path}`);
        assert.deepEqual(app.browser_log().slice(logged), [], 'nothing opened outside, no sign-in began');
        await ensure_app_page();
    });
}

for (const [i, [name, href]] of opened_outside.entries()) {
    test(`opens outside: ${name}`, async () => {
        await ensure_app_page();
        const since = await service.mark();
        const logged = app.browser_log().length;
        await click_new_link(`link-outside-${i}`, href);
        await app.wait_browser_url((url) => url === href, { after: logged });
        await sleep(300);
        await assert_window_stayed(since);
    });
}

test('the home origin with an explicit :443 and a hash route stays in the window', async () => {
    const since = await service.mark();
    await service.action({ type: 'navigate', href: 'https://tovaru.test:443/app?x=1#/o/acme/notices' });
    const page = await wait_app_page({ since });
    assert.equal(page.href, 'https://tovaru.test/app?x=1#/o/acme/notices');
    assert.equal(page.data.desktop, '1.0.0');
});

// One real input, one outside action: the user's own clicks on links
// always act, each one; the page's timers get one hand-off from a click.

const handed_over = (logged, prefix) => app.browser_log().slice(logged).map((e) => e.url).filter((u) => u.startsWith(prefix));

test('one click whose timers call window.open five times hands one site over', async () => {
    await ensure_app_page();
    const logged = app.browser_log().length;
    await page_eval(`(function () {
        var b = document.createElement('button'); b.id = 'five-opens'; b.textContent = 'five';
        b.addEventListener('click', function () {
            for (var i = 0; i < 5; i++) setTimeout(function (n) { window.open('https://other.test/open-' + n); }, i * 300, i);
        });
        document.body.insertBefore(b, document.body.firstChild);
        return true;
    })()`);
    await app.click('five-opens');
    await app.wait_browser_url((url) => url.startsWith('https://other.test/open-'), { after: logged });
    await sleep(3000);
    assert.deepEqual(handed_over(logged, 'https://other.test/open-'), ['https://other.test/open-0']);
});

test('four real clicks on one link a second apart: four hand-offs', async () => {
    await ensure_app_page();
    const logged = app.browser_log().length;
    await click_new_link('link-four', 'https://other.test/four');
    for (let i = 1; i < 4; i++) {
        await sleep(1000);
        await app.click('link-four');
    }
    await wait_for(() => handed_over(logged, 'https://other.test/four').length === 4 || null,
        { timeout: 15000, what: 'four hand-offs' });
});

test('the user\'s click right after a page\'s burst of its own requests opens', async () => {
    await ensure_app_page();
    const logged = app.browser_log().length;
    await page_eval(`(function () {
        var a = document.createElement('a'); a.id = 'after-burst'; a.href = 'https://other.test/wanted';
        a.textContent = 'wanted'; a.style.display = 'inline-block'; a.style.padding = '8px';
        var fired = false;
        // As the pointer comes over the link, just before the click: no
        // gesture of the user's behind these.
        a.addEventListener('mousemove', function () {
            if (fired) return;
            fired = true;
            for (var i = 0; i < 10; i++) location.href = 'https://burst' + i + '.test/';
        });
        document.body.insertBefore(a, document.body.firstChild);
        return true;
    })()`);
    await app.click('after-burst');
    await app.wait_browser_url((url) => url === 'https://other.test/wanted', { after: logged });
    await sleep(500);
    assert.deepEqual(handed_over(logged, 'https://burst'), [], 'the page\'s own burst was not handed over');
});
