// What the window's message bar says and offers, read and pressed over the
// accessibility bus as a screen reader user would: a link the page asked for
// without a click (one of a host built to stretch the window), a redirect
// loop that was cut, and a sign-in with no browser to open. The app runs
// with LANG=C.UTF-8, so the texts are English.

import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
    accessible_text, app, clipboard_text, ensure_app_page, find_accessible, focus_window, page_eval,
    press_accessible, service, set_app, sleep, start_app, use_app, wait_accessible, wait_app_page, wait_for,
    xdotool,
} from './harness/lib.mjs';
import { accessible_tree } from './harness/accessibility.mjs';

use_app({ name: 'messages', accessible: true }, {
    async after_start() {
        // On the accessibility bus before any test reads it: a slow start
        // fails here, once and plainly.
        await accessible_tree(app.pid, { timeout: 30000 });
    },
});

// The message on show now, whose text matches: the bar, as an alert.
function wait_message(text, { timeout = 15000 } = {}) {
    return wait_accessible(app.pid, { role: 'alert', state: 'showing', name: text }, { timeout });
}

function buttons(alert) {
    return find_accessible(alert, { role: 'push button' }).map((b) => b.name);
}

function button(alert, name) {
    const [found] = find_accessible(alert, { role: 'push button', name });
    assert.ok(found, `a button "${name}" in ${JSON.stringify(buttons(alert))}`);
    return found;
}

// The bar's messages, told apart from the window's spoken alerts ("Tovaru is
// open"), which have no buttons, by the close button every message has.
async function no_message_shown() {
    const tree = await accessible_tree(app.pid);
    return find_accessible(tree, { role: 'alert', state: 'showing' })
        .every((alert) => find_accessible(alert, { role: 'push button', name: 'Close message' }).length === 0);
}

test('a link the page asked for without a click is offered, the last of several, and opens on its button', async () => {
    await ensure_app_page();
    const logged = app.browser_log().length;
    await page_eval('location.href = "mailto:held@tovaru.test"; 1');
    await wait_message('This page wants to open mail.');
    await page_eval('location.href = "https://other.test/held?x=1"; 1');
    // In place of one shown too briefly to be read: the count says so.
    const alert = await wait_message('This page wants to open other.test. (and 1 more)');
    assert.ok(accessible_text(alert).includes('This page wants to open other.test. (and 1 more)'), 'the text is read out');
    assert.deepEqual(buttons(alert).sort(), ['Close message', 'Open in Browser']);
    await sleep(500);
    assert.deepEqual(app.browser_log().slice(logged), [], 'nothing left the window on its own');

    // It took the place of the first message; its button works at once.
    await press_accessible(app.pid, button(alert, 'Open in Browser'));
    await app.wait_browser_url((url) => url === 'https://other.test/held?x=1', { after: logged });
    await wait_for(no_message_shown, { what: 'the bar to go once its button was pressed' });
    assert.deepEqual(app.browser_log().slice(logged).map((e) => e.url), ['https://other.test/held?x=1']);
});

test('a page asking for a new site every half second: the latest is shown with a count, its button stays usable and opens it', async () => {
    await ensure_app_page();
    const logged = app.browser_log().length;
    await page_eval(`(function () {
        var n = 0;
        window.__flood = setInterval(function () { n += 1; location.href = 'https://site' + n + '.test/'; }, 500);
        return true;
    })()`);
    try {
        const alert = await wait_message(/^This page wants to open site\d+\.test\. \(and [2-9]\d* more\)$/);
        const open = button(alert, 'Open in Browser');
        assert.ok(open.states.includes('sensitive') && open.states.includes('enabled'),
            `never greyed out: ${open.states.join(' ')}`);
        // Pressed at once, mid-flood: a press belongs to the message it went
        // down on, so it opens a site the bar named, never nothing.
        await press_accessible(app.pid, open);
        const opened = await app.wait_browser_url((url) => /^https:\/\/site\d+\.test\/$/.test(url), { after: logged });
        assert.ok(opened, 'the press opened a site the bar named');
    } finally {
        await page_eval('clearInterval(window.__flood); true');
    }
    await sleep(2500);
    const tree = await accessible_tree(app.pid);
    const [last] = find_accessible(tree, { role: 'alert', state: 'showing', name: /^This page wants to open site/ });
    if (last) await press_accessible(app.pid, button(last, 'Close message'));
});

test('a sign-in start asked for without a click is offered as a sign-in button', async () => {
    await ensure_app_page();
    const logged = app.browser_log().length;
    await page_eval('location.href = "/api/auth/quendo/start"; 1');
    const alert = await wait_message(/^This page wants to sign you in/);
    assert.deepEqual(buttons(alert), ['Sign In', 'Close message']);
    await sleep(300);
    assert.equal(app.browser_log().length, logged, 'no sign-in before the press');
    await press_accessible(app.pid, button(alert, 'Sign In'));
    await app.wait_browser_url((url) => url.startsWith('https://tovaru.test/desktop-login?ch='), { after: logged });
});

test('a refused scheme asked for without a click stays refused and is not offered', async () => {
    await ensure_app_page();
    await page_eval('location.href = "ghelp:held"; 1');
    await sleep(1500);
    assert.ok(await no_message_shown());
});

test('a host built to stretch the window is named shortened, its real site whole, and the window keeps its width', async () => {
    await ensure_app_page();
    const logged = app.browser_log().length;
    const { width } = await app.geometry();
    // 1,392 characters: the service's host over and over, then the site it opens.
    const host = 'tovaru.quendo.io.login.'.repeat(60) + 'evil.example';
    await page_eval(`location.href = "https://${host}/"; 1`);
    const alert = await wait_message('This page wants to open tovaru.quendo.io.login.to\u2026.io.login.evil.example.');
    assert.deepEqual(buttons(alert).sort(), ['Close message', 'Open in Browser']);
    await sleep(500);
    assert.equal((await app.geometry()).width, width, 'the window keeps its width');

    await wait_for(() => press_accessible(app.pid, button(alert, 'Open in Browser')).then(() => true),
        { timeout: 5000, what: 'the button to be pressed' });
    await app.wait_browser_url((url) => url === `https://${host}/`, { after: logged });

    // The size the user gave it is what is saved and what comes back.
    await app.stop();
    const saved = JSON.parse(fs.readFileSync(path.join(app.dirs.config, 'io.quendo.tovaru', 'window-state.json'), 'utf8'));
    assert.equal(saved.windows.main.width, width, 'the saved width is the one the user had');
    const since = await service.mark();
    set_app(await start_app({ dirs: app.dirs, accessible: true }));
    await wait_app_page({ since });
    assert.equal((await app.geometry()).width, width, 'and the next run opens as wide as before');
    await accessible_tree(app.pid, { timeout: 30000 });
});

test('a cut redirect loop is reported; the keyboard reaches the bar (F6), Esc puts it away, Enter tries again', async () => {
    await ensure_app_page();
    await service.configure({ app_redirect: '/' });
    let alert;
    try {
        await app.click('link-home');
        alert = await wait_message(/keeps redirecting/);
    } finally {
        await service.configure({ app_redirect: null });
    }
    assert.equal(alert.name, 'The service keeps redirecting, so the page could not be opened.');
    assert.deepEqual(buttons(alert), ['Try Again', 'Open in Browser', 'Close message']);

    await focus_window(app.window);
    await xdotool('key', '--clearmodifiers', 'F6');
    await wait_accessible(app.pid, { role: 'push button', name: 'Try Again', state: 'focused' });
    await xdotool('key', '--clearmodifiers', 'Escape');
    await wait_for(no_message_shown, { what: 'Esc to put the bar away' });

    // Shown again (the loop runs into the guard once more), then tried
    // again from the keyboard, now that the service answers "/app".
    await service.configure({ app_redirect: '/' });
    try {
        // A click made while the page was still moving back up under the
        // bar that just went away can miss the link; the user clicks again.
        for (let attempt = 1; ; attempt++) {
            await app.click('link-home');
            try {
                await wait_message(/keeps redirecting/, { timeout: 6000 });
                break;
            } catch (error) {
                if (attempt === 3) throw error;
            }
        }
    } catch (error) {
        await service.configure({ app_redirect: null });
        throw error;
    }
    await service.configure({ app_redirect: null });
    const since = await service.mark();
    await focus_window(app.window);
    await xdotool('key', '--clearmodifiers', 'F6');
    await wait_accessible(app.pid, { role: 'push button', name: 'Try Again', state: 'focused' });
    await xdotool('key', '--clearmodifiers', 'Return');
    await wait_app_page({ since });
    assert.ok(await no_message_shown());
});

test('with no browser to open, sign-in says so and a copied link still signs in through the loopback receiver', async () => {
    await app.stop();
    set_app(await start_app({ name: 'no-browser', accessible: true, browser: 'unlaunchable' }));
    await wait_app_page();
    await app.click('link-signin');
    // A fresh app: the accessibility bus may take a while to list it on a
    // busy machine.
    const alert = await wait_message(/^No browser could be opened to sign in/, { timeout: 30000 });
    assert.deepEqual(buttons(alert), ['Copy Link', 'Try Again', 'Close message']);

    await press_accessible(app.pid, button(alert, 'Copy Link'));
    await wait_message(/^Sign-in link copied/);
    const link = await wait_for(async () => {
        const text = await clipboard_text();
        return text.startsWith('https://tovaru.test/desktop-login?') ? text : null;
    }, { what: 'the sign-in link on the clipboard' });
    const parsed = new URL(link);
    assert.match(parsed.searchParams.get('ch'), /^[A-Za-z0-9_-]{43}$/);

    // Any browser the user pastes it into comes back to the copied port.
    const since = await service.mark();
    const code = crypto.randomBytes(24).toString('base64url');
    const answer = await fetch(`http://127.0.0.1:${parsed.searchParams.get('port')}/cb?code=${code}`);
    assert.equal(answer.status, 200);
    const finish = await service.wait_report({ page: 'finish', event: 'finish', top: true, data: (d) => d.c === code },
        { since });
    const verifier = finish.data.v;
    assert.equal(crypto.createHash('sha256').update(verifier).digest('base64url'), parsed.searchParams.get('ch'));
});

// A page the user made (a typed reload): what the page may do starts afresh.
async function typed_reload() {
    await ensure_app_page();
    const since = await service.mark();
    await focus_window(app.window);
    await xdotool('key', '--clearmodifiers', 'F5');
    await wait_app_page({ since });
}

const landed = (prefix) => fs.readdirSync(app.downloads_dir()).filter((name) => name.startsWith(prefix));

// The page downloads by navigating to the files: the engine shows each of
// those loads with the URL of the page on show, a page the user made by a
// typed reload, and none of them may pass for the user leaving the page,
// which would cancel what is held.
test('the downloads question under another message comes back when that one goes: Allow lets all three land', async () => {
    await app.stop();
    set_app(await start_app({ name: 'messages-waiting', accessible: true }));
    await wait_app_page();
    await accessible_tree(app.pid, { timeout: 30000 });
    await typed_reload();
    await page_eval('location.href = "/api/files/any/under-1.bin"; 1');
    await wait_for(() => landed('under-1').length === 1 || null, { what: 'the click-less download' });
    await page_eval('location.href = "/api/files/any/under-2.bin"; 1');
    await wait_message(/several files/);
    await page_eval('location.href = "/api/files/any/under-3.bin"; 1');
    await sleep(1000);
    await page_eval('location.href = "https://other.test/over"; 1');
    const over = await wait_message('This page wants to open other.test.');
    await press_accessible(app.pid, button(over, 'Close message'));
    const question = await wait_message(/several files/);
    assert.deepEqual(landed('under-'), ['under-1.bin'], 'the other two wait for the answer');
    await press_accessible(app.pid, button(question, 'Allow'));
    await wait_for(() => landed('under-').length === 3 || null, { what: 'all three downloads' });
    assert.deepEqual(landed('under-').sort(), ['under-1.bin', 'under-2.bin', 'under-3.bin']);
});

test('an offer swapped on blur as the focus comes into the bar takes no Enter until it has been read out', async () => {
    await ensure_app_page();
    const logged = app.browser_log().length;
    await page_eval('location.href = "https://shown.test/"; 1');
    await wait_message('This page wants to open shown.test.');
    // The page swaps its request the moment it loses the focus to the bar.
    // F6 is the window's key: the page's blur handler gets nothing from it.
    await page_eval('window.addEventListener("blur", function () { location.href = "https://swapped.test/"; }, { once: true }); 1');
    // The page has the keyboard focus (a click on its text), so F6 takes
    // it away from the page.
    await page_eval(`(function () {
        var p = document.createElement('p'); p.id = 'plain-text'; p.textContent = 'Plain text';
        document.body.insertBefore(p, document.body.firstChild); return true;
    })()`);
    await app.click('plain-text');
    await xdotool('key', '--clearmodifiers', 'F6');
    await wait_message(/^This page wants to open swapped\.test\./).catch((error) => {
        throw new Error(`${error.message}; handed over: ${JSON.stringify(app.browser_log().slice(logged))}`);
    });
    await xdotool('key', '--clearmodifiers', 'Return');
    await sleep(1500);
    assert.deepEqual(app.browser_log().slice(logged), [], 'Enter on the swapped offer opened nothing');
    // The offer the user has now heard of still opens on its button.
    const alert = await wait_message(/^This page wants to open swapped\.test\./);
    await press_accessible(app.pid, button(alert, 'Open in Browser'));
    await app.wait_browser_url((url) => url === 'https://swapped.test/', { after: logged });
});
