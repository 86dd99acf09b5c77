// Bringing the window to the user on whichever display server runs the
// suite: a later launch with its launcher's token, a notification click with
// the server's token, the sign-in callback with no token at all, the app id
// that docks match, and the window state across a restart. Run under Xvfb
// and again under headless sway (tests/e2e/run.sh does both).

import assert from 'node:assert/strict';
import { execFile, execFileSync, spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import { test } from 'node:test';

import {
    activation_token, app, blur_all, bus_mark, ensure_app_page, on_wayland, screenshot, service, set_app, start_app,
    sway_windows, swaymsg, use_app, wait_app_page, wait_bus_event, wait_for,
} from './harness/lib.mjs';
import { unbacked_activation_token } from './harness/desktop.mjs';

const run = promisify(execFile);
const APP_ID = path.basename(fs.readdirSync('data').find((f) => f.endsWith('.desktop')), '.desktop');

use_app(null);

// On Wayland the app logs its requests to the compositor (WAYLAND_DEBUG), so
// that a test can tell which token it activated its window with.
const WAYLAND_LOG = on_wayland ? { WAYLAND_DEBUG: 'client' } : {};

function activated_with(token) {
    // libwayland names objects "wl_surface@12" before 1.22, "wl_surface#12" after.
    return app.stderr.includes(`.activate("${token}", wl_surface`);
}

async function sway_node() {
    return (await sway_windows()).find((w) => w.id === app.window);
}

// Takes the focus away from the app as a user switching elsewhere would: on
// sway, to an empty workspace; on the bare X display, to no window.
async function look_elsewhere() {
    if (on_wayland) await swaymsg('workspace', 'elsewhere');
    else await blur_all();
    assert.equal(await app.is_focused(), false);
}

// The window has the focus, or (where the desktop refuses) asks for attention.
async function focused_or_urgent() {
    if (await app.is_focused()) return 'focused';
    if (on_wayland) return (await sway_node())?.urgent ? 'urgent' : null;
    const hints = execFileSync('xprop', ['-id', String(app.window), 'WM_HINTS'], { encoding: 'utf8' });
    return /urgency/i.test(hints) ? 'urgent' : null;
}

test('first launch: the start page opens "/app", under the desktop entry\'s app id', async () => {
    const since = await service.mark();
    set_app(await start_app({ name: 'presenting', env: WAYLAND_LOG }));
    const page = await wait_app_page({ since });
    assert.equal(page.href, 'https://tovaru.test/app');
    if (on_wayland) {
        // Docks match windows to desktop entries (and their badges) by app id.
        assert.equal((await sway_node()).app_id, APP_ID);
    } else {
        const wm_class = execFileSync('xprop', ['-id', String(app.window), 'WM_CLASS'], { encoding: 'utf8' });
        assert.match(wm_class, new RegExp(`"${APP_ID.replaceAll('.', '\\.')}"`));
    }
    // The page is really painted on this display server (painting lags the
    // load event a little): a blank window has one or two colours.
    await wait_for(async () => {
        const file = await screenshot(`presenting-first-launch-${on_wayland ? 'wayland' : 'x11'}`, app.window);
        const { stdout } = await run('identify', ['-format', '%k', file]);
        return Number(stdout) > 16;
    }, { timeout: 10000, what: 'the page painted in the window' });
});

test('a second launch given its launcher\'s token brings the first window forward', async () => {
    await look_elsewhere();
    const token = on_wayland ? await activation_token() : `e2e-launcher-${process.pid}_TIME0`;
    const variable = on_wayland ? 'XDG_ACTIVATION_TOKEN' : 'DESKTOP_STARTUP_ID';
    const second = await app.launch_again({ [variable]: token });
    assert.deepEqual(second, { code: 0, signal: null });
    await wait_for(() => app.is_focused(), { timeout: 5000, what: 'the first window to get the focus' });
    assert.equal(app.exit_status, null);
    if (on_wayland) assert.ok(activated_with(token), 'the window activated with the launch\'s token');
});

test('a second launch with a token the compositor will not honour leaves the window focused or asking for attention',
    { skip: !on_wayland && 'a Wayland token' }, async () => {
        await look_elsewhere();
        const token = await unbacked_activation_token();
        assert.deepEqual(await app.launch_again({ XDG_ACTIVATION_TOKEN: token }), { code: 0, signal: null });
        const outcome = await wait_for(focused_or_urgent, { timeout: 5000, what: 'the window focused or urgent' });
        console.log(`# second launch with a token nobody clicked for: ${outcome}`);
        // The app tried the token it was given before anything of its own.
        await wait_for(() => activated_with(token), { timeout: 5000, what: 'the window activated with the token' });
        // Going to the window clears any mark, for the cases that follow.
        await swaymsg('workspace', '1');
        await wait_for(async () => !(await sway_node())?.urgent && await app.is_focused(),
            { timeout: 5000, what: 'the window focused and unmarked' });
    });

test('a second launch without a token leaves the window focused or asking for attention', async () => {
    await look_elsewhere();
    assert.deepEqual(await app.launch_again(), { code: 0, signal: null });
    const outcome = await wait_for(focused_or_urgent, { timeout: 5000, what: 'the window focused or urgent' });
    console.log(`# second launch without a token: ${outcome}`);
    assert.equal(app.exit_status, null);

    if (!on_wayland) return;
    // sway's own default only marks an activated window: then it must be urgent.
    await swaymsg('focus_on_window_activation', 'urgent');
    try {
        await look_elsewhere();
        assert.deepEqual(await app.launch_again(), { code: 0, signal: null });
        await wait_for(async () => (await sway_node())?.urgent, { timeout: 5000, what: 'the window to be urgent' });
        assert.equal(await app.is_focused(), false);
        // Going to it clears the mark.
        await swaymsg('workspace', '1');
        await wait_for(async () => !(await sway_node())?.urgent && await app.is_focused(),
            { timeout: 5000, what: 'the mark cleared once the window has the focus' });
    } finally {
        await swaymsg('focus_on_window_activation', 'focus');
    }
});

test('a second launch over a minimised window restores it and hands it the launch\'s token',
    { skip: on_wayland && 'a Wayland client cannot be minimised from outside' }, async () => {
    // Unmapped behind GTK's back, which GDK takes for minimised, as a window
    // manager minimising it would leave it.
    await look_elsewhere();
    await run('xdotool', ['windowunmap', '--sync', String(app.window)]);
    // Restoring it takes a window manager a moment: the un-minimise is not
    // reported within the main-loop turn that asks for it.
    const restorer = spawn(path.join(process.env.TOVARU_E2E_TOOLS ?? '', 'x_window_tool'),
        ['restore', '300', '20'], { stdio: ['ignore', 'pipe', 'inherit'] });
    let restorer_said = '';
    restorer.stdout.on('data', (chunk) => { restorer_said += chunk; });
    const restored = new Promise((resolve) => restorer.on('exit', resolve));
    const time = 4242;
    try {
        await wait_for(() => restorer_said.includes('ready'), { timeout: 10000, what: 'the restorer' });
        const second = await app.launch_again({ DESKTOP_STARTUP_ID: `e2e-minimised-${process.pid}_TIME${time}` });
        assert.deepEqual(second, { code: 0, signal: null });
        assert.equal(await restored, 0, 'the window asked to be mapped again');
    } finally {
        restorer.kill();
    }
    const outcome = await wait_for(focused_or_urgent, { timeout: 5000, what: 'the window focused or urgent' });
    console.log(`# second launch over a minimised window: ${outcome}`);
    // The launch's token reached the window: its user time is the launch's
    // (and the startup notification was ended with it).
    const user_time = () => execFileSync('xprop', ['-id', String(app.window), '_NET_WM_USER_TIME'],
        { encoding: 'utf8' });
    await wait_for(() => user_time().includes(`= ${time}`),
        { timeout: 5000, what: `the window's user time to be ${time}` });
    assert.equal(app.exit_status, null);
});

test('a notification click with the server\'s token brings the window forward', async () => {
    await ensure_app_page();
    await look_elsewhere();
    const since = bus_mark();
    await service.action({ type: 'invoke', command: 'notices', args: { count: 21, fresh: true, ja: false } });
    const note = await wait_bus_event({ kind: 'notify' }, { since });
    const token = on_wayland ? await activation_token() : `e2e-notification_TIME0`;
    await run('gdbus', ['call', '--session', '--dest', 'org.freedesktop.Notifications',
        '--object-path', '/org/freedesktop/Notifications', '--method',
        'test.e2e.Control.InvokeActionWithToken', String(note.id), 'default', token]);
    await wait_for(() => app.is_focused(), { timeout: 5000, what: 'the window to get the focus' });
    if (on_wayland) assert.ok(activated_with(token), 'the window activated with the server\'s token');
});

test('the browser\'s sign-in callback leaves the window focused or asking for attention', async () => {
    await ensure_app_page();
    const logged = app.browser_log().length;
    // Started by the service's redirect: a page script alone may not open the browser.
    await service.action({ type: 'navigate', href: 'https://tovaru.test/api/redirect-sign-in' });
    const { url } = await app.wait_browser_url((u) => u.startsWith('https://tovaru.test/desktop-login?'),
        { after: logged });
    await look_elsewhere();
    const port = new URL(url).searchParams.get('port');
    const code = crypto.randomBytes(24).toString('base64url');
    const since = await service.mark();
    assert.equal((await fetch(`http://127.0.0.1:${port}/cb?code=${code}`)).status, 200);
    await service.wait_report({ page: 'finish', event: 'finish', top: true }, { since });
    const outcome = await wait_for(focused_or_urgent, { timeout: 5000, what: 'the window focused or urgent' });
    console.log(`# sign-in callback without a token: ${outcome}`);
});

test('size and full screen come back after a restart', { skip: !on_wayland && 'X11 keeps them in shell.test.mjs' },
    async () => {
        await swaymsg('workspace', '1');
        // sway sizes the container, borders included; the window gets what is left.
        await swaymsg(`[con_id=${app.window}]`, 'resize', 'set', 1000, 700);
        const resized = await wait_for(async () => {
            const now = await app.geometry();
            return now.width < 1280 ? now : null;
        }, { timeout: 5000, what: 'the resize' });
        assert.equal((await app.close()).code, 0);

        set_app(await start_app({ dirs: app.dirs }));
        const g = await wait_for(async () => {
            const now = await app.geometry();
            return now.width === resized.width ? now : null;
        }, { timeout: 5000, what: 'the restored size' });
        assert.deepEqual([g.width, g.height], [resized.width, resized.height]);

        await swaymsg(`[con_id=${app.window}]`, 'fullscreen', 'enable');
        await wait_for(async () => (await sway_node())?.fullscreen_mode === 1, { timeout: 5000, what: 'full screen' });
        assert.equal((await app.close()).code, 0);
        set_app(await start_app({ dirs: app.dirs }));
        await wait_for(async () => (await sway_node())?.fullscreen_mode === 1,
            { timeout: 5000, what: 'full screen restored' });
        assert.equal((await app.close()).code, 0);

        // Wayland has no window positions: a place kept from an X11 session
        // stays in the file, untouched, for the next X11 session.
        const state_file = path.join(app.dirs.config, APP_ID, fs.readdirSync(path.join(app.dirs.config, APP_ID))[0]);
        const kept = JSON.parse(fs.readFileSync(state_file, 'utf8'));
        assert.equal(kept.windows.main.fullscreen, true);
        assert.equal(kept.windows.main.x, undefined);
        kept.windows.main = { ...kept.windows.main, x: 140, y: 90, fullscreen: false };
        fs.writeFileSync(state_file, JSON.stringify(kept));
        set_app(await start_app({ dirs: app.dirs }));
        assert.equal((await app.close()).code, 0);
        const after_wayland = JSON.parse(fs.readFileSync(state_file, 'utf8')).windows.main;
        assert.deepEqual([after_wayland.x, after_wayland.y], [140, 90]);
    });
