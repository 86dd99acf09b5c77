// Downloads with a real screen reader (Orca) listening: a download that
// finishes, one that fails, and the panel reached with F6 and kept while
// the focus is in it. Each test states the exact lines heard.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
    accessible_tree, ensure_app_page, find_accessible, focus_window, service, sleep, start_app, wait_accessible,
    wait_app_page, wait_for, xdotool,
} from './harness/lib.mjs';
import { start_orca } from './harness/orca.mjs';

let orca;
let app;

before(async () => {
    await service.reset();
    orca = await start_orca();
    app = await start_app({ name: 'downloads-heard', accessible: true });
    await wait_app_page();
    const since = orca.mark();
    await focus_window(app.window);
    await orca.wait_heard('grayed.', { since }).catch(() => null);
    await sleep(500);
});

after(async () => {
    await app?.stop();
    await orca?.stop();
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

test('F6 into the panel says "Downloads"; it stays while the focus is in it and goes once it has left', async () => {
    // A burst of its own: the last one's rows are gone with the panel.
    await wait_for(async () => !(await panel_showing()), { timeout: 30000, what: 'the panel to hide itself' });
    await ensure_app_page();
    let since = orca.mark();
    await app.click('dl-report');
    // "report.pdf", or "report (2).pdf" after the first test.
    const done = await orca.wait_heard(/^alert \u201Creport( \(\d+\))?\.pdf\u201D downloaded\.$/, { since, timeout: 30000 });
    const name = done.slice('alert \u201C'.length, done.indexOf('\u201D'));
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

    // Well past the six seconds after which it would go, and quiet.
    since = orca.mark();
    await sleep(9000);
    assert.ok(await panel_showing(), 'the panel stays while the focus is in it');
    assert.deepEqual(orca.heard(since), []);

    // F6 again: back to the page; then the panel goes on its own.
    await xdotool('key', '--clearmodifiers', 'F6');
    await wait_for(async () => !(await panel_showing()), { timeout: 15000, what: 'the panel to hide itself' });
});
