// The app that one end-to-end file's tests run against, the hooks that start
// and stop it, and scripts run in its page.

import { after, before } from 'node:test';

import { start_app } from './app.mjs';
import { service } from './service.mjs';

// The app running for this file's tests. node:test runs each file in a
// process of its own, so this is the file's own: its tests read it, and a
// test that starts another app hands it over with set_app() (the one running
// when the tests are over is stopped).
export let app = null;

export function set_app(next) {
    app = next;
}

// The app page has loaded in the window (a top-level report from "/app").
export function wait_app_page(options = {}) {
    return service.wait_report({ page: 'app', event: 'load', top: true }, options);
}

// Declares the file's hooks: before its tests, `before_start`, the fake
// service reset and, given start_app's options, the app started with its
// "/app" loaded, then `after_start`; after them, the app stopped, then
// `after_stop`. One hook each, its steps in this order: node:test (20) runs
// the hooks a file declares at its top level side by side, not one after
// another, so a file's own steps go here rather than into hooks of its own.
export function use_app(options, { before_start, after_start, after_stop } = {}) {
    before(async () => {
        await before_start?.();
        await service.reset();
        if (options) {
            app = await start_app(options);
            await wait_app_page();
        }
        await after_start?.();
    });
    after(async () => {
        await app?.stop();
        await after_stop?.();
    });
}

let evals = 0;

// Runs `script` in the window's top-level page (the fake service hands it
// to the page's probe) and returns the value it gives; a script that throws
// fails the caller with its error.
export async function page_eval(script, { timeout } = {}) {
    evals += 1;
    const tag = `eval-${evals}`;
    const since = await service.mark();
    await service.action({ type: 'eval', tag, script });
    const report = await service.wait_report({ event: 'eval', data: (d) => d.tag === tag },
        timeout === undefined ? { since } : { since, timeout });
    if (report.data.error) throw new Error(`page script failed: ${report.data.error}`);
    return report.data.value;
}
