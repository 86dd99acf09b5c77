// The pages' web processes run in the engine's sandbox: a mount namespace of
// their own in which the user's files do not exist. Where the sandbox cannot
// start, the app runs without it and says so once.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { service, sleep, start_app, wait_app_page } from './harness/lib.mjs';
import { web_processes } from './harness/processes.mjs';
import { NO_SANDBOX, bubblewrap_works } from './harness/sandbox.mjs';

const mount_namespace = (pid) => fs.readlinkSync(`/proc/${pid}/ns/mnt`);
// Whether `file` exists as the process `pid` sees the file system.
const visible_to = (pid, file) => fs.existsSync(`/proc/${pid}/root${file}`);

test('the web processes have a mount namespace of their own, without the user\'s files',
    { skip: !bubblewrap_works() && 'bubblewrap cannot make its namespaces on this machine' }, async () => {
    await service.reset();
    const since = await service.mark();
    const app = await start_app({ name: 'sandbox' });
    try {
        await wait_app_page({ since });
        const secret = path.join(app.dirs.home, 'secret.txt');
        fs.writeFileSync(secret, 'the user\'s own');
        const pages = web_processes(app.pid);
        assert.ok(pages.length >= 1, 'a web process runs');
        assert.ok(visible_to(app.pid, secret));
        for (const pid of pages) {
            assert.notEqual(mount_namespace(pid), mount_namespace(app.pid), `web process ${pid}`);
            assert.equal(visible_to(pid, secret), false, `web process ${pid} sees ${secret}`);
            assert.equal(visible_to(pid, app.downloads_dir()), false);
        }
        assert.doesNotMatch(app.stderr, NO_SANDBOX);
    } finally {
        await app.stop();
    }
});

test('where bubblewrap cannot make its namespaces, the app starts without the sandbox and says so once', async () => {
    // As where user namespaces are turned off: bubblewrap refuses, in this
    // test's own mount namespace only.
    const refusing = path.join(process.env.TOVARU_E2E_WORK, 'refusing-bwrap');
    fs.writeFileSync(refusing, '#!/bin/sh\necho "bwrap: No permissions to create new namespace" >&2\nexit 1\n',
        { mode: 0o755 });
    execFileSync('mount', ['--bind', refusing, '/usr/bin/bwrap']);
    try {
        await service.reset();
        const since = await service.mark();
        const app = await start_app({ name: 'no-sandbox' });
        try {
            await wait_app_page({ since });
            for (const pid of web_processes(app.pid)) {
                assert.equal(mount_namespace(pid), mount_namespace(app.pid));
            }
            // A later web process (after a crash, the start page again)
            // adds no second line.
            const again = await service.mark();
            for (const pid of web_processes(app.pid)) process.kill(pid, 'SIGKILL');
            await wait_app_page({ since: again });
            await sleep(500);
            assert.equal(app.stderr.match(NO_SANDBOX)?.length, 1, app.stderr);
            assert.match(app.stderr, /bubblewrap cannot make its namespaces here: bwrap: No permissions/);
            assert.equal(app.exit_status, null);
        } finally {
            await app.stop();
        }
    } finally {
        execFileSync('umount', ['/usr/bin/bwrap']);
    }
});
