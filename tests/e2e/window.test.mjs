// The window's everyday conveniences, driven with real key presses and
// pointer clicks (xdotool through XTEST, as a keyboard would type them):
// reload, zoom, back and forward, full screen, find, quit, permissions, the
// file dialog and text typed through GTK's input method.

import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';

import {
    app, ensure_app_page, focus_window, page_eval, screenshot, service, set_app, sleep, start_app, use_app,
    wait_app_page, wait_for, windows_of, xdotool,
} from './harness/lib.mjs';

const run = promisify(execFile);

use_app({ name: 'window' });

// Runs a script in the top-level page and gives back what it returned.

// Keys as the user types them, into the focused app window.
async function press(...keys) {
    await focus_window(app.window);
    for (const key of keys) await xdotool('key', '--clearmodifiers', key);
}

async function type_text(text) {
    await focus_window(app.window);
    await xdotool('type', '--delay', '30', text);
}

const inner_width = () => page_eval('window.innerWidth');

async function wait_inner_width(expected, what) {
    return wait_for(async () => {
        const width = await inner_width();
        return Math.abs(width - expected) <= 2 ? width : null;
    }, { timeout: 10000, what });
}

function state_file(dirs) {
    return path.join(dirs.config, 'io.quendo.tovaru', 'window-state.json');
}

test('Ctrl+R, F5, Ctrl+Shift+R and Shift+F5 reload the page', async () => {
    await ensure_app_page();
    for (const key of ['ctrl+r', 'F5', 'ctrl+shift+r', 'shift+F5']) {
        const since = await service.mark();
        await press(key);
        const page = await wait_app_page({ since, timeout: 10000 }).catch(() => null);
        assert.ok(page, `${key} reloads "/app"`);
    }
});

test('on a Russian layout Ctrl with the key that types "к" reloads, as Ctrl+R', async () => {
    await ensure_app_page();
    // Russian first, so it is the active group and the key types "к"; the
    // US group after it is the first Latin one.
    await run('setxkbmap', ['-layout', 'ru,us']);
    try {
        const since = await service.mark();
        await press('ctrl+Cyrillic_ka');
        const page = await wait_app_page({ since, timeout: 10000 }).catch(() => null);
        assert.ok(page, 'Ctrl+к reloads "/app"');
    } finally {
        await run('setxkbmap', ['-layout', 'us']);
    }
});

test('on a Russian layout alone Ctrl with the key marked R reloads, and the page may keep it', async () => {
    await ensure_app_page();
    // No Latin group at all: only the key's place on the keyboard says "R".
    await run('setxkbmap', ['-layout', 'ru']);
    try {
        let since = await service.mark();
        await press('ctrl+Cyrillic_ka');
        const page = await wait_app_page({ since, timeout: 10000 }).catch(() => null);
        assert.ok(page, 'Ctrl+к reloads "/app"');

        // The page sees the key first: one that takes it keeps its own use.
        await page_eval(`(function () {
            window.__ctrl_keys = [];
            addEventListener('keydown', function (e) {
                if (e.ctrlKey && e.key.toLowerCase() === '\u043a') { e.preventDefault(); window.__ctrl_keys.push(e.key); }
            });
            return true;
        })()`);
        since = await service.mark();
        await press('ctrl+Cyrillic_ka');
        await wait_for(async () => (await page_eval('window.__ctrl_keys.length')) > 0,
            { timeout: 10000, what: 'the page to see Ctrl+к' });
        await sleep(1500);
        assert.deepEqual(await service.reports({ page: 'app', event: 'load' }, since), [],
            'a page that takes Ctrl+к is not reloaded');
    } finally {
        await run('setxkbmap', ['-layout', 'us']);
    }
});

test('zoom in, out and back to 100 % with the keyboard, as the page sees it', async () => {
    await ensure_app_page();
    const base = await inner_width();
    await press('ctrl+plus');
    await wait_inner_width(base / 1.1, 'innerWidth at 110 %');
    await press('ctrl+equal');
    await wait_inner_width(base / 1.25, 'innerWidth at 125 %');
    await press('ctrl+0');
    await wait_inner_width(base, 'innerWidth at 100 %');
    await press('ctrl+minus', 'ctrl+minus');
    await wait_inner_width(base / 0.8, 'innerWidth at 80 %');
    await press('ctrl+0');
    await wait_inner_width(base, 'innerWidth at 100 % again');

    // Ctrl with the wheel over the page: up zooms in, down zooms out.
    await xdotool('mousemove', '--window', app.window, '--sync', 600, 400);
    await xdotool('keydown', 'ctrl');
    try {
        await xdotool('click', '4');
        await wait_inner_width(base / 1.1, 'innerWidth at 110 % after Ctrl+wheel up');
        await xdotool('click', '5');
        await wait_inner_width(base, 'innerWidth at 100 % after Ctrl+wheel down');
        // A page that uses Ctrl+wheel itself keeps it.
        await page_eval(`(function () {
            window.__wheels = 0;
            addEventListener('wheel', function (e) {
                if (e.ctrlKey) { e.preventDefault(); window.__wheels += 1; }
            }, { passive: false });
            return true;
        })()`);
        await xdotool('click', '4');
        await wait_for(async () => (await page_eval('window.__wheels')) > 0,
            { timeout: 10000, what: 'the page to see the wheel' });
        await sleep(1000);
        assert.ok(Math.abs(await inner_width() - base) <= 2, 'the page kept its Ctrl+wheel');
    } finally {
        await xdotool('keyup', 'ctrl');
        await xdotool('mousemove', '--sync', 1919, 1079);
    }
});

test('back and forward with Alt+arrows and the mouse buttons; never back to the start page', async () => {
    await ensure_app_page();
    // A fresh "/app" came from the start page, which is no place to go back to.
    let since = await service.mark();
    const before_href = await page_eval('location.href');
    await press('alt+Left');
    await sleep(1500);
    assert.equal(await page_eval('location.href'), before_href, 'Alt+Left leaves "/app" where it is');

    // A step the user takes (the engine passes over history entries that
    // scripts add on their own).
    await app.click('link-org');

    // A page left for another may come back from the engine's page cache
    // without loading again, so the page is asked where it is.
    const shows = (href, what) => wait_for(async () => (await page_eval('location.href')) === href,
        { timeout: 10000, what });
    await press('alt+Left');
    await shows('https://tovaru.test/app', 'Alt+Left to go back');
    await press('alt+Right');
    await shows('https://tovaru.test/app#/o/acme', 'Alt+Right to go forward');

    // The mouse's side buttons (8 back, 9 forward) over the page.
    await xdotool('mousemove', '--window', app.window, '--sync', 600, 400);
    await xdotool('click', '8');
    await shows('https://tovaru.test/app', 'the back button to go back');
    await xdotool('click', '9');
    await shows('https://tovaru.test/app#/o/acme', 'the forward button to go forward');
    await xdotool('mousemove', '--sync', 1919, 1079);
});

// The test display has no window manager; a stand-in answers the window's
// full-screen requests as one would (x_window_tool fullscreen).
function fullscreen_stand_in(count) {
    const tool = spawn(path.join(process.env.TOVARU_E2E_TOOLS ?? '', 'x_window_tool'),
        ['fullscreen', String(count), '20'], { stdio: ['ignore', 'pipe', 'inherit'] });
    const lines = [];
    tool.stdout.on('data', (chunk) => lines.push(...String(chunk).split('\n').filter(Boolean)));
    return {
        lines,
        ready: () => wait_for(() => lines.includes('ready'), { timeout: 10000, what: 'the stand-in' }),
        stop: () => tool.kill(),
    };
}

test('F11 makes the window full screen and back', async () => {
    await ensure_app_page();
    const normal = await app.geometry();
    const stand_in = fullscreen_stand_in(2);
    try {
        await stand_in.ready();
        await press('F11');
        await wait_for(() => stand_in.lines.includes(`on ${app.window}`),
            { timeout: 10000, what: 'a full-screen request' });
        const [screen_width, screen_height] = (await xdotool('getdisplaygeometry')).split(' ').map(Number);
        await wait_for(async () => {
            const g = await app.geometry();
            return g.width === screen_width && g.height === screen_height;
        }, { timeout: 10000, what: 'the window to fill the screen' });
        // The window knows it is full screen now, so F11 asks to leave it.
        await press('F11');
        await wait_for(() => stand_in.lines.includes(`off ${app.window}`),
            { timeout: 10000, what: 'a request to leave full screen' });
        await wait_for(async () => {
            const g = await app.geometry();
            return g.width === normal.width && g.height === normal.height;
        }, { timeout: 10000, what: 'the window to come back to its size' });
    } finally {
        stand_in.stop();
    }
});

test('Ctrl+F opens the find bar; a page that prevents Ctrl+F keeps it', async () => {
    await ensure_app_page();
    await page_eval(`(function () {
        var input = document.createElement('input');
        input.id = 'typed';
        document.body.prepend(input);
        window.__ctrl_f = 0;
        return true;
    })()`);
    await app.click('typed');

    // Not prevented: the key opens the bar, and what follows is typed into it.
    await press('ctrl+f');
    await type_text('Tovaru');
    await sleep(500);
    assert.equal(await page_eval('document.getElementById("typed").value'), '',
        'the text went to the find bar, not to the page');
    // The engine selects the first match it finds.
    await wait_for(async () => (await page_eval('String(window.getSelection())')).toLowerCase() === 'tovaru',
        { timeout: 10000, what: 'the match to be selected in the page' });
    await app.screenshot('window-find-bar');
    await press('Escape');

    // Prevented: the page keeps the key, and typing goes on in the page.
    await page_eval(`(function () {
        document.addEventListener('keydown', function (e) {
            if (e.ctrlKey && e.key === 'f') { e.preventDefault(); window.__ctrl_f += 1; }
        });
        return true;
    })()`);
    await app.click('typed');
    await press('ctrl+f');
    await type_text('abc');
    await wait_for(async () => (await page_eval('document.getElementById("typed").value')) === 'abc',
        { timeout: 10000, what: 'the typing to reach the page' });
    assert.equal(await page_eval('window.__ctrl_f'), 1);
});

test('a page asking for the camera, the location or notifications is denied at once', async () => {
    await ensure_app_page();
    const answer = await page_eval(`(async function () {
        var t0 = performance.now();
        var camera = navigator.mediaDevices
            ? await navigator.mediaDevices.getUserMedia({ video: true }).then(function () { return 'granted'; },
                                                                              function (e) { return e.name; })
            : 'no-media-devices';
        var location = await new Promise(function (resolve) {
            navigator.geolocation.getCurrentPosition(function () { resolve('granted'); },
                                                     function (e) { resolve(e.code === 1 ? 'denied' : 'error ' + e.code); });
        });
        var notifications = window.Notification ? await Notification.requestPermission() : 'no-notifications';
        var query = {};
        for (var name of ['camera', 'geolocation', 'notifications']) {
            query[name] = await navigator.permissions.query({ name: name }).then(function (s) { return s.state; },
                                                                                function (e) { return e.name; });
        }
        return { camera: camera, location: location, notifications: notifications, query: query,
                 ms: performance.now() - t0 };
    })()`);
    // The test machine has no camera, and the engine refuses a camera that
    // is not there before it asks anyone; either way nothing is granted. The
    // rule itself for the camera is covered by the permission rule's table.
    assert.ok(['NotAllowedError', 'OverconstrainedError', 'NotFoundError'].includes(answer.camera), answer.camera);
    assert.equal(answer.location, 'denied');
    assert.equal(answer.notifications, 'denied');
    // Asked in advance, the location is "denied"; the engine answers camera
    // and notification queries itself ("prompt"), but a request is still
    // refused as above.
    assert.equal(answer.query.geolocation, 'denied');
    // "At once": nobody is asked, so the answers come well before any timeout a
    // page would set (generous, for a loaded machine).
    assert.ok(answer.ms < 5000, `answered in ${answer.ms} ms`);
});

test('an <input type=file> opens the desktop\'s file dialog', async () => {
    await ensure_app_page();
    await page_eval(`(function () {
        var input = document.createElement('input');
        input.type = 'file';
        input.id = 'upload';
        document.body.prepend(input);
        return true;
    })()`);
    assert.equal((await windows_of(app.pid)).length, 1);
    await app.click('upload');
    const dialog = await wait_for(async () => (await windows_of(app.pid)).find((w) => w !== app.window),
        { timeout: 10000, what: 'a file dialog window' });
    await app.screenshot('window-file-dialog');
    await focus_window(dialog);
    await xdotool('key', 'Escape');
    await wait_for(async () => (await windows_of(app.pid)).length === 1,
        { timeout: 10000, what: 'the dialog to close' });
});

test('Ctrl+P opens the print dialog', async () => {
    await ensure_app_page();
    await press('ctrl+p');
    const dialog = await wait_for(async () => (await windows_of(app.pid)).find((w) => w !== app.window),
        { timeout: 15000, what: 'a print dialog window' });
    await sleep(1500);
    await screenshot('window-print-dialog');
    await focus_window(dialog);
    await xdotool('key', 'Escape');
    await wait_for(async () => (await windows_of(app.pid)).length === 1,
        { timeout: 10000, what: 'the print dialog to close' });
});

test('the context menu of an outside link opens it in the default browser', async () => {
    await ensure_app_page();
    const since = app.browser_log().length;
    await service.action({ type: 'rect', id: 'link-outside' });
    const mark = await service.mark();
    await service.action({ type: 'rect', id: 'link-outside' });
    const report = await service.wait_report({ event: 'rect', data: (d) => d.id === 'link-outside' },
        { since: mark });
    const { x, y, width, height } = report.data.rect;
    await xdotool('mousemove', '--window', app.window, '--sync', Math.round(x + width / 2),
        Math.round(y + height / 2));
    await xdotool('click', '3');
    await sleep(1000);
    await screenshot('window-context-menu');
    // "Open in Browser" is the menu's first item.
    await xdotool('key', 'Down');
    await xdotool('key', 'Return');
    const entry = await app.wait_browser_url((url) => url === 'https://other.test/outside', { after: since });
    assert.ok(entry);
    await xdotool('mousemove', '--sync', 1919, 1079);
    await sleep(500);
    const loads = await service.reports({ event: 'load', top: true }, mark);
    assert.deepEqual(loads.map((r) => r.href), [], 'the window stayed on its page');
});

test('text composed through GTK\'s input method reaches the page\'s text field', async () => {
    await ensure_app_page();
    await page_eval(`(function () {
        var input = document.createElement('input');
        input.id = 'composed';
        document.body.prepend(input);
        return true;
    })()`);
    await app.click('composed');
    // GTK's built-in input method: Ctrl+Shift+U, the code point, space.
    await press('ctrl+shift+u', '3', '0', '4', '2', 'space');
    await wait_for(async () => (await page_eval('document.getElementById("composed").value')) === 'あ',
        { timeout: 10000, what: 'the composed character in the field' });
});

test('Ctrl+Q quits even when the page takes every key, and the zoom comes back next time', async () => {
    await ensure_app_page();
    const base = await inner_width();
    await press('ctrl+plus', 'ctrl+plus');
    await wait_inner_width(base / 1.25, 'innerWidth at 125 %');
    await page_eval(`(function () {
        document.addEventListener('keydown', function (e) { e.preventDefault(); }, true);
        return true;
    })()`);
    await press('ctrl+q');
    const status = await Promise.race([app.exited, sleep(15000).then(() => null)]);
    assert.deepEqual(status, { code: 0, signal: null }, 'Ctrl+Q ends the app');
    const saved = JSON.parse(fs.readFileSync(state_file(app.dirs), 'utf8'));
    assert.equal(saved.windows.main.zoom, 1.25);

    const since = await service.mark();
    set_app(await start_app({ dirs: app.dirs }));
    await wait_app_page({ since });
    await wait_inner_width(base / 1.25, 'the saved zoom on the next launch');
    await press('ctrl+0');
    await wait_inner_width(base, 'innerWidth at 100 %');
});

// Red pixels (the spell checker's underline) in a part of a window screenshot.
async function red_pixels(file, { x, y, width, height }) {
    const { stdout } = await run('convert', [file, '-crop',
        `${Math.round(width)}x${Math.round(height)}+${Math.round(x)}+${Math.round(y)}`, 'txt:-']);
    return stdout.split('\n').filter((line) => {
        const m = line.match(/srgba?\((\d+),(\d+),(\d+)/);
        return m && Number(m[1]) > 170 && Number(m[2]) < 90 && Number(m[3]) < 90;
    }).length;
}

test('misspelt words in a text field are marked, in the language of the user\'s locale', async () => {
    await app.stop();
    const since = await service.mark();
    set_app(await start_app({ name: 'spelling', env: { LANGUAGE: 'en_US' } }));
    await wait_app_page({ since });
    const rect = await page_eval(`(function () {
        var field = document.createElement('textarea');
        field.id = 'spelling';
        field.style.cssText = 'width: 400px; height: 60px; font-size: 16px';
        document.body.prepend(field);
        var r = field.getBoundingClientRect();
        return { x: r.left, y: r.top, width: r.width, height: r.height };
    })()`);
    await app.click('spelling');
    await type_text('Every word here is spelled right ');
    await sleep(1500);
    assert.equal(await red_pixels(await app.screenshot('window-spelling-right'), rect), 0);
    await type_text('but sentense has a speling mistaek ');
    const marked = await wait_for(async () => {
        const count = await red_pixels(await app.screenshot('window-spelling-wrong'), rect);
        return count > 0 ? count : null;
    }, { timeout: 10000, what: 'the misspelt words to be marked' });
    assert.ok(marked > 0);
});
