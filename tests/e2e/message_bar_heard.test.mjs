// The window's message bar with a real screen reader (Orca) listening: a
// link the page asked for without a click, reached with F6, Tab and
// Shift+Tab, and opened with Enter. The test states the exact lines heard.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { app, focus_window, page_eval, sleep, use_app, xdotool } from './harness/lib.mjs';
import { start_orca, WINDOW_OPEN } from './harness/orca.mjs';

let orca;
let opened;

// Orca listens before the app starts, so that the window's opening is heard.
use_app({ name: 'message-bar-heard', accessible: true }, {
    async before_start() {
        orca = await start_orca();
        opened = orca.mark();
    },
    async after_start() {
        await orca.wait_heard(WINDOW_OPEN, { since: opened, timeout: 30000 });
    },
    async after_stop() {
        await orca?.stop();
    },
});

// Waits for the last of the expected lines, lets anything that would follow
// arrive, and gives every line heard since the mark.
async function heard_through(last, since) {
    await orca.wait_heard(last, { since, timeout: 30000 });
    await sleep(1000);
    return orca.heard(since);
}

async function key(name) {
    const since = orca.mark();
    await xdotool('key', '--clearmodifiers', name);
    return since;
}

test('a held-back link: the alert once, F6 to its button, Tab to "Close message" and back, Enter opens it', async () => {
    const TEXT = 'This page wants to open other.test.';
    const since = orca.mark();
    await page_eval('location.href = "https://other.test/heard"; 1');
    assert.deepEqual(await heard_through(`alert ${TEXT}`, since), [`alert ${TEXT}`]);

    await focus_window(app.window);
    await orca.wait_heard('grayed.', { since }).catch(() => null);
    await sleep(500);
    const logged = app.browser_log().length;

    let mark = await key('F6');
    // Orca echoes the key (once or twice, as its key echo goes), then names
    // the alert the focus has come into, then the button.
    const heard = await heard_through('Open in Browser button.', mark);
    const echoes = heard.filter((line) => line === 'F6').length;
    assert.ok(echoes >= 1 && echoes <= 2, `the key echoed: ${JSON.stringify(heard)}`);
    assert.deepEqual(heard.filter((line) => line !== 'F6'), [`alert ${TEXT}`, 'Open in Browser button.']);
    mark = await key('Tab');
    assert.deepEqual(await heard_through('Close message button.', mark), ['tab', 'Close message button.']);
    mark = await key('shift+Tab');
    assert.deepEqual(await heard_through('Open in Browser button.', mark),
        ['left shift', 'Open in Browser button.']);
    await key('Return');
    await app.wait_browser_url((url) => url === 'https://other.test/heard', { after: logged });
    assert.ok(orca.heard(since).every((line) => !line.includes('grayed') || !line.includes('Open in Browser')),
        'the button is never heard as greyed out');
});

test('a page asking for a new site four times a second: the alert is heard at most once a second, the latest last', async () => {
    const since = orca.mark();
    await page_eval(`(function () {
        var n = 0;
        window.__flood = setInterval(function () {
            n += 1;
            if (n > 12) { clearInterval(window.__flood); return; }
            location.href = 'https://flood' + n + '.test/';
        }, 250);
        return true;
    })()`);
    // The twelfth comes after 3 s; its alert within a second after that.
    await sleep(5000);
    const alerts = orca.heard(since).filter((line) => line.startsWith('alert This page wants to open'));
    assert.ok(alerts.length >= 2 && alerts.length <= 5, `heard ${alerts.length}: ${JSON.stringify(alerts)}`);
    assert.match(alerts.at(-1), /^alert This page wants to open flood12\.test\. \(and \d+ more\)$/);
});
