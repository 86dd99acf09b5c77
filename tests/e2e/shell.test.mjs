// The window as a user meets it: title and size on first launch, a single
// instance, and the window's place and size coming back on the next launch.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
    app, blur_all, focused_window, screenshot, service, set_app, start_app, use_app, wait_app_page, wait_for,
    windows_of, xdotool,
} from './harness/lib.mjs';
import { NO_SANDBOX, bubblewrap_works } from './harness/sandbox.mjs';

use_app(null);

test('first launch: a window titled "Tovaru", 1280×840, showing the start page then "/app"', async () => {
    const since = await service.mark();
    set_app(await start_app({ name: 'shell' }));
    assert.equal(await app.title(), 'Tovaru');
    const geometry = await app.geometry();
    assert.deepEqual([geometry.width, geometry.height], [1280, 840]);
    // Without a window manager on the test display nothing enforces the
    // minimum size; what the app asks a window manager for is visible.
    const props = execFileSync('xprop', ['-id', String(app.window), 'WM_NORMAL_HINTS', 'WM_CLASS'],
        { encoding: 'utf8' });
    assert.match(props, /minimum size: 420 by 560/);
    assert.match(props, /WM_CLASS\(STRING\) = "io\.quendo\.tovaru"/);

    // The start page probes the service before it opens "/app".
    const probe = await service.wait_request({ host: 'tovaru.test', path: '/favicon.ico' }, { since });
    const page = await wait_app_page({ since });
    assert.ok(probe.seq < page.seq);
    const app_request = (await service.requests({ host: 'tovaru.test', path: '/app' }, since))[0];
    assert.ok(probe.seq < app_request.seq, 'the probe comes before "/app" is requested');
    assert.equal(page.href, 'https://tovaru.test/app');
    await screenshot('shell-first-launch', app.window);
});

test('a second launch exits with status 0 and brings the first window to the front', async () => {
    await blur_all();
    assert.notEqual(await focused_window(), app.window);
    const second = await app.launch_again();
    assert.deepEqual(second, { code: 0, signal: null });
    await wait_for(() => app.is_focused(), { timeout: 5000, what: 'the first window to get the focus' });
    // Still exactly one window, and the first instance still runs.
    const windows = (await xdotool('search', '--onlyvisible', '--name', '^Tovaru$')).split('\n').filter(Boolean);
    assert.equal(windows.length, 1);
    assert.equal(app.exit_status, null);
});

test('a second launch shows a hidden window again and focuses it', async () => {
    // Without a window manager, unmapping is how a window leaves the screen.
    await xdotool('windowunmap', '--sync', app.window);
    assert.deepEqual(await windows_of(app.pid), []);
    assert.deepEqual(await app.launch_again(), { code: 0, signal: null });
    await wait_for(async () => (await windows_of(app.pid)).includes(app.window) && app.is_focused(),
        { timeout: 5000, what: 'the window to be shown and focused' });
});

test('closing the window ends the app, and its place and size come back on the next launch', async () => {
    await xdotool('windowmove', '--sync', app.window, 140, 90);
    await xdotool('windowsize', '--sync', app.window, 1000, 700);
    await wait_for(async () => {
        const g = await app.geometry();
        return g.x === 140 && g.y === 90 && g.width === 1000 && g.height === 700;
    }, { timeout: 5000, what: 'the window to move and resize' });

    const status = await app.close();
    assert.equal(status.code, 0);
    // Nothing but, on a machine that cannot sandbox the pages, the line that says so.
    const log = bubblewrap_works() ? app.stderr : app.stderr.replace(NO_SANDBOX, '');
    assert.equal(log, '', 'a normal run writes no log');
    const state_dir = path.join(app.dirs.config, 'io.quendo.tovaru');
    assert.ok(fs.existsSync(state_dir) && fs.readdirSync(state_dir).length > 0,
        'the window state is kept in the per-user configuration folder');

    const since = await service.mark();
    set_app(await start_app({ dirs: app.dirs }));
    const g = await wait_for(async () => {
        const now = await app.geometry();
        return now.width === 1000 ? now : null;
    }, { timeout: 5000, what: 'the restored size' });
    assert.deepEqual(g, { x: 140, y: 90, width: 1000, height: 700 });
    // A fresh launch starts afresh with the start page, which opens "/app".
    await service.wait_request({ host: 'tovaru.test', path: '/favicon.ico' }, { since });
    await wait_app_page({ since });
});

test('when the web process dies, the window starts over and finds "/app" again', async () => {
    const since = await service.mark();
    // Inside the test's PID namespace the only web processes are the app's.
    execFileSync('pkill', ['-KILL', '-f', 'WebKitWebProcess']);
    await service.wait_request({ host: 'tovaru.test', path: '/favicon.ico' }, { since });
    const page = await wait_app_page({ since });
    assert.equal(page.href, 'https://tovaru.test/app');
    assert.equal(app.exit_status, null);
});

test('after the app was killed, the next launch starts normally', async () => {
    app.process.kill('SIGKILL');
    await app.exited;
    const since = await service.mark();
    set_app(await start_app({ dirs: app.dirs }));
    assert.equal(await app.title(), 'Tovaru');
    await wait_app_page({ since });
    // And it is the one instance again: a further launch hands over and ends.
    assert.deepEqual(await app.launch_again(), { code: 0, signal: null });
});
