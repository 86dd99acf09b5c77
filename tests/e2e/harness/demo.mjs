// The demo: the real app against the fake service. With --interactive it
// runs on the current display until the user closes the window; otherwise it
// takes screenshots of the start page (connecting, then offline), of the
// service's "/app" and of a completed sign-in, and prints where they are.

import fs from 'node:fs';
import path from 'node:path';

import { screenshot, service, sleep, start_app, wait_app_page } from './lib.mjs';

const interactive = process.argv.includes('--interactive');
const out = path.resolve(process.argv.find((a) => a.startsWith('--out='))?.slice(6) ?? 'demo-out');

async function interactive_demo() {
    await service.reset();
    // The user's own desktop may be any compositor: nothing here asks it about
    // windows; the demo ends when the app does.
    const app = await start_app({ name: 'demo', auto_sign_in: true, wait_window: false });
    console.log('Tovaru runs against the fake service (https://tovaru.test) on your display.');
    console.log('Links that leave the app are written down instead of opening a browser;');
    console.log('"Sign in" is completed by that stand-in browser, as if you had signed in there.');
    console.log('Close the window to end the demo.');
    await app.exited;
    for (const { url } of app.browser_log()) console.log(`handed to the browser: ${url}`);
}

async function screenshot_demo() {
    fs.rmSync(out, { recursive: true, force: true });
    fs.mkdirSync(out, { recursive: true });
    const shots = [];
    const shoot = async (name, window) => {
        const file = await screenshot(name, window);
        const target = path.join(out, `${name}.png`);
        fs.copyFileSync(file, target);
        shots.push(target);
    };

    // Connecting: the service is slow to answer the start page's probe.
    await service.reset();
    await service.configure({ favicon_delay_ms: 4000 });
    let app = await start_app({ name: 'demo', auto_sign_in: true });
    await sleep(1500);
    await shoot('start-page', app.window);
    await wait_app_page({ timeout: 20000 });
    await sleep(1500);
    await shoot('app', app.window);

    // Sign-in: the stand-in browser calls the app's loopback receiver back.
    const since = await service.mark();
    await app.click('link-signin');
    await service.wait_report({ page: 'finish', event: 'finish' }, { since });
    await sleep(1500);
    await shoot('signed-in', app.window);
    await app.stop();

    // Offline: the service cannot be reached at all.
    await service.reset();
    await service.site_down();
    app = await start_app({ name: 'demo-offline' });
    await sleep(4000);
    await shoot('start-page-offline', app.window);
    await app.stop();
    await service.site_up();

    console.log(`Screenshots of the demo are in ${out}:`);
    for (const file of shots) console.log(`  ${file}`);
}

await (interactive ? interactive_demo() : screenshot_demo());
