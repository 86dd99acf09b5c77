// A page whose web process keeps ending: the window starts over a few times,
// then stops, says so on a local page, and offers to try again. Once stopped,
// it starts no new web process until the user asks.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';

import {
    app, focus_window, screenshot, service, sleep, start_app, use_app, wait_app_page, wait_for, xdotool,
} from './harness/lib.mjs';
import { web_processes } from './harness/processes.mjs';

use_app({ name: 'web-process' });

// Inside the test's PID namespace the only web processes are the app's.
const kill_web_processes = () => execFileSync('pkill', ['-KILL', '-f', 'WebKitWebProcess']);

test('a web process killed again and again ends on the local page, and the app lives on', async () => {
    for (let round = 1; round <= 2; round++) {
        const since = await service.mark();
        kill_web_processes();
        await wait_app_page({ since });
    }

    // The third end within a minute: no more starting over.
    const since = await service.mark();
    kill_web_processes();
    await sleep(6000);
    assert.deepEqual(await service.requests({ host: 'tovaru.test' }, since), [], 'nothing is reloaded');
    assert.equal(app.exit_status, null);
    await screenshot('web-process-stopped');

    // The page's "try again" button has the focus; pressing it goes back
    // through the start page to "/app".
    await focus_window(app.window);
    await xdotool('key', 'Return');
    await service.wait_request({ host: 'tovaru.test', path: '/favicon.ico' }, { since });
    const page = await wait_app_page({ since });
    assert.equal(page.href, 'https://tovaru.test/app');
    assert.equal(app.exit_status, null);
});

test('after the stop, ends of the web process start no new one; the window still offers to try again', async () => {
    const started = await service.mark();
    const own = await start_app({ name: 'web-process-stopped' });
    try {
        await wait_app_page({ since: started });
        // Three ends within a minute: the stop, and the stopped page in a new
        // web process. A killed process can still be listed for a moment after
        // the signal (more so on a busy machine), so the ones killed here are
        // left out of what follows.
        const killed = new Set();
        for (let round = 1; round <= 3; round++) {
            const since = await service.mark();
            for (const pid of web_processes(own.pid)) {
                process.kill(pid, 'SIGKILL');
                killed.add(pid);
            }
            if (round < 3) await wait_app_page({ since });
        }
        const started_since = () => web_processes(own.pid).filter((pid) => !killed.has(pid));
        await wait_for(() => started_since().length > 0, { timeout: 10000, what: 'the stopped page\'s process' });

        // That process dying on every load, as a page that kills its process
        // would make it: each one is ended as soon as it shows.
        // A process is ended once it has run a second: the engine takes the
        // whole app down when its web process dies before it has reported in.
        const seen = new Set();
        const until = Date.now() + 10000;
        while (Date.now() < until) {
            for (const pid of started_since()) {
                if (seen.has(pid)) {
                    try { process.kill(pid, 'SIGKILL'); } catch { /* already gone */ }
                }
                seen.add(pid);
            }
            await sleep(1000);
        }
        assert.ok(seen.size <= 1, `${seen.size} web processes started after the stop`);
        assert.deepEqual(started_since(), []);
        assert.equal(own.exit_status, null);
        await own.screenshot('web-process-stopped-native');

        // The window's own bar has the focus; Return tries again, back
        // through the start page to "/app".
        const since = await service.mark();
        await focus_window(own.window);
        await xdotool('key', 'Return');
        const page = await wait_app_page({ since });
        assert.equal(page.href, 'https://tovaru.test/app');
    } finally {
        await own.stop();
    }
});
