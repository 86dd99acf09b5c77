// Unread notices from end to end: the service's count, polled by the page,
// becomes the launcher badge and the tray icon and, when it grows while the
// window is not focused, one desktop notification, all watched on the private
// session bus.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';

import {
    app, blur_all, bus_events, bus_mark, focus_window, service, sleep, use_app, wait_app_page, wait_bus_event,
    wait_for,
} from './harness/lib.mjs';

const APP_URI = 'application://io.quendo.tovaru.desktop';
let start_mark;

use_app({ name: 'notices' }, {
    // The desktop's bus as it was before the app started.
    before_start() {
        start_mark = bus_mark();
    },
    after_start: blur_all,
});

function wait_badge(predicate, since) {
    return wait_bus_event({ kind: 'launcher', member: 'Update', properties: predicate }, { since });
}

const notifications = (since) => bus_events({ kind: 'notify' }, since);

// Sets the service's count for acme, then changes the page's hash route so
// the page polls 1.5 s later, as it does on each route change.
async function poll_count(count, route) {
    await service.set_notices('acme', { unread: count });
    await service.action({ type: 'hash', value: route });
}

test('with no organisation in the route the page polls nothing', async () => {
    const [page] = await service.reports({ page: 'app', event: 'load', top: true });
    // The page's first poll comes 4 s after it loaded.
    await sleep(Math.max(0, page.t + 5000 - Date.now()));
    assert.deepEqual(await service.requests({ path: (p) => p.startsWith('/api/o/') }), []);
    assert.deepEqual(bus_events({ kind: 'launcher' }, start_mark), []);
});

test('a count that rises while the window is unfocused: badge, then one notification', async () => {
    let since = bus_mark();
    await poll_count(3, '#/o/acme');
    const first = await wait_badge((p) => p.count === 3, since);
    assert.equal(first.app_uri, APP_URI);
    assert.equal(first.properties['count-visible'], true);
    await sleep(800);
    assert.deepEqual(notifications(since), [], 'the first count of a page is not news');

    since = bus_mark();
    await poll_count(5, '#/o/acme/inbox');
    await wait_badge((p) => p.count === 5 && p['count-visible'] === true, since);
    const note = await wait_bus_event({ kind: 'notify' }, { since });
    assert.equal(note.summary, 'Tovaru');
    assert.equal(note.body, '新しいお知らせがあります(未読 5 件)');
    assert.equal(note.app_name, 'Tovaru');
    assert.equal(note.hints['desktop-entry'], 'io.quendo.tovaru');
    // The desktop entry's icon, for servers that draw only the icon they are sent.
    assert.equal(note.icon, 'io.quendo.tovaru');
    await sleep(1000);
    assert.equal(notifications(since).length, 1);
});

test('a count that rises while the window is focused: only the badge', async () => {
    await focus_window(app.window);
    try {
        const since = bus_mark();
        await poll_count(8, '#/o/acme/focused');
        await wait_badge((p) => p.count === 8, since);
        await sleep(1000);
        assert.deepEqual(notifications(since), []);
    } finally {
        await blur_all();
    }
});

test('a count of 0 hides the badge', async () => {
    const since = bus_mark();
    await poll_count(0, '#/o/acme/zero');
    const update = await wait_badge((p) => p['count-visible'] === false, since);
    assert.equal(update.app_uri, APP_URI);
});

test('a failed poll changes nothing; the next count is compared with the last good one', async () => {
    let since = bus_mark();
    const mark = await service.mark();
    await service.set_notices('acme', { error: 'down' }, 500);
    await service.action({ type: 'hash', value: '#/o/acme/failing' });
    await service.wait_request({ path: '/api/o/acme/notices' }, { since: mark });
    await sleep(800);
    assert.deepEqual(bus_events({ kind: 'launcher' }, since), []);

    since = bus_mark();
    await poll_count(3, '#/o/acme/recovered');  // 3 > 0, the last good count
    await wait_badge((p) => p.count === 3, since);
    const note = await wait_bus_event({ kind: 'notify' }, { since });
    assert.equal(note.body, '新しいお知らせがあります(未読 3 件)');
});

// The page's root lang picks the language: "en" English, none at all Japanese.
const languages = [
    ['en', 'en', (n) => `You have new notifications (${n} unread)`],
    ['no', null, (n) => `新しいお知らせがあります(未読 ${n} 件)`],
];

for (const [label, lang, body] of languages) {
    test(`a page with ${label} lang attribute gets the matching notification text`, async () => {
        await service.configure({ lang });
        await service.set_notices('acme', { unread: 2 });
        let since = bus_mark();
        const mark = await service.mark();
        await service.action({ type: 'reload' });
        const page = await wait_app_page({ since: mark });
        assert.equal(page.data.lang, lang ?? '');
        // After a load the page polls once after 4 s; that first count is no news.
        await wait_badge((p) => p.count === 2, since);
        since = bus_mark();
        await poll_count(6, `#/o/acme/${label}`);
        const note = await wait_bus_event({ kind: 'notify' }, { since });
        assert.equal(note.summary, 'Tovaru');
        assert.equal(note.body, body(6));
    });
}

test('the embedded Figma view cannot change the badge', async () => {
    const since = bus_mark();
    const mark = await service.mark();
    await service.action({ type: 'frame', which: 'figma', message: { notices: 4321 } });
    const attempt = await service.wait_report({ page: 'figma', event: 'notices-attempt' }, { since: mark });
    assert.equal(attempt.data.refused, true, JSON.stringify(attempt.data));
    await sleep(1500);
    assert.deepEqual(bus_events({ kind: 'launcher' }, since).filter((e) => e.properties.count === 4321), []);
    assert.deepEqual(notifications(since), []);
});

test('a page call reaches the badge quickly (time from call to signal)', async (t) => {
    const since = bus_mark();
    const mark = await service.mark();
    await service.action({ type: 'invoke', command: 'notices', args: { count: 11, fresh: false, ja: false } });
    const start = await service.wait_report({ event: 'invoke-start' }, { since: mark });
    const badge = await wait_badge((p) => p.count === 11, since);
    const result = await service.wait_report({ event: 'invoke-result' }, { since: mark });
    assert.deepEqual(result.data, { ok: true, result: null });
    const latency = badge.t - start.data.t0;
    t.diagnostic(`page call → badge signal: ${latency} ms`);
    assert.ok(latency >= 0 && latency < 5000, `latency ${latency} ms`);
});

test('the badge shows large counts in full', async () => {
    for (const count of [150, 4294967295]) {
        const since = bus_mark();
        await service.action({ type: 'invoke', command: 'notices', args: { count, fresh: false, ja: false } });
        const update = await wait_badge((p) => p.count === count, since);
        assert.equal(update.properties['count-visible'], true);
    }
});

test('two grown counts in a row post two notifications', async () => {
    const since = bus_mark();
    for (let i = 0; i < 2; i++) {
        await service.action({ type: 'invoke', command: 'notices', args: { count: 13, fresh: true, ja: false } });
    }
    await wait_for(() => notifications(since).length >= 2, { timeout: 10000, what: 'two notifications' });
    await sleep(500);
    assert.deepEqual(notifications(since).map((n) => n.body),
        ['You have new notifications (13 unread)', 'You have new notifications (13 unread)']);
});

test('a call with a fractional count is rejected and leaves the badge alone', async () => {
    const since = bus_mark();
    const mark = await service.mark();
    await service.action({ type: 'invoke', command: 'notices', args: { count: 2.5, fresh: true, ja: false } });
    const result = await service.wait_report({ event: 'invoke-result' }, { since: mark });
    assert.equal(result.data.ok, false);
    await sleep(500);
    // (The page's own minute poll may repeat the service's count meanwhile.)
    const touched = bus_events({ kind: 'launcher' }, since).filter((e) => [2, 2.5, 3].includes(e.properties.count));
    assert.deepEqual(touched, []);
    assert.deepEqual(notifications(since), []);
});

test('clicking a notification brings the window to the front', async (t) => {
    await blur_all();
    const since = bus_mark();
    await service.action({ type: 'invoke', command: 'notices', args: { count: 12, fresh: true, ja: true } });
    const note = await wait_bus_event({ kind: 'notify' }, { since });
    assert.equal(note.body, '新しいお知らせがあります(未読 12 件)');
    if (!note.actions.includes('default')) {
        t.skip('the notification offers no default action');
        return;
    }
    await promisify(execFile)('gdbus', ['call', '--session', '--dest', 'org.freedesktop.Notifications',
        '--object-path', '/org/freedesktop/Notifications', '--method', 'test.e2e.Control.InvokeAction',
        String(note.id), 'default']);
    await wait_for(() => app.is_focused(), { timeout: 5000, what: 'the window to get the focus' });
});

// The tray icon, as the panel (the recorder is its StatusNotifierWatcher)
// sees it. The app runs with LANG=C.UTF-8, so its texts are English.
async function tray_call(object_path, method, ...args) {
    const registration = await wait_bus_event({ kind: 'tray-register' }, { since: start_mark });
    const { stdout } = await promisify(execFile)('gdbus', ['call', '--session', '--dest', registration.service,
        '--object-path', object_path, '--method', method, ...args]);
    return stdout;
}

test('the tray icon registers with the panel and follows the count', async (t) => {
    const registration = await wait_bus_event({ kind: 'tray-register' }, { since: start_mark });
    assert.match(registration.service, /^org\.kde\.StatusNotifierItem-\d+-1$/);
    const since = bus_mark();
    const mark = await service.mark();
    await service.action({ type: 'invoke', command: 'notices', args: { count: 21, fresh: false, ja: false } });
    const start = await service.wait_report({ event: 'invoke-start' }, { since: mark });
    const icon = await wait_bus_event({ kind: 'tray', member: 'NewIcon' }, { since });
    await wait_bus_event({ kind: 'tray', member: 'NewToolTip' }, { since });
    t.diagnostic(`page call → tray icon signal: ${icon.t - start.data.t0} ms`);
    const tooltip = await tray_call('/StatusNotifierItem', 'org.freedesktop.DBus.Properties.Get',
        'org.kde.StatusNotifierItem', 'ToolTip');
    assert.match(tooltip, /'Tovaru', '21 unread'/);
    const layout = await tray_call('/MenuBar', 'com.canonical.dbusmenu.GetLayout', '0', '1', '[]');
    assert.match(layout, /'label': <'Open Tovaru'>.*'label': <'Quit'>/s);
});

test('clicking the tray icon brings the window to the front', async () => {
    await blur_all();
    await tray_call('/StatusNotifierItem', 'org.kde.StatusNotifierItem.Activate', '0', '0');
    await wait_for(() => app.is_focused(), { timeout: 5000, what: 'the window to get the focus' });
});

// Last: it ends the app.
test('Quit in the tray menu ends the app and keeps the window state', async () => {
    // The reply may be lost as the app exits; the exit is what counts.
    await tray_call('/MenuBar', 'com.canonical.dbusmenu.Event', '2', 'clicked', '<0>', '0').catch(() => {});
    const status = await Promise.race([app.exited, sleep(15000).then(() => null)]);
    assert.deepEqual(status, { code: 0, signal: null });
    const state_dir = path.join(app.dirs.config, 'io.quendo.tovaru');
    assert.ok(fs.existsSync(state_dir) && fs.readdirSync(state_dir).length > 0);
});
