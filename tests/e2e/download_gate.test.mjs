// A page cannot push files onto the disk without the user: of sixty
// downloads it starts from a timer without a click, one lands, and the
// window asks once whether it may have the rest. Finished files are not
// shown in the file manager by themselves.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, test } from 'node:test';

import {
    bus_events, bus_mark, ensure_app_page, find_accessible, press_accessible, service, sleep, start_app,
    wait_accessible, wait_app_page, wait_for,
} from './harness/lib.mjs';

let app;

before(async () => {
    await service.reset();
    app = await start_app({ name: 'download-gate', accessible: true });
    await wait_app_page();
});

after(async () => {
    await app?.stop();
});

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
    const [allow] = find_accessible(question, { role: 'push button', name: 'Allow' });
    assert.ok(allow, 'the question offers Allow');
    await press_accessible(app.pid, allow);
    await wait_for(() => reports().length === 60 || null, { timeout: 30000, what: 'the other 59 downloads' });
    assert.deepEqual(bus_events({ since }).filter((e) => e.kind === 'ShowItems'), [], 'still no file manager');
});
