// Finding in the page with a screen reader (Orca) listening: where the
// current match stands among all ("1 of 2") is heard once it settles, again
// after each step to the next match, "No matches" when there are none, and
// Tab goes from the entry to Previous, Next and the find bar's own close
// button. Each test states the exact lines heard.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
    accessible_tree, app, find_accessible, focus_window, page_eval, sleep, use_app, xdotool,
} from './harness/lib.mjs';
import { start_orca, WINDOW_OPEN } from './harness/orca.mjs';

let orca;
let opened;

// Orca listens before the app starts, so that the window's opening is heard.
use_app({ name: 'find-bar-speech', accessible: true }, {
    async before_start() {
        orca = await start_orca();
        opened = orca.mark();
    },
    async after_start() {
        await orca.wait_heard(WINDOW_OPEN, { since: opened, timeout: 30000 });
        // A word the page has twice, one it has three times, and nowhere else.
        await page_eval('document.body.insertAdjacentHTML("beforeend", "<p>One quokka, two quokka.</p>' +
            '<p>A numbat, a numbat and a numbat.</p>"); true');
        const focused = orca.mark();
        await focus_window(app.window);
        await orca.wait_heard('grayed.', { since: focused }).catch(() => null);
        await sleep(500);
    },
    async after_stop() {
        await orca?.stop();
    },
});

// Waits for the last of the expected lines, lets anything that would follow
// arrive, and gives every line heard since the mark.
async function heard_through(last, since) {
    await orca.wait_heard(last, { since, timeout: 30000 });
    await sleep(1500);
    return orca.heard(since);
}

// Ctrl+F, then the word typed into the emptied entry at once, as a quick
// typist would; gives the mark from which the word was typed. The entry
// echoes each letter. As the first match is selected in the page, Orca 43
// says "selected" and Orca 48 nothing (it leaves out changes in a page that
// does not have the focus); the tests hold to what both say.
async function find(word) {
    const opened = orca.mark();
    await xdotool('key', 'ctrl+f');
    await xdotool('key', 'ctrl+a', 'BackSpace');
    // The entry's own name is heard as the focus comes into it, the first
    // time; on a busy machine that can come late, so it is waited for.
    await orca.wait_heard(/^Find in page/, { since: opened, timeout: 5000 }).catch(() => null);
    await sleep(1000);
    const since = orca.mark();
    await xdotool('type', word);
    return since;
}

test('a word found twice: after its letters, the first of two is heard once', async () => {
    const since = await find('quokka');
    const heard = await heard_through('alert 1 of 2.', since);
    assert.deepEqual(heard.filter((line) => line !== 'selected'), ['q', 'u', 'o', 'k', 'k', 'a', 'alert 1 of 2.']);
    assert.ok(heard.filter((line) => line === 'selected').length <= 1, JSON.stringify(heard));
});

// Enter goes on to the next match; the bar keeps count of its steps, so
// each is heard with its place, the label showing the same.
test('a word found three times, stepped twice with Enter: "2 of 3", then "3 of 3"', async () => {
    const since = await find('numbat');
    await heard_through('alert 1 of 3.', since);
    const alerts = (lines) => lines.filter((line) => line.startsWith('alert '));
    for (const expected of ['alert 2 of 3.', 'alert 3 of 3.']) {
        const step = orca.mark();
        await xdotool('key', 'Return');
        assert.deepEqual(alerts(await heard_through(expected, step)), [expected]);
    }
    const tree = await accessible_tree(app.pid);
    assert.equal(find_accessible(tree, { role: 'label', name: '3 of 3' }).length, 1, 'the label shows the place');
    assert.deepEqual(alerts(orca.heard(since)), ['alert 1 of 3.', 'alert 2 of 3.', 'alert 3 of 3.']);
});

test('a word not in the page: after its letters, "No matches" is heard once', async () => {
    const since = await find('wombat');
    assert.deepEqual(await heard_through('alert No matches.', since),
        ['w', 'o', 'm', 'b', 'a', 't', 'alert No matches.']);
});

test('Tab from the entry: Previous, Next and the find bar\'s own close button, each by its name', async () => {
    await xdotool('key', 'ctrl+f');
    await sleep(1000);
    const since = orca.mark();
    for (let i = 0; i < 3; i++) {
        await xdotool('key', 'Tab');
        await sleep(700);
    }
    assert.deepEqual(await heard_through('Close find bar button.', since), [
        'tab', 'Previous match button.',
        'tab', 'Next match button.',
        'tab', 'Close find bar button.',
    ]);
});
