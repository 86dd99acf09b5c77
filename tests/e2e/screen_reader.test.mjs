// What a screen reader user hears from the app's own pages, with a real
// screen reader (Orca) listening on the accessibility bus: the start page
// offline and when the network comes back, and the page shown when the web
// process kept ending. Each test states the exact lines heard.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, afterEach, before, test } from 'node:test';

import {
    focus_window, service, sleep, start_app, wait_accessible, wait_app_page, xdotool,
} from './harness/lib.mjs';
import { start_orca } from './harness/orca.mjs';

const OFFLINE = 'Tovaru can\'t be opened because you\'re offline. It will open automatically once you\'re connected.';
const STOPPED = 'Tovaru stopped loading because the page kept crashing.';
// The window's word that the service's page has come (the fake service's
// pages are Japanese unless told otherwise). Orca closes it with a period.
const OPEN_JA = 'alert Tovaru を開きました.';

let orca;
let app;

before(async () => {
    orca = await start_orca();
});

afterEach(async () => {
    await service.site_up();
    await app?.stop();
    app = null;
});

after(async () => {
    await orca?.stop();
});

// The connecting text is said only when the first attempt takes over a
// second, which a loaded machine can make it do; it is no fault here.
const SLOW_START = 'alert Connecting to Tovaru…';

// Waits for the last of the expected lines, lets anything that would follow
// arrive, and gives every line heard since the mark.
async function heard_through(last, since) {
    await orca.wait_heard(last, { since, timeout: 30000 });
    await sleep(1000);
    return orca.heard(since);
}

// The window gets the keyboard focus, and the screen reader has said so.
async function focus_and_settle(window) {
    const since = orca.mark();
    await focus_window(window);
    await orca.wait_heard('grayed.', { since }).catch(() => null);
    await sleep(500);
}

// The network's return reaches the page from the window, which watches the
// desktop's network monitor itself: a sandboxed web process does not always
// learn of it (on Debian 12 after an earlier case in the same run had handed
// a link to the browser or finished a download).
test('offline at launch: the offline text is heard once, Tab to "Try again" says why, the network back is heard', async () => {
    await service.reset();
    await service.site_down('reset');
    const since = orca.mark();
    app = await start_app({ name: 'screen-reader-offline', accessible: true });
    const launch = await heard_through(`alert ${OFFLINE}`, since);
    // Besides the window's title, said when the window takes the focus
    // (sooner or later, as the display gives it), only the offline text.
    assert.deepEqual(launch.filter((line) => line !== SLOW_START && line !== 'Tovaru frame'), [`alert ${OFFLINE}`]);

    // The web view itself is heard as "grayed" when it takes the focus (the
    // engine's own accessible); the button then says what it is and why.
    await focus_and_settle(app.window);
    const before_tab = orca.mark();
    await xdotool('key', 'Tab');
    assert.deepEqual(await heard_through(OFFLINE, before_tab), ['tab', 'Try again button.', OFFLINE]);

    // The retry 10 s after the failure fails too, and nothing is said.
    const before_retry = orca.mark();
    await sleep(11000);
    assert.deepEqual(orca.heard(before_retry), []);

    const before_back = orca.mark();
    const requests_since = await service.mark();
    await service.site_up();
    execFileSync('ip', ['route', 'add', 'default', 'dev', 'lo']);
    try {
        await heard_through('alert Connecting…', before_back);
        await wait_app_page({ since: requests_since });
        // Then the service's page, there at last.
        assert.deepEqual(await heard_through(OPEN_JA, before_back), ['alert Connecting…', OPEN_JA]);
    } finally {
        execFileSync('ip', ['route', 'del', 'default', 'dev', 'lo']);
    }
    assert.equal(orca.heard(since).filter((line) => line === `alert ${OFFLINE}`).length, 1, 'the offline text once');
});

// The start page gives way to the service's page without a word of its own
// from the screen reader; the window says it, once, in the page's language.
test('the service\'s page in place of the start page: "Tovaru is open", once, in the page\'s language', async () => {
    // (Orca closes a sentence that ends in a word with a period.)
    for (const [lang, said] of [['ja', /^alert Tovaru を開きました\.?$/], ['en', /^alert Tovaru is open\.?$/]]) {
        await service.reset();
        await service.configure({ lang });
        const since = orca.mark();
        app = await start_app({ name: `screen-reader-open-${lang}`, accessible: true });
        await wait_app_page();
        const heard = await heard_through(said, since);
        await sleep(2000);
        const alerts = orca.heard(since).filter((line) => line.startsWith('alert ') && line !== SLOW_START);
        assert.equal(alerts.length, 1, JSON.stringify(heard));
        assert.match(alerts[0], said);
        await app.stop();
        app = null;
    }
});

test('the start page by keyboard: "Try again" keeps the focus through an attempt, and "Connecting…" is heard', async () => {
    await service.reset();
    await service.site_down('reset');
    const since = orca.mark();
    app = await start_app({ name: 'screen-reader-keyboard', accessible: true });
    await heard_through(`alert ${OFFLINE}`, since);
    await focus_and_settle(app.window);
    const before_tab = orca.mark();
    await xdotool('key', 'Tab');
    assert.deepEqual(await heard_through(OFFLINE, before_tab), ['tab', 'Try again button.', OFFLINE]);

    // The service answers, slowly: the attempt the user starts runs a while.
    await service.configure({ favicon_delay_ms: 6000 });
    await service.site_up();
    const requests_since = await service.mark();
    const before_press = orca.mark();
    await xdotool('key', 'Return');
    const heard = await heard_through('alert Connecting…', before_press);
    assert.ok(heard.includes('alert Connecting…'), JSON.stringify(heard));
    // During the attempt the button keeps the focus, says it is busy, and a
    // second press starts nothing.
    await wait_accessible(app.pid, { role: /^(push )?button$/, name: 'Connecting…', state: 'focused' }, { web: true });
    await xdotool('key', 'Return');
    await wait_app_page({ since: requests_since, timeout: 20000 });
    assert.equal((await service.requests({ path: '/favicon.ico' }, requests_since)).length, 1, 'one attempt');
});

// Inside the test's PID namespace the only web processes are the apps'.
const kill_web_processes = () => execFileSync('pkill', ['-KILL', '-f', 'WebKitWebProcess']);

test('the page shown when the web process kept ending: its reason is heard, and again on its button', async () => {
    await service.reset();
    app = await start_app({ name: 'screen-reader-stopped', accessible: true });
    await wait_app_page();
    await focus_and_settle(app.window);
    for (let round = 1; round <= 2; round++) {
        const since = await service.mark();
        const heard_since = orca.mark();
        kill_web_processes();
        await wait_app_page({ since });
        // The window starts over from the start page, and says so when the
        // service's page is back.
        await orca.wait_heard(OPEN_JA, { since: heard_since, timeout: 30000 });
    }
    // The page comes up with its button focused: the alert, then the button.
    const since = orca.mark();
    kill_web_processes();
    assert.deepEqual(await heard_through(STOPPED, since), [`alert ${STOPPED}`, 'Try again button.', STOPPED]);
});
