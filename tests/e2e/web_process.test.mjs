// A page whose web process keeps ending: the window starts over a few times,
// then stops, says so on a local page, and offers to try again.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, test } from 'node:test';

import { focus_window, screenshot, service, sleep, start_app, wait_app_page, xdotool } from './harness/lib.mjs';

let app;

before(async () => {
    await service.reset();
    app = await start_app({ name: 'web-process' });
    await wait_app_page();
});

after(async () => {
    await app?.stop();
});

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
