// Downloads land in ~/Downloads under a cleaned, non-colliding name, with
// the bytes the service sent; the file manager shows one only on request. While they run the launcher shows their progress and the window
// names them; a failed one says which file and why, and leaves nothing.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { execFile, spawnSync } from 'node:child_process';
import { test } from 'node:test';
import { promisify } from 'node:util';

import {
    accessible_text, accessible_tree, app, bus_events, bus_mark, ensure_app_page, find_accessible, make_home,
    press_accessible, service, set_app, sleep, start_app, use_app, wait_accessible, wait_app_page, wait_bus_event,
    wait_for,
} from './harness/lib.mjs';
import { blur_all, screenshot } from './harness/desktop.mjs';
import {
    big_data_url_bytes, data_url_text, file_bytes, long_data_url_text, long_file_name,
} from './fake-service/files.mjs';

// On the accessibility bus, so that the tests read the downloads panel
// as a screen reader does.
use_app({ name: 'downloads', accessible: true });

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

// A name taken in the download folder: the shell proposes the first free
// "stem (n)rest", n from 1 and the stem ending at the first dot, and the
// handler keeps that proposal, since it is free.
test('the same file three times: "report.pdf", "report (1).pdf", "report (2).pdf", all with the right bytes', async () => {
    const since = bus_mark();
    const expected = file_bytes('report.pdf');
    assert.equal(await download('dl-report', expected), 'report.pdf');
    const first_path = path.join(app.downloads_dir(), 'report.pdf');
    // The file manager is not asked to show it: that is the panel's Show in Folder.
    await sleep(1000);
    assert.deepEqual(bus_events({ since }).filter((e) => e.kind === 'ShowItems'), []);

    assert.equal(await download('dl-report', expected), 'report (1).pdf');
    assert.equal(await download('dl-report', expected), 'report (2).pdf');
    assert.deepEqual(fs.readFileSync(first_path), expected, 'the first file is untouched');
});

test('an archive twice: "archive.tar.gz", then "archive (1).tar.gz"', async () => {
    const expected = file_bytes('archive.tar.gz');
    assert.equal(await download('dl-archive', expected), 'archive.tar.gz');
    assert.equal(await download('dl-archive', expected), 'archive (1).tar.gz');
});

// The engine cleans the names it suggests itself (WebKit turns ":" into "_"
// before the shell sees the name), so "a:b.txt" comes to the shell as
// "a_b.txt", which is taken: the shell proposes "a_b (1).txt", free, and the
// handler keeps it. (Handed "a:b.txt" itself, the handler would choose
// "a_b (2).txt"; its tests show that.)
test('"a:b.txt" when "a_b.txt" is there: the user\'s file stays, the download is "a_b (1).txt"', async () => {
    const mine = Buffer.from('the user\'s own file\n');
    fs.mkdirSync(app.downloads_dir(), { recursive: true });
    fs.writeFileSync(path.join(app.downloads_dir(), 'a_b.txt'), mine);
    assert.equal(await download('dl-colon', file_bytes('colon')), 'a_b (1).txt');
    assert.deepEqual(fs.readFileSync(path.join(app.downloads_dir(), 'a_b.txt')), mine, 'the user\'s file is untouched');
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

test('a name longer than the folder allows lands shortened, whole; again, numbered by the handler from 2', async () => {
    assert.equal(Buffer.byteLength(long_file_name()), 800);
    const name = await download('dl-long-name', file_bytes('long-name'));
    // 255 bytes a name, less room for " (999)": 81 three-byte characters
    // after the "x", and the extension kept.
    assert.equal(name, 'x' + 'あ'.repeat(81) + '.pdf');
    // The whole name is free, so the shell proposes it as it is; shortened,
    // it is taken, and the handler numbers it by its own rule.
    assert.equal(await download('dl-long-name', file_bytes('long-name')), 'x' + 'あ'.repeat(81) + ' (2).pdf');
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

const run = promisify(execFile);
const slow_bytes = file_bytes('slow.bin', 2 << 20);
// Every entry of the folder, hidden ones (staging files) included.
const everything = (dir = app.downloads_dir()) => fs.readdirSync(dir).sort();
const progress_updates = (since) => bus_events({ kind: 'launcher', member: 'Update' }, since)
    .map((event) => event.properties).filter((p) => 'progress' in p || 'progress-visible' in p);
// The panel's row for a failed download of `name`: its text, which names
// the file (the window speaks it; the row itself keeps quiet).
const failure_pattern = (name) => new RegExp(`^Could not download \u201C${name.replace('.', '\\.')}\u201D`);
const failure_row = (name) => wait_accessible(app.pid, { role: 'label', name: failure_pattern(name) });

test('a slow download: launcher progress between 0 and 1, its name in the window, then all of it lands', async () => {
    await ensure_app_page();
    const since = bus_mark();
    const started = Date.now();
    await app.click('dl-slow');

    // The window names the file while it runs, with a progress bar and a way to cancel it.
    const bar = await wait_accessible(app.pid, { role: 'progress bar', name: 'slow.bin' });
    assert.ok(bar);
    const tree = await accessible_tree(app.pid);
    const [cancel] = find_accessible(tree, { role: 'push button', name: 'Cancel' });
    assert.ok(cancel, 'a Cancel button');
    assert.equal(cancel.description, 'slow.bin');
    assert.ok(find_accessible(tree, { role: 'push button', name: 'Close downloads' }).length > 0,
        'the panel can be closed');
    await screenshot('download-running', app.window);

    const midway = await wait_bus_event({ kind: 'launcher', member: 'Update',
        properties: (p) => p['progress-visible'] === true && p.progress > 0 && p.progress < 1 }, { since });
    // After that one: the last update of an earlier burst may be recorded
    // after the mark.
    await wait_bus_event({ kind: 'launcher', member: 'Update', t: (t) => t > midway.t,
        properties: (p) => p['progress-visible'] === false }, { since, timeout: 20000 });
    const seconds = (Date.now() - started) / 1000;
    assert.deepEqual(fs.readFileSync(path.join(app.downloads_dir(), 'slow.bin')), slow_bytes);

    // From the first update of this burst on.
    const all = progress_updates(since);
    const updates = all.slice(all.findIndex((p) => p['progress-visible']));
    const values = updates.map((p) => p.progress);
    assert.deepEqual(values, [...values].sort((a, b) => a - b), 'the bar only moves forward');
    assert.equal(updates.at(-1).progress, 1);
    // At most four a second, and one more at the start and the end.
    assert.ok(updates.length <= Math.ceil(seconds * 4) + 2, `${updates.length} updates in ${seconds} s`);

    // The finished row offers to open the file or show it in its folder, and
    // the panel goes away on its own a few seconds later.
    const done = await accessible_tree(app.pid);
    assert.ok(find_accessible(done, { role: 'push button', name: 'Open', }).some((b) => b.description === 'slow.bin'));
    assert.ok(find_accessible(done, { role: 'push button', name: 'Show in Folder' }).length > 0);
    await wait_for(async () => find_accessible(await accessible_tree(app.pid), { role: 'push button', name: 'Open' })
        .every((b) => !b.states.includes('showing')), { timeout: 15000, what: 'the panel to hide itself' });
});

test('cancelling a running download leaves nothing behind', async () => {
    await ensure_app_page();
    const before_entries = everything();
    const since = bus_mark();
    await app.click('dl-crawl');
    await wait_accessible(app.pid, { role: 'progress bar', name: 'crawl.bin' });
    const [cancel] = find_accessible(await accessible_tree(app.pid),
        { role: 'push button', name: 'Cancel', state: 'showing' }).filter((b) => b.description === 'crawl.bin');
    await press_accessible(app.pid, cancel);
    const row = await failure_row('crawl.bin');
    assert.match(accessible_text(row), /cancelled/);
    await wait_bus_event({ kind: 'launcher', member: 'Update', properties: (p) => p['progress-visible'] === false },
        { since });
    assert.deepEqual(everything(), before_entries);
});

// Two downloads, one still running as the other ends, are one burst: one
// notification names "2 files", and its Show in Folder shows both, each
// selected, in one request to the file manager.
test('the notification of a two-file burst: "Show in Folder" shows both files', async () => {
    await ensure_app_page();
    const before_names = listing();
    const since = bus_mark();
    await app.click('dl-slow');
    await wait_accessible(app.pid, { role: 'progress bar', name: /^slow/ });
    await app.click('dl-report');
    await blur_all();
    const note = await wait_bus_event({ kind: 'notify', body: '2 files' }, { since, timeout: 30000 });
    assert.equal(note.summary, 'Downloaded');
    assert.equal(note.icon, 'io.quendo.tovaru');
    assert.ok(note.actions.includes('Show in Folder'), JSON.stringify(note.actions));
    await run('gdbus', ['call', '--session', '--dest', 'org.freedesktop.Notifications',
        '--object-path', '/org/freedesktop/Notifications', '--method', 'test.e2e.Control.InvokeAction',
        String(note.id), note.actions[note.actions.indexOf('Show in Folder') - 1]]);
    const shown = await wait_bus_event({ kind: 'ShowItems' }, { since });
    const landed = [...listing()].filter((name) => !before_names.has(name)).sort();
    assert.equal(landed.length, 2, JSON.stringify(landed));
    assert.deepEqual([...shown.uris].sort(),
        landed.map((name) => pathToFileURL(path.join(app.downloads_dir(), name)).href).sort());
});

test('a connection cut mid-way is reported with the file name, and nothing is left', async () => {
    await ensure_app_page();
    const before_entries = everything();
    await app.click('dl-cut');
    const row = await failure_row('cut.bin');
    assert.match(accessible_text(row), /connection was lost/);
    assert.deepEqual(everything(), before_entries);
    // Every button of the panel has a name a screen reader can say, the
    // failed row's included.
    const [panel] = find_accessible(await accessible_tree(app.pid), { role: 'panel', name: 'Downloads' });
    const buttons = find_accessible(panel, { role: /^(push |toggle )?button$/ });
    assert.ok(buttons.length > 0);
    assert.deepEqual(buttons.filter((button) => !button.name).map((button) => button.path), []);
});

test('a download into a full folder says so, also as a notification when the window is elsewhere, and leaves nothing', async (t) => {
    await ensure_app_page();
    // A 1 MiB file system in place of the Downloads folder, for the 2 MiB download.
    const dir = app.downloads_dir();
    await run('mount', ['-t', 'tmpfs', '-o', 'size=1m,mode=0755', 'tovaru-full', dir]);
    t.after(() => run('umount', [dir]));
    const since = bus_mark();
    await app.click('dl-slow');
    await wait_accessible(app.pid, { role: 'progress bar', name: 'slow.bin' });
    await blur_all();
    const row = await failure_row('slow.bin');
    assert.match(accessible_text(row), /The disk is full/);
    await sleep(500);  // the panel's slide
    await screenshot('download-disk-full', app.window);
    const note = await wait_bus_event({ kind: 'notify' }, { since });
    assert.match(note.body, /slow\.bin.*The disk is full/);
    await sleep(500);
    assert.deepEqual(everything(), [], 'no staging file and no partial file');
});

test('a Downloads folder that is missing and cannot be made is reported, and nothing lands elsewhere', async (t) => {
    await ensure_app_page();
    const dir = app.downloads_dir();
    const aside = `${dir}.aside`;
    fs.renameSync(dir, aside);
    // A file where the folder should be: the folder cannot be made.
    fs.writeFileSync(dir, 'not a folder');
    t.after(() => { fs.rmSync(dir); fs.renameSync(aside, dir); });
    const home_before = fs.readdirSync(app.dirs.home).sort();
    await app.click('dl-report');
    const row = await failure_row('report.pdf');
    assert.match(accessible_text(row), /The Downloads folder does not exist and could not be created/);
    assert.deepEqual(fs.readdirSync(app.dirs.home).sort(), home_before);
});

// Part files of ours, by name: a download's lock file, its staging file and
// the engine's beside it, and the staging files of earlier versions.
const part_files = (dir = app.downloads_dir()) => everything(dir).filter((name) =>
    /^\.tovaru-([0-9a-f]{16}\.(lock|part(\.wkdownload)?)|[A-Za-z0-9]{6}\.part(\.wkdownload)?)$/.test(name));
// Marks a file as a download of ours marks its part files (Node has no call
// for extended attributes).
const mark_as_ours = (file) => run('python3', ['-c',
    'import os, sys; os.setxattr(sys.argv[1], "user.io.quendo.tovaru.part", b"1")', file]);

// Another runtime folder (su, ssh) hides the first instance's channel, so a
// second one starts, with its start-up clean-up, in the same Downloads
// folder while the first is writing there: on an ordinary folder, and on one
// that keeps no extended attributes (ramfs, as some network and removable
// file systems), where our mark cannot be set.
const mount_ramfs = (dir) => spawnSync('mount', ['-t', 'ramfs', 'none', dir]).status === 0;
for (const folder of ['an ordinary folder', 'a folder without extended attributes']) {
    const ramfs = folder !== 'an ordinary folder';
    test(`a second instance started mid-download leaves the download whole, with no false reason, on ${folder}`,
        async (t) => {
        await ensure_app_page();
        if (ramfs) {
            if (!mount_ramfs(app.downloads_dir())) return t.skip('ramfs cannot be mounted here');
            t.after(() => spawnSync('umount', ['-l', app.downloads_dir()]));
        }
        const expected = file_bytes('crawl.bin', 2 << 20);
        // The panel's failure rows for crawl.bin; an earlier test's may still
        // be listed.
        const reasons = async () => find_accessible(await accessible_tree(app.pid),
            { role: 'label', name: failure_pattern('crawl.bin') }).map(accessible_text);
        const earlier = (await reasons()).length;
        const new_reasons = async () => { const all = await reasons(); return all.length > earlier ? all : []; };
        await app.click('dl-crawl');
        await wait_accessible(app.pid, { role: 'progress bar', name: 'crawl.bin' });
        assert.ok(part_files().length >= 1, 'written to part files while it runs');
        const runtime = path.join(app.dirs.root, `runtime-second${ramfs ? '-ramfs' : ''}`);
        fs.mkdirSync(runtime, { mode: 0o700 });
        const second = await start_app({ dirs: { ...app.dirs, runtime } });
        try {
            const kept = part_files().length >= 1;
            const landed = path.join(app.downloads_dir(), 'crawl.bin');
            // Until it lands or the window reports it failed.
            await wait_for(async () => fs.existsSync(landed) || (await new_reasons()).length > 0,
                { timeout: 30000, what: 'crawl.bin to land or fail' });
            assert.deepEqual(await new_reasons(), [], 'no failure is reported');
            assert.deepEqual(fs.readFileSync(landed), expected);
            assert.ok(kept, 'the running download\'s part files were kept');
            // The lock file goes just after the file lands.
            await wait_for(() => part_files().length === 0, { what: 'nothing of ours to be left once it landed' });
        } finally {
            await second.stop();
            // The last test looks for a half-written crawl.bin.
            fs.rmSync(path.join(app.downloads_dir(), 'crawl.bin'), { force: true });
        }
    });
}

test('a symbolic link as the Downloads folder is cleaned inside its target at start-up, of our dead files only', async () => {
    const dirs = make_home('linked-downloads');
    const target = path.join(dirs.root, 'downloads-elsewhere');
    fs.renameSync(path.join(dirs.home, 'Downloads'), target);
    fs.symlinkSync(target, path.join(dirs.home, 'Downloads'));
    // What a killed run leaves: its part files, marked as ours, unlocked.
    for (const name of ['.tovaru-Kil1ed.part', '.tovaru-Kil1ed.part.wkdownload']) {
        fs.writeFileSync(path.join(target, name), 'half');
        await mark_as_ours(path.join(target, name));
    }
    // The user's own file of a name like ours.
    fs.writeFileSync(path.join(target, '.tovaru-backup.part'), 'mine');
    const linked = await start_app({ dirs });
    try {
        await wait_for(() => !everything(target).some((name) => name.startsWith('.tovaru-Kil1ed')),
            { timeout: 15000, what: 'the dead part files to be removed' }).catch((error) => {
            throw new Error(`${error.message}; the folder holds: ${everything(target).join(', ')}`);
        });
        assert.deepEqual(everything(target), ['.tovaru-backup.part']);
        assert.equal(fs.readFileSync(path.join(target, '.tovaru-backup.part'), 'utf8'), 'mine');
    } finally {
        await linked.stop();
    }
});

// Last: it ends the shared app.
test('a run killed mid-download leaves no staging file after the next start', async () => {
    await ensure_app_page();
    await app.click('dl-crawl');
    await wait_accessible(app.pid, { role: 'progress bar', name: 'crawl.bin' });
    const staging = () => part_files();
    assert.ok(staging().length >= 1, 'written to a staging file while it runs');
    // Something of the user's that only looks like ours stays.
    fs.writeFileSync(path.join(app.downloads_dir(), '.tovaru-backup.part'), 'mine');
    app.process.kill('SIGKILL');
    await app.exited;
    // The engine's network process outlives the app for a moment and may
    // tidy its own part file, or not; a staging file of ours, as a killed run
    // leaves it (marked, and no longer locked), is laid beside whatever is
    // left, so the next start always has one to clean.
    fs.writeFileSync(path.join(app.downloads_dir(), '.tovaru-Kil1ed.part'), 'half');
    await mark_as_ours(path.join(app.downloads_dir(), '.tovaru-Kil1ed.part'));
    assert.ok(staging().length >= 1, 'left behind by the killed run');
    set_app(await start_app({ dirs: app.dirs }));
    await wait_app_page();
    // The user's file has a name of our pattern, but not our mark.
    assert.deepEqual(staging(), ['.tovaru-backup.part']);
    assert.equal(fs.readFileSync(path.join(app.downloads_dir(), '.tovaru-backup.part'), 'utf8'), 'mine');
    assert.ok(!everything().includes('crawl.bin'), 'nothing half-written under the final name');
});
