// The start page while the service cannot be reached, and its recovery as
// soon as the service answers again, without the user doing anything.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, test } from 'node:test';

import { service, sleep, start_app, wait_app_page } from './harness/lib.mjs';

let app;

before(async () => {
    await service.reset();
});

after(async () => {
    await service.site_up();
    await app?.stop();
});

// Number of distinct colours: a page with text has many, a blank window one.
function colour_count(file) {
    return Number(execFileSync('identify', ['-format', '%k', file], { encoding: 'utf8' }));
}

test('offline at launch: the start page stays, then opens "/app" by itself once the service is back', async (t) => {
    await service.site_down();
    app = await start_app({ name: 'offline' });
    // Long enough for the first probe to fail and the offline text to show.
    await sleep(4000);
    const offline_shot = await app.screenshot('start-page-offline');
    assert.ok(colour_count(offline_shot) > 16, 'the start page shows something');
    assert.equal((await service.reports({ page: 'app' })).length, 0, 'no service page was loaded');

    const since = await service.mark();
    await service.site_up();
    const up_at = Date.now();
    // The page retries every 10 seconds; allow for one full period plus load time.
    const page = await wait_app_page({ since, timeout: 16000 });
    t.diagnostic(`"/app" loaded ${page.t - up_at} ms after the service came back`);
    assert.equal(page.href, 'https://tovaru.test/app');
    await sleep(1500);  // the page reports before its first paint
    await app.screenshot('app-after-recovery');
});

for (const status of [404, 500]) {
    test(`a probe answered with ${status} still leads to "/app"`, async () => {
        await app?.stop();
        await service.reset();
        await service.configure({ favicon_status: status });
        app = await start_app({ name: `probe-${status}` });
        const page = await wait_app_page();
        assert.equal(page.href, 'https://tovaru.test/app');
    });
}
