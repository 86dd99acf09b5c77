// A page cannot push files onto the disk without the user: of sixty
// downloads it starts from a timer without a click, one lands, and the
// window asks once whether it may have the rest. Finished files are not
// shown in the file manager by themselves.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';

import {
    app, bus_events, bus_mark, ensure_app_page, find_accessible, focus_window, page_eval, press_accessible, service,
    sleep, use_app, wait_accessible, wait_app_page, wait_for, xdotool,
} from './harness/lib.mjs';
import { accessible_tree } from './harness/accessibility.mjs';

use_app({ name: 'download-gate', accessible: true });

const reports = () => fs.readdirSync(app.downloads_dir()).filter((name) => name.startsWith('report'));

// Sixty clicks on the download link from a timer, 200 ms apart, as a page
// could do on its own.
async function sixty_downloads_without_a_click() {
    await ensure_app_page();
    await service.action({
        type: 'eval',
        script: 'var n = 0; var t = setInterval(function () { document.getElementById("dl-report").click();' +
            ' if (++n === 60) clearInterval(t); }, 200); "started"',
    });
    await sleep(14000);
}

test('60 downloads without a click: one lands, one question, no file manager; Allow lets the rest through', async () => {
    const since = bus_mark();
    await sixty_downloads_without_a_click();
    assert.equal(reports().length, 1, `one file landed, not ${reports().length}`);
    assert.deepEqual(bus_events({ since }).filter((e) => e.kind === 'ShowItems'), [], 'no file manager was asked');
    const question = await wait_accessible(app.pid, { role: 'alert', name: /several files/ });
    // While the question waits, each held download has its row saying so,
    // also those whose server has not answered yet.
    const rows = await wait_for(async () => {
        const found = waiting_rows(await accessible_tree(app.pid));
        return found.length === 59 ? found : null;
    }, { timeout: 15000, what: 'a waiting row for each of the 59 held downloads' });
    assert.ok(rows.every((row) => row.name === '\u201Creport.pdf\u201D is waiting for your answer'
        && find_accessible(row, { role: 'label', name: 'Waiting for your answer' }).length === 1
        && find_accessible(row, { role: 'push button', name: 'Cancel', description: 'report.pdf' }).length === 1),
    JSON.stringify(rows[0]));
    const [allow] = find_accessible(question, { role: 'push button', name: 'Allow' });
    assert.ok(allow, 'the question offers Allow');
    await press_accessible(app.pid, allow);
    await wait_for(() => reports().length === 60 || null, { timeout: 30000, what: 'the other 59 downloads' });
    assert.deepEqual(bus_events({ since }).filter((e) => e.kind === 'ShowItems'), [], 'still no file manager');
    // The rows that waited became the downloads that landed.
    await wait_for(async () => waiting_rows(await accessible_tree(app.pid)).length === 0 || null,
        { what: 'no row waiting any more' });
});

// The rows of the downloads panel that wait for the user's answer: each a
// panel named by its file and that it waits.
function waiting_rows(tree) {
    return find_accessible(tree, { role: 'panel', name: 'Downloads' })
        .flatMap((panel) => find_accessible(panel, { role: 'panel', name: /is waiting for your answer$/ }));
}

// What the user clicks for always lands and is never asked about; what a
// page starts on its own gets one file per page the user opened, and one
// more per real click at most, however it times its requests or reloads.

const landed = (prefix) => fs.readdirSync(app.downloads_dir()).filter((name) => name.startsWith(prefix));

// A page the user made (a typed reload): what the page may do starts afresh.
// What the bar still shows of the page before is put away first.
async function typed_reload() {
    for (let i = 0; i < 5; i++) {
        const tree = await accessible_tree(app.pid);
        // The bar's message, not one of the window's spoken alerts, which
        // have no buttons.
        const [close] = find_accessible(tree, { role: 'alert', state: 'showing' })
            .flatMap((alert) => find_accessible(alert, { role: 'push button', name: 'Close message' }));
        if (!close) break;
        await press_accessible(app.pid, close);
        await sleep(300);
    }
    await ensure_app_page();
    const since = await service.mark();
    await focus_window(app.window);
    await xdotool('key', '--clearmodifiers', 'F5');
    await wait_app_page({ since });
}

// The page's one download without a click, spent so that anything the
// app misjudges as click-less would be held.
async function spend_the_free_download(name) {
    await page_eval(`location.href = "/api/files/any/${name}"; 1`);
    await wait_for(() => landed(name).length === 1 || null, { what: `the click-less ${name}` });
}

async function question_shown() {
    const tree = await accessible_tree(app.pid);
    return find_accessible(tree, { role: 'alert', state: 'showing', name: /several files/ }).length > 0;
}

async function add_links(links) {
    await page_eval(`(function () {
        ${JSON.stringify(links)}.forEach(function (l) {
            var a = document.createElement('a');
            a.id = l.id; a.href = l.href; a.textContent = l.id;
            if (l.blank) a.target = '_blank';
            a.style.display = 'inline-block'; a.style.padding = '8px';
            document.body.insertBefore(a, document.body.firstChild);
        });
        return true;
    })()`);
}

test('two real clicks on new-window attachment links: both land, nothing is asked', async () => {
    await typed_reload();
    await spend_the_free_download('blank-free.bin');
    await add_links([
        { id: 'blank-1', href: '/api/files/any/blank-1.bin', blank: true },
        { id: 'blank-2', href: '/api/files/any/blank-2.bin', blank: true },
    ]);
    await app.click('blank-1');
    await app.click('blank-2');
    await wait_for(() => (landed('blank-1').length + landed('blank-2').length === 2) || null,
        { timeout: 20000, what: 'both clicked attachments' });
    assert.equal(await question_shown(), false, 'nothing was asked');
});

test('a clicked attachment answered after 1.5 s while the page adds 20 frames lands without a question', async () => {
    await typed_reload();
    await spend_the_free_download('frames-free.bin');
    await add_links([{ id: 'slow-attachment', href: '/api/files/any/slow-attachment.bin?delay=1500' }]);
    await page_eval(`document.getElementById('slow-attachment').addEventListener('click', function () {
        for (var i = 0; i < 20; i++) setTimeout(function (n) {
            var f = document.createElement('iframe'); f.src = '/app.html?frame=' + n; document.body.appendChild(f);
        }, i * 50, i);
    }); true`);
    await app.click('slow-attachment');
    await wait_for(() => landed('slow-attachment').length === 1 || null,
        { timeout: 20000, what: 'the clicked slow attachment' });
    assert.equal(await question_shown(), false, 'nothing was asked');
});

test('one click whose timers start twelve downloads: one lands, the rest are asked about', async () => {
    await typed_reload();
    await spend_the_free_download('free-twelve.bin');
    await page_eval(`(function () {
        var b = document.createElement('button'); b.id = 'twelve'; b.textContent = 'twelve';
        b.addEventListener('click', function () {
            for (var i = 0; i < 12; i++) setTimeout(function (n) {
                var a = document.createElement('a'); a.href = '/api/files/any/twelve-' + n + '.bin';
                document.body.appendChild(a); a.click();
            }, i * 150, i);
        });
        document.body.insertBefore(b, document.body.firstChild);
        return true;
    })()`);
    await app.click('twelve');
    await wait_for(question_shown, { timeout: 20000, what: 'the question about the page\'s downloads' });
    await sleep(3000);
    assert.equal(landed('twelve-').length, 1, `one landed: ${landed('twelve-').join(' ')}`);
});

test('a page that reloads itself after each click-less download: at most one lands, and the user is asked', async () => {
    await typed_reload();
    // Four rounds: a held download keeps its connection open until it is
    // answered, and the engine gives one host six.
    await page_eval(`sessionStorage.setItem('__e2e_boot', ${JSON.stringify(`(function () {
        var n = Number(sessionStorage.getItem('reloads') || 0);
        if (n >= 4) return;
        sessionStorage.setItem('reloads', n + 1);
        setTimeout(function () {
            location.href = '/api/files/any/reloading-' + n + '.bin';
            setTimeout(function () { location.reload(); }, 800);
        }, 300);
    })()`)}); location.reload(); 1`);
    await wait_for(question_shown, { timeout: 30000, what: 'the question about the page\'s downloads' });
    await wait_for(async () => (await page_eval('Number(sessionStorage.getItem("reloads"))')) >= 4 || null,
        { timeout: 40000, what: 'the page to stop reloading' });
    await sleep(1500);
    assert.ok(landed('reloading-').length <= 1, `at most one landed: ${landed('reloading-').join(' ')}`);
    await page_eval('sessionStorage.removeItem("__e2e_boot"); true');
});

// Scaled down from a 2,000-attempt run to keep the file under a minute:
// what the accounting shows is the same at any size.
test('200 downloads in fast batches from frames without a click: once allowed, every one lands', async () => {
    await typed_reload();
    await page_eval(`(function () {
        for (var b = 0; b < 10; b++) setTimeout(function (batch) {
            // One frame each: navigations of one frame made in one task
            // replace each other in the engine before any becomes a download.
            for (var i = 0; i < 20; i++) {
                var f = document.createElement('iframe');
                f.style.display = 'none';
                f.src = '/api/files/any/batch-' + batch + '-' + i + '.bin';
                document.body.appendChild(f);
            }
        }, b * 200, b);
        return true;
    })()`);
    const question = await wait_accessible(app.pid, { role: 'alert', name: /several files/ }, { timeout: 20000 });
    const [allow] = find_accessible(question, { role: 'push button', name: 'Allow' });
    await press_accessible(app.pid, allow);
    await wait_for(() => landed('batch-').length === 200 || null, { timeout: 90000, what: 'all 200 downloads' })
        .catch(() => {});
    assert.equal(landed('batch-').length, 200, 'every download landed');
});

test('Block ends the waiting downloads, each row saying so, and none of them lands', async () => {
    await typed_reload();
    await spend_the_free_download('block-free.bin');
    await page_eval(`(function () {
        for (var i = 0; i < 3; i++) setTimeout(function (n) {
            var a = document.createElement('a'); a.href = '/api/files/any/blocked-' + n + '.bin';
            document.body.appendChild(a); a.click();
        }, i * 200, i);
        return true;
    })()`);
    const question = await wait_accessible(app.pid, { role: 'alert', state: 'showing', name: /several files/ },
        { timeout: 20000 });
    const names = await wait_for(async () => {
        const found = waiting_rows(await accessible_tree(app.pid)).map((row) => row.name).sort();
        return found.length === 3 ? found : null;
    }, { what: 'a waiting row for each of the three held downloads' });
    assert.deepEqual(names, [0, 1, 2].map((n) => `\u201Cblocked-${n}.bin\u201D is waiting for your answer`));
    const [block] = find_accessible(question, { role: 'push button', name: 'Block' });
    assert.ok(block, 'the question offers Block');
    await press_accessible(app.pid, block);
    const said = (n) => `Could not download \u201Cblocked-${n}.bin\u201D. You blocked this page\u2019s downloads.`;
    await wait_for(async () => {
        const tree = await accessible_tree(app.pid);
        return (waiting_rows(tree).length === 0 &&
            [0, 1, 2].every((n) => find_accessible(tree, { role: 'label', name: said(n) }).length === 1)) || null;
    }, { what: 'the three rows to say they were blocked' });
    await sleep(1000);
    assert.deepEqual(landed('blocked-'), [], 'nothing blocked landed');
});
