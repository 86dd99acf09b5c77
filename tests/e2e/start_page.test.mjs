// The start page while the service cannot be reached: it retries every 10
// seconds, at once when the user presses "Try again" or the system reports
// the network back, and opens "/app" as soon as an attempt gets an answer.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';

import { app, click_at, service, set_app, sleep, start_app, use_app, wait_app_page, wait_for } from './harness/lib.mjs';

use_app(null, { after_stop: () => service.site_up() });

// Number of distinct colours: a page with text has many, a blank window one.
function colour_count(file) {
    return Number(execFileSync('identify', ['-format', '%k', file], { encoding: 'utf8' }));
}

// Where the retry button is on a screenshot: the bounding box of the
// pixels in its accent colour (the light scheme's #2347d6).
function button_box(file) {
    const box = execFileSync('convert', [file, '-fill', 'black', '+opaque', '#2347d6', '-format', '%@', 'info:'],
        { encoding: 'utf8' });
    const [, width, height, x, y] = box.match(/^(\d+)x(\d+)\+(\d+)\+(\d+)$/).map(Number);
    return { x, y, width, height };
}

// The times of the app's failed attempts while the site resets every
// connection; connections less than 2 s apart belong to one attempt.
async function failed_attempts(since = 0) {
    const times = (await service.requests({ path: '(reset)' }, since)).map((r) => r.t);
    return times.filter((t, i) => i === 0 || t - times[i - 1] > 2000);
}

// Starts the app with the service unreachable and waits for its first
// failed attempt; returns that attempt's time.
async function start_offline(name) {
    await app?.stop();
    await service.reset();
    await service.site_down('reset');
    set_app(await start_app({ name }));
    const [first] = await wait_for(async () => {
        const attempts = await failed_attempts();
        return attempts.length ? attempts : null;
    }, { timeout: 20000, what: 'the start page\'s first attempt' });
    return first;
}

test('offline at launch: the start page retries every 10 s, then opens "/app" by itself', async (t) => {
    await start_offline('offline');
    const attempts = await wait_for(async () => {
        const found = await failed_attempts();
        return found.length >= 2 ? found : null;
    }, { timeout: 20000, what: 'a second attempt' });
    const gap = attempts[1] - attempts[0];
    t.diagnostic(`retry ${gap} ms after the failed attempt`);
    assert.ok(gap >= 9500 && gap <= 12500, `retry after ${gap} ms`);

    // Taken once the button is drawn: right after a failed attempt the page
    // may still be between its "checking" and "offline" states.
    let box = null;
    const offline_shot = await wait_for(async () => {
        const shot = await app.screenshot('start-page-offline');
        box = button_box(shot);
        return box.width > 40 && box.height > 30 ? shot : null;
    }, { timeout: 5000, what: 'the retry button on the offline page' }).catch(() => null);
    assert.ok(offline_shot, `the retry button is shown: ${JSON.stringify(box)}`);
    assert.ok(colour_count(offline_shot) > 16, 'the start page shows something');
    assert.equal((await service.reports({ page: 'app' })).length, 0, 'no service page was loaded');

    const since = await service.mark();
    await service.site_up();
    const up_at = Date.now();
    const page = await wait_app_page({ since, timeout: 16000 });
    t.diagnostic(`"/app" loaded ${page.t - up_at} ms after the service came back`);
    assert.equal(page.href, 'https://tovaru.test/app');
    await sleep(1500);  // the page reports before its first paint
    await app.screenshot('app-after-recovery');
});

test('pressing "Try again" tries at once, without waiting for the next retry', async (t) => {
    const failed_at = await start_offline('retry-button');
    await sleep(1500);  // the button shows once the attempt has failed
    const box = button_box(await app.screenshot('start-page-retry-button'));

    const since = await service.mark();
    await service.site_up();
    const pressed_at = Date.now();
    await click_at(app.window, box.x + box.width / 2, box.y + box.height / 2);
    const probe = await service.wait_request({ path: '/favicon.ico' }, { since, timeout: 8000 });
    t.diagnostic(`probe ${probe.t - pressed_at} ms after the press`);
    assert.ok(probe.t < failed_at + 9000, 'the attempt came before the scheduled retry');
    await wait_app_page({ since });
});

test('the system reporting the network back makes the page try at once', async (t) => {
    const failed_at = await start_offline('online-event');
    await sleep(1500);
    const since = await service.mark();
    await service.site_up();
    // The namespace has no default route, so the system counts itself
    // offline; adding one is the network coming back.
    const back_at = Date.now();
    execFileSync('ip', ['route', 'add', 'default', 'dev', 'lo']);
    try {
        const probe = await service.wait_request({ path: '/favicon.ico' }, { since, timeout: 8000 });
        t.diagnostic(`probe ${probe.t - back_at} ms after the network came back`);
        assert.ok(probe.t < failed_at + 9000, 'the attempt came before the scheduled retry');
        await wait_app_page({ since });
    } finally {
        execFileSync('ip', ['route', 'del', 'default', 'dev', 'lo']);
    }
});

test('after an earlier hand-off to the browser, the network\'s return still makes the page try at once', async (t) => {
    // A run in which a link was handed to the browser: the sandboxed web
    // process of a later start page did not always learn of the network's
    // return by itself; the window tells it.
    await app?.stop();
    await service.reset();
    set_app(await start_app({ name: 'hand-off-first' }));
    await wait_app_page();
    const logged = app.browser_log().length;
    const since_link = await service.mark();
    await service.action({ type: 'add-link', id: 'hand-off', href: 'https://other.test/handed-off' });
    await service.wait_report({ event: 'link-added', data: (d) => d.id === 'hand-off' }, { since: since_link });
    await app.click('hand-off');
    await app.wait_browser_url((url) => url === 'https://other.test/handed-off', { after: logged });

    const failed_at = await start_offline('online-after-hand-off');
    await sleep(1500);
    const since = await service.mark();
    await service.site_up();
    const back_at = Date.now();
    execFileSync('ip', ['route', 'add', 'default', 'dev', 'lo']);
    try {
        const page = await wait_app_page({ since, timeout: 15000 });
        t.diagnostic(`"/app" opened ${page.t - back_at} ms after the network came back`);
        assert.ok(page.t < failed_at + 9000, 'opened before the scheduled retry');
    } finally {
        execFileSync('ip', ['route', 'del', 'default', 'dev', 'lo']);
    }
});

for (const status of [404, 500]) {
    test(`a probe answered with ${status} still leads to "/app"`, async () => {
        await app?.stop();
        await service.reset();
        await service.configure({ favicon_status: status });
        set_app(await start_app({ name: `probe-${status}` }));
        const page = await wait_app_page();
        assert.equal(page.href, 'https://tovaru.test/app');
    });
}
