// Downloads with a real screen reader (Orca) listening: a download that
// finishes, one that fails, one that finishes while another runs, a cancel,
// the panel reached with F6 and gone through with Tab, and a Block of
// downloads a page started by itself. Each test states the exact lines heard.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
    accessible_tree, app, ensure_app_page, find_accessible, focus_window, press_accessible, service, sleep, use_app,
    wait_accessible, wait_for, xdotool,
} from './harness/lib.mjs';
import { start_orca, WINDOW_OPEN } from './harness/orca.mjs';

let orca;
let opened;

// Orca listens before the app starts, so that the window's opening is heard.
use_app({ name: 'downloads-heard', accessible: true }, {
    async before_start() {
        orca = await start_orca();
        opened = orca.mark();
    },
    async after_start() {
        await orca.wait_heard(WINDOW_OPEN, { since: opened, timeout: 30000 });
        const since = orca.mark();
        await focus_window(app.window);
        await orca.wait_heard('grayed.', { since }).catch(() => null);
        await sleep(500);
    },
    async after_stop() {
        await orca?.stop();
    },
});

// Waits for the last of the expected lines, lets anything that would follow
// arrive, and gives every line heard since the mark.
async function heard_through(last, since, settle = 1500) {
    await orca.wait_heard(last, { since, timeout: 30000 });
    await sleep(settle);
    return orca.heard(since);
}

// The page's link is clicked with the pointer, which focuses it: the first
// line heard is the link's own ("Report link.").
//
// Orca reads a running progress bar of the active window by itself ("4
// percent."), at most once in ten seconds as its defaults go; when that
// falls is the transfer's timing. Such lines are set aside, at most one.
const PROGRESS = /^\d+ percent\.$/;
function without_progress(lines) {
    assert.ok(lines.filter((line) => PROGRESS.test(line)).length <= 1, JSON.stringify(lines));
    return lines.filter((line) => !PROGRESS.test(line));
}

const panel_showing = async () => find_accessible(await accessible_tree(app.pid), { role: 'panel', name: 'Downloads' })
    .some((panel) => panel.states.includes('showing'));

test('a finished download: its start and its end, each heard once', async () => {
    await ensure_app_page();
    const since = orca.mark();
    await app.click('dl-report');
    const heard = await heard_through('alert \u201Creport.pdf\u201D downloaded.', since);
    assert.deepEqual(without_progress(heard),
        ['Report link.', 'alert Downloading \u201Creport.pdf\u201D', 'alert \u201Creport.pdf\u201D downloaded.']);
});

test('a failed download: one sentence with its name and why, heard once', async () => {
    await ensure_app_page();
    const FAILED = 'Could not download \u201Ccut.bin\u201D. The connection was lost before it was complete.';
    const since = orca.mark();
    await app.click('dl-cut');
    // Its bar is named by the file while it runs.
    await wait_accessible(app.pid, { role: 'progress bar', name: 'cut.bin' });
    // Long enough for a second voice (the row's) to be heard, were there one.
    const heard = await heard_through(`alert ${FAILED}`, since, 3000);
    assert.deepEqual(without_progress(heard), ['Cut off link.', 'alert Downloading \u201Ccut.bin\u201D', `alert ${FAILED}`]);
    // The reason is still in the panel, to be read there.
    const tree = await accessible_tree(app.pid);
    assert.equal(find_accessible(tree, { role: 'label', name: FAILED }).length, 1);
});

// "report.pdf", or "report (1).pdf" and on after an earlier test.
const REPORT_DONE = /^alert \u201Creport( \(\d+\))?\.pdf\u201D downloaded\.$/;
const done_name = (line) => line.slice('alert \u201C'.length, line.indexOf('\u201D'));

test('a download that ends while another runs is heard at its end; the other\'s cancel is heard too', async () => {
    await wait_for(async () => !(await panel_showing()), { timeout: 30000, what: 'the panel to hide itself' });
    await ensure_app_page();
    let since = orca.mark();
    await app.click('dl-crawl');
    await wait_accessible(app.pid, { role: 'progress bar', name: 'crawl.bin' });
    await orca.wait_heard('alert Downloading \u201Ccrawl.bin\u201D', { since, timeout: 30000 });
    await sleep(500);

    since = orca.mark();
    await app.click('dl-report');
    const done = await orca.wait_heard(REPORT_DONE, { since, timeout: 30000 });
    await sleep(1500);
    // Only its end: the burst's start was said for the first file.
    assert.deepEqual(without_progress(orca.heard(since)), ['Report link.', done]);

    // Cancelled from the panel without moving the focus there (as a
    // pointer's press does): the cancel is heard all the same, and, as it
    // ends the burst, with how the burst went.
    since = orca.mark();
    const [cancel] = find_accessible(await accessible_tree(app.pid),
        { role: /^(push )?button$/, name: 'Cancel', state: 'showing' }).filter((b) => b.description === 'crawl.bin');
    assert.ok(cancel, 'the running download\'s Cancel');
    await press_accessible(app.pid, cancel);
    const CANCELLED = 'alert \u201Ccrawl.bin\u201D cancelled. 1 download finished.';
    assert.deepEqual(without_progress(await heard_through(CANCELLED, since)), [CANCELLED]);
    assert.match(done_name(done), /^report/);
});

test('F6 into the panel says "Downloads"; it stays while the focus is in it and goes once it has left', async () => {
    // A burst of its own: the last one's rows are gone with the panel.
    await wait_for(async () => !(await panel_showing()), { timeout: 30000, what: 'the panel to hide itself' });
    await ensure_app_page();
    let since = orca.mark();
    await app.click('dl-report');
    const done = await orca.wait_heard(REPORT_DONE, { since, timeout: 30000 });
    const name = done_name(done);
    await sleep(500);

    since = orca.mark();
    await xdotool('key', '--clearmodifiers', 'F6');
    const entered = await heard_through(`${name}.`, since);
    // Orca echoes the key (once or twice, as its key echo goes), then names
    // the panel the focus has come into, then the button and, from its
    // description, the file it opens.
    const echoes = entered.filter((line) => line === 'F6').length;
    assert.ok(echoes >= 1 && echoes <= 2, `the key echoed: ${JSON.stringify(entered)}`);
    assert.deepEqual(entered.filter((line) => line !== 'F6'), ['Downloads panel', 'Open button.', `${name}.`]);

    // Tab goes on through the row's other button to the panel's own close
    // button: every control of the panel is reached from where F6 enters.
    since = orca.mark();
    await xdotool('key', 'Tab');
    await sleep(700);
    await xdotool('key', 'Tab');
    assert.deepEqual(await heard_through('Close downloads button.', since),
        ['tab', 'Show in Folder button.', `${name}.`, 'tab', 'Close downloads button.']);
    // Back to where F6 entered.
    await xdotool('key', 'shift+Tab');
    await sleep(700);
    await xdotool('key', 'shift+Tab');
    await sleep(1000);

    // Well past the six seconds after which it would go, and quiet.
    since = orca.mark();
    await sleep(9000);
    assert.ok(await panel_showing(), 'the panel stays while the focus is in it');
    assert.deepEqual(orca.heard(since), []);

    // F6 again: back to the page; then the panel goes on its own.
    await xdotool('key', '--clearmodifiers', 'F6');
    await wait_for(async () => !(await panel_showing()), { timeout: 15000, what: 'the panel to hide itself' });
});

// A page that starts downloads by itself, three from a timer: the first
// goes, the others wait for the question, and Block says what it did.
test('Block says how many downloads it blocked, once', async () => {
    await wait_for(async () => !(await panel_showing()), { timeout: 30000, what: 'the panel to hide itself' });
    await ensure_app_page();
    const since = orca.mark();
    await service.action({
        type: 'eval',
        script: 'var n = 0; var t = setInterval(function () { document.getElementById("dl-report").click();' +
            ' if (++n === 3) clearInterval(t); }, 200); "started"',
    });
    const question = await wait_accessible(app.pid, { role: 'alert', name: /several files/ });
    // All three have asked by now.
    await sleep(2000);
    const [block] = find_accessible(question, { role: /^(push )?button$/, name: 'Block' });
    assert.ok(block, 'the question offers Block');
    await press_accessible(app.pid, block);
    const heard = await heard_through('alert Blocked 2 downloads.', since, 2000);
    assert.equal(heard.filter((line) => line === 'alert Blocked 2 downloads.').length, 1, JSON.stringify(heard));
});
