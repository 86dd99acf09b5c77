// A page of the service that cannot load or stops answering: the window
// says so in words of its own and finds its way back. A link followed while
// the network intercepts TLS, or while offline, ends on the app's own page
// with the reason and "Try again", and comes back by itself when the
// network returns; a page caught in an endless script (last: a failure
// there leaves the page stuck) gets the message bar's "not responding"
// with Reload.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { afterEach, test } from 'node:test';

import {
    accessible_tree, app, click_at, ensure_app_page, find_accessible, focus_window, service, sleep, use_app,
    wait_accessible, wait_app_page, wait_for, xdotool,
} from './harness/lib.mjs';

const NOT_RESPONDING = 'Tovaru is not responding';
const UNTRUSTED = /^The connection to tovaru\.test is not trusted: its certificate is not vouched for by any authority/;
const OFFLINE = 'Tovaru can\'t be opened because you\'re offline. It will open automatically once you\'re connected.';

use_app({ name: 'page-failures', accessible: true });

afterEach(async () => {
    await service.intercept(false);
    await service.site_up();
});

// The network's return as the desktop sees it: the namespace has no
// default route, so the system counts itself offline until one is added.
function network_back() {
    execFileSync('ip', ['route', 'add', 'default', 'dev', 'lo']);
    return () => execFileSync('ip', ['route', 'del', 'default', 'dev', 'lo']);
}

// A real click on a link of "/app" that stays in the window. The page
// hears of its actions from the service, so the link is placed and found
// first; `before_click` then changes the network under it.
async function follow_new_link(id, href, before_click) {
    let since = await service.mark();
    await service.action({ type: 'add-link', id, href });
    await service.wait_report({ event: 'link-added', data: (d) => d.id === id }, { since });
    since = await service.mark();
    await service.action({ type: 'rect', id });
    const { rect } = (await service.wait_report({ event: 'rect', data: (d) => d.id === id }, { since })).data;
    await before_click();
    await click_at(app.window, rect.x + rect.width / 2, rect.y + rect.height / 2);
}

// The window's alert named by the text (the message bar's, or the one the
// app's own pages speak through), read no deeper than the window's own
// parts: a page that does not answer would hold up every reading of its
// tree. The message bar is 3 levels down, the pages' voice 4.
async function window_alert(name, { timeout = 15000, depth = 4 } = {}) {
    try {
        return await wait_for(
            async () => find_accessible(await accessible_tree(app.pid, { depth }), { role: 'alert', name })[0],
            { timeout, what: `the window's alert ${name}` });
    } catch (error) {
        await app.screenshot('alert-missing');
        const tree = await accessible_tree(app.pid, { depth }).catch(() => null);
        throw new Error(`${error.message}; alerts: ${JSON.stringify(tree && find_accessible(tree, { role: 'alert' }).map((n) => n.name))}`);
    }
}

// The failure page's "Try again" button, read from the page's own tree;
// `state`: one it must have (the page gives the button the focus a moment
// after its load, so that is waited for, not read once).
function page_button(name, { state, timeout = 15000 } = {}) {
    return wait_accessible(app.pid, { role: /^(push )?button$/, name, state }, { web: true, timeout });
}

test('a link followed while the network intercepts TLS: the reason and "Try again", then the service again', async (t) => {
    await ensure_app_page();
    let since = await service.mark();
    await follow_new_link('intercepted', 'https://tovaru.test/app?intercepted=1', () => service.intercept(true));
    await window_alert(UNTRUSTED);
    // "Try again" takes the keyboard focus.
    await page_button('Try again', { state: 'focused' });
    assert.equal((await service.requests({ path: '/app', search: '?intercepted=1' }, since)).length, 0,
        'nothing was asked of the intercepting network');
    await app.screenshot('failure-untrusted');

    // Still intercepted: trying again leaves the page where it is.
    await focus_window(app.window);
    await xdotool('key', 'Return');
    await sleep(2000);
    assert.equal((await service.reports({ page: 'app', event: 'load' }, since)).length, 0);

    // The certificate is right again: "Try again" goes back to the address.
    await service.intercept(false);
    since = await service.mark();
    await page_button('Try again', { state: 'focused' });
    await xdotool('key', 'Return');
    const back = await wait_app_page({ since, timeout: 15000 });
    assert.equal(back.href, 'https://tovaru.test/app?intercepted=1');

    // Once more, and this time the network's return brings it back alone.
    await follow_new_link('intercepted-again', 'https://tovaru.test/app?intercepted=2', () => service.intercept(true));
    // The failure page itself (the window's alerts keep their last names).
    await page_button('Try again');
    await service.intercept(false);
    since = await service.mark();
    const restore = network_back();
    try {
        const returned_at = Date.now();
        const again = await wait_app_page({ since, timeout: 10000 });
        t.diagnostic(`back ${again.t - returned_at} ms after the network returned`);
        assert.equal(again.href, 'https://tovaru.test/app?intercepted=2');
    } finally {
        restore();
    }
});

test('a link followed while offline: the offline text, then the page by itself when the network returns', async () => {
    await ensure_app_page();
    await follow_new_link('offline', 'https://tovaru.test/app?offline=1', () => service.site_down('refuse'));
    await page_button('Try again');
    await window_alert(OFFLINE);
    await app.screenshot('failure-offline');
    await service.site_up();
    const since = await service.mark();
    const restore = network_back();
    try {
        const page = await wait_app_page({ since, timeout: 10000 });
        assert.equal(page.href, 'https://tovaru.test/app?offline=1');
    } finally {
        restore();
    }
});

test('an answer of the service with an error status is its own page, shown as it is', async () => {
    await ensure_app_page();
    const since = await service.mark();
    await follow_new_link('missing', 'https://tovaru.test/api/missing', async () => {});
    const shown = await service.wait_report({ page: 'not-found', event: 'load', top: true }, { since });
    assert.equal(shown.href, 'https://tovaru.test/api/missing');
    await sleep(1000);
    const loads = await service.reports({ event: 'load', top: true }, since);
    assert.equal(loads[loads.length - 1].page, 'not-found', 'the window stays on it');
    // Back to the service for the next case.
    const back = await service.mark();
    await service.action({ type: 'navigate', href: 'https://tovaru.test/app' });
    await wait_app_page({ since: back });
});

test('a page in an endless script: named within 15 s, the keyboard reaches Reload, and the service comes back', async (t) => {
    const hung = await ensure_app_page();
    await service.action({ type: 'eval', tag: 'hang', script: 'setTimeout(function () { for (;;) {} }, 200); 1' });
    await service.wait_report({ event: 'eval', data: (d) => d.tag === 'hang' });
    await sleep(500);
    const hung_at = Date.now();
    // The user clicks and types into the frozen page; the engine waits for
    // the page to take them and finds that it does not answer.
    const { width, height } = await app.geometry();
    await focus_window(app.window);
    await click_at(app.window, width / 2, height / 2);
    await xdotool('key', 'Down');
    await window_alert(NOT_RESPONDING, { depth: 3 });
    t.diagnostic(`named ${Date.now() - hung_at} ms after the page was clicked`);

    await app.screenshot('not-responding');
    // The keyboard still works in the window: F6 into the bar, Tab from
    // "Wait" to "Reload", Return presses it.
    const since = await service.mark();
    for (const key of ['F6', 'Tab', 'Return']) {
        await xdotool('key', key);
        await sleep(300);
    }
    const page = await wait_app_page({ since, timeout: 20000 });
    assert.equal(page.href, hung.href, 'the page that was stuck, loaded again');
    assert.equal(app.exit_status, null, 'the app lives');
    // The page answers again: the message is gone.
    await sleep(1000);
    const tree = await accessible_tree(app.pid);
    assert.deepEqual(find_accessible(tree, { role: 'alert', name: NOT_RESPONDING, state: 'showing' }), []);
});
