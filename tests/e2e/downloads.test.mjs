// Downloads land in ~/Downloads under a cleaned, non-colliding name, with
// the bytes the service sent, and the finished file is shown in the file
// manager.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import { bus_mark, ensure_app_page, service, start_app, wait_app_page, wait_bus_event, wait_for } from './harness/lib.mjs';
import {
    big_data_url_bytes, data_url_text, file_bytes, long_data_url_text, long_file_name,
} from './fake-service/files.mjs';

let app;

before(async () => {
    await service.reset();
    app = await start_app({ name: 'downloads' });
    await wait_app_page();
});

after(async () => {
    await app?.stop();
});

// The hidden part files that downloads are written to until they are
// complete are not downloads.
const listing = () => new Set(fs.readdirSync(app.downloads_dir()).filter((name) => !name.startsWith('.')));

// Clicks a download link and waits until one new file holding `expected`
// is complete in ~/Downloads; returns its name.
async function download(link, expected) {
    await ensure_app_page();
    const before_names = listing();
    await app.click(link);
    return wait_for(() => {
        for (const name of listing()) {
            if (before_names.has(name)) continue;
            const bytes = fs.readFileSync(path.join(app.downloads_dir(), name));
            if (bytes.equals(expected)) return name;
        }
        return null;
    }, { timeout: 20000, what: `the download of ${link} to complete` });
}

// The web view proposes "report (1).pdf" for a name taken in the download
// folder, and the handler keeps a proposal that is free.
test('the same file twice: "report.pdf", then "report (1).pdf", both with the right bytes', async () => {
    const since = bus_mark();
    const expected = file_bytes('report.pdf');
    assert.equal(await download('dl-report', expected), 'report.pdf');
    const first_path = path.join(app.downloads_dir(), 'report.pdf');
    const shown = await wait_bus_event({ kind: 'ShowItems' }, { since });
    assert.deepEqual(shown.uris, [pathToFileURL(first_path).href]);

    assert.equal(await download('dl-report', expected), 'report (1).pdf');
    assert.deepEqual(fs.readFileSync(first_path), expected, 'the first file is untouched');
});

// Both are given "same.bin" while neither file exists yet; the one that
// finishes second must land beside the first, not be thrown away.
test('two downloads of one name started together both land whole', async () => {
    await ensure_app_page();
    const expected = file_bytes('same.bin');
    // The service holds the first download back until the second runs too.
    await app.click('dl-same');
    await app.click('dl-same');
    const names = await wait_for(() => {
        const whole = [...listing()].filter((name) =>
            fs.readFileSync(path.join(app.downloads_dir(), name)).equals(expected));
        return whole.length === 2 ? whole.sort() : null;
    }, { timeout: 20000, what: 'both downloads to complete' }).catch((error) => {
        throw new Error(`${error.message}; the folder holds: ${fs.readdirSync(app.downloads_dir()).join(', ')}`);
    });
    assert.deepEqual(names, ['same (2).bin', 'same.bin']);
});

test('a name longer than the folder allows lands shortened, whole', async () => {
    assert.equal(Buffer.byteLength(long_file_name()), 800);
    const name = await download('dl-long-name', file_bytes('long-name'));
    // 255 bytes a name, less room for " (999)": 81 three-byte characters
    // after the "x", and the extension kept.
    assert.equal(name, 'x' + 'あ'.repeat(81) + '.pdf');
});

test('a name with unsafe characters is cleaned', async () => {
    assert.equal(await download('dl-unsafe', file_bytes('unsafe')), 'a_b_.txt');
});

test('a download without a Content-Disposition name is named after its URL', async () => {
    assert.equal(await download('dl-noname', file_bytes('raw/data.bin')), 'data.bin');
});

test('a download from a URL ending in "/" still lands, under a usable name', async (t) => {
    const name = await download('dl-slash', file_bytes('folder/'));
    t.diagnostic(`saved as "${name}"`);
    // WebKitGTK suggests the last non-empty segment; with no suggestion the
    // default name is used.
    assert.ok(['folder', 'tovaru-download'].includes(name), name);
});

// A data URL has no file name of its own. WebKitGTK would suggest the text
// after the URL's last "/" ("plain,<text>" for data:text/plain,<text>), which
// can be longer than a file name may be, and then nothing would be saved.
test('data URL downloads are named "tovaru-download", however long the URL', async () => {
    const cases = [
        ['dl-data', Buffer.from(data_url_text), 'tovaru-download'],
        ['dl-data-big', big_data_url_bytes, 'tovaru-download (2)'],
        ['dl-data-long', Buffer.from(long_data_url_text), 'tovaru-download (3)'],
    ];
    for (const [link, bytes, name] of cases) {
        assert.equal(await download(link, bytes), name, link);
    }
});

test('nothing is written outside ~/Downloads', async () => {
    const home_entries = fs.readdirSync(app.dirs.home).filter((n) => n !== 'Downloads' && !n.startsWith('.'));
    assert.deepEqual(home_entries, []);
    assert.ok(!fs.existsSync(path.join(app.dirs.root, 'tovaru-download')));
});
