// The binary from the Debian package, extracted into a temporary root,
// against the fake service: it starts, reaches "/app", names itself as its
// packaged desktop entry expects, and ends cleanly when its window closes.
// Run by tests/package/check.sh, which sets TOVARU_E2E_BIN to that binary.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { service, start_app, wait_app_page } from '../e2e/harness/lib.mjs';

const binary = process.env.TOVARU_E2E_BIN ?? '';
const prefix = path.resolve(path.dirname(binary), '..');
let app;

before(async () => {
    assert.match(binary, /\/usr\/bin\/tovaru-desktop$/, 'TOVARU_E2E_BIN names the packaged binary');
    await service.reset();
});

after(async () => {
    await app?.stop();
});

test('the packaged binary starts, reaches "/app" and matches its desktop entry', async () => {
    const since = await service.mark();
    app = await start_app({ name: 'packaged' });
    assert.equal(fs.readlinkSync(`/proc/${app.pid}/exe`), binary);
    assert.equal(await app.title(), 'Tovaru');

    const page = await wait_app_page({ since });
    assert.equal(page.href, 'https://tovaru.test/app');
    assert.equal(page.data.desktop, '1.0.0');

    // Launchers pair the window with the entry through its WM_CLASS.
    const entry = fs.readFileSync(
        path.join(prefix, 'share/applications/io.quendo.tovaru.desktop'), 'utf8');
    const wm_class = entry.match(/^StartupWMClass=(.*)$/m)?.[1];
    const props = execFileSync('xprop', ['-id', String(app.window), 'WM_CLASS'], { encoding: 'utf8' });
    assert.match(props, new RegExp(`"${wm_class.replaceAll('.', '\\.')}"`));
});

test('closing the window ends the packaged app with status 0', async () => {
    assert.deepEqual(await app.close(), { code: 0, signal: null });
});
