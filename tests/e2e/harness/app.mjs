// Starts and stops the real tovaru-desktop inside the private desktop, each
// instance with its own home and XDG folders, and with a default browser
// that only writes down the URLs it is handed.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {
    click_at, close_window, focused_window, on_wayland, screenshot, window_geometry, window_title, windows_of, xdotool,
} from './desktop.mjs';
import { service } from './service.mjs';
import { sleep, wait_for } from './wait.mjs';

const work = process.env.TOVARU_E2E_WORK ?? '/tmp';
const binary = process.env.TOVARU_E2E_BIN ?? 'tovaru-desktop';
let instance_count = 0;

// The demo's browser also plays the user who signs in: it sends the app's
// loopback receiver a code right away.
const AUTO_SIGN_IN = `case "$1" in
  https://tovaru.test/desktop-login\\?*)
    port=$(printf '%s' "$1" | sed -n 's/.*[?&]port=\\([0-9]*\\).*/\\1/p')
    node -e 'fetch(process.argv[1]).catch(() => {})' \\
        "http://127.0.0.1:$port/cb?code=demo_sign_in_code_0123456789" >/dev/null 2>&1 & ;;
esac
`;

// A private home: HOME with a Downloads folder, the XDG folders, and the
// recording browser registered as the default for http, https and mailto,
// and for a few schemes that must never reach the desktop (a help viewer's,
// a file share's and an application's own), so that handing one on shows.
// auto_sign_in: the browser also completes each sign-in (for the demo).
// browser: 'unlaunchable' registers a default browser that cannot be
// started, as on a desktop whose browser is gone (see below).
export function make_home(name, { auto_sign_in = false, browser = 'recording' } = {}) {
    instance_count += 1;
    const root = fs.mkdtempSync(path.join(work, `${name ?? 'app'}-${instance_count}-`));
    const dirs = {
        root,
        home: path.join(root, 'home'),
        config: path.join(root, 'config'),
        data: path.join(root, 'data'),
        cache: path.join(root, 'cache'),
        state: path.join(root, 'state'),
        runtime: path.join(root, 'runtime'),
        browser_log: path.join(root, 'browser.log'),
    };
    for (const dir of [dirs.home, dirs.config, dirs.data, dirs.cache, dirs.state]) {
        fs.mkdirSync(dir, { recursive: true });
    }
    fs.mkdirSync(dirs.runtime, { mode: 0o700 });
    fs.mkdirSync(path.join(dirs.home, 'Downloads'));

    const recorder = path.join(root, 'browser.sh');
    fs.writeFileSync(recorder,
        `#!/bin/sh\nprintf '%s\\t%s\\n' "$(date +%s%3N)" "$1" >> '${dirs.browser_log}'\n` +
        (auto_sign_in ? AUTO_SIGN_IN : ''), { mode: 0o755 });
    fs.mkdirSync(path.join(dirs.data, 'applications'));
    const schemes = ['http', 'https', 'mailto', 'ghelp', 'smb', 'x-e2e-app'].map((s) => `x-scheme-handler/${s}`);
    // An unlaunchable browser is started by D-Bus activation, for which the
    // private bus has no service: the launch fails and GIO says so. (A
    // browser whose program fails to run is no use: GIO starts every program
    // through gio-launch-desktop, whose own start is all it reports.) It is
    // still the default, so no browser of the system stands in for it.
    const desktop_id = browser === 'unlaunchable' ? 'test.e2e.NoBrowser.desktop' : 'e2e-browser.desktop';
    fs.writeFileSync(path.join(dirs.data, 'applications', desktop_id),
        '[Desktop Entry]\nType=Application\nName=E2E Browser\nNoDisplay=true\n' +
        `Exec=${recorder} %u\nMimeType=${schemes.join(';')};\n` +
        (browser === 'unlaunchable' ? 'DBusActivatable=true\n' : ''));
    fs.writeFileSync(path.join(dirs.config, 'mimeapps.list'),
        '[Default Applications]\n' + schemes.map((s) => `${s}=${desktop_id}\n`).join(''));
    return dirs;
}

// On the Wayland run the app finds sway's socket as on a desktop: by a name
// in its own runtime folder (a hard link to sway's socket, since the app's
// XDG_RUNTIME_DIR is its own). The engine's sandbox binds the socket into the
// web processes by that name, so the pages run sandboxed here too.
const WAYLAND_NAME = 'wayland-0';
// Past GTK's default double-click time (400 ms), with a margin.
const SEPARATE_CLICKS_MS = 600;

function display_of(dirs) {
    if (!process.env.WAYLAND_DISPLAY) {
        return { DISPLAY: process.env.DISPLAY, XAUTHORITY: process.env.XAUTHORITY, GDK_BACKEND: 'x11' };
    }
    const socket = path.join(dirs.runtime, WAYLAND_NAME);
    if (!fs.existsSync(socket)) fs.linkSync(process.env.WAYLAND_DISPLAY, socket);
    return { WAYLAND_DISPLAY: WAYLAND_NAME, GDK_BACKEND: 'wayland' };
}

export function app_environment(dirs, extra = {}) {
    return Object.fromEntries(Object.entries({
        PATH: process.env.PATH,
        ...display_of(dirs),
        DBUS_SESSION_BUS_ADDRESS: process.env.DBUS_SESSION_BUS_ADDRESS,
        HOME: dirs.home,
        XDG_CONFIG_HOME: dirs.config,
        XDG_DATA_HOME: dirs.data,
        XDG_CACHE_HOME: dirs.cache,
        XDG_STATE_HOME: dirs.state,
        XDG_RUNTIME_DIR: dirs.runtime,
        LANG: 'C.UTF-8',
        NO_AT_BRIDGE: '1',
        ...extra,
    }).filter(([, value]) => value !== undefined));
}

export class App {
    constructor(dirs, env) {
        this.dirs = dirs;
        this.env = env;
        this.stderr = '';
        this.started_at = Date.now();
        this.last_click_at = 0;
        this.process = spawn(binary, [], { env, cwd: dirs.root, stdio: ['ignore', 'ignore', 'pipe'] });
        const stderr_log = fs.createWriteStream(path.join(dirs.root, 'app-stderr.log'), { flags: 'a' });
        this.process.stderr.on('data', (chunk) => {
            this.stderr += chunk;
            stderr_log.write(chunk);
        });
        this.process.stderr.on('end', () => stderr_log.end());
        this.exited = new Promise((resolve) => {
            this.process.on('exit', (code, signal) => resolve({ code, signal }));
            this.process.on('error', (error) => resolve({ code: null, signal: null, error }));
        });
        this.exit_status = null;
        this.exited.then((status) => { this.exit_status = status; });
        this.window = 0;
    }

    get pid() {
        return this.process.pid;
    }

    async wait_window({ timeout = 60000 } = {}) {
        this.window = await wait_for(async () => {
            if (this.exit_status) throw new Error(`app exited: ${JSON.stringify(this.exit_status)} ${this.stderr}`);
            return (await windows_of(this.pid))[0];
        }, { timeout, what: 'the app window' });
        return this.window;
    }

    geometry() { return window_geometry(this.window); }
    title() { return window_title(this.window); }
    async is_focused() { return (await focused_window()) === this.window; }
    screenshot(name) { return screenshot(name, this.window || 'root'); }

    // URLs handed to the default browser: [{ t, url }].
    browser_log() {
        if (!fs.existsSync(this.dirs.browser_log)) return [];
        return fs.readFileSync(this.dirs.browser_log, 'utf8').split('\n').filter(Boolean)
            .map((line) => { const [t, url] = line.split('\t'); return { t: Number(t), url }; });
    }

    wait_browser_url(predicate, { after = 0, timeout = 15000 } = {}) {
        return wait_for(() => this.browser_log().slice(after).find((entry) => predicate(entry.url)),
            { timeout, what: 'a URL handed to the default browser' });
    }

    downloads_dir() { return path.join(this.dirs.home, 'Downloads'); }

    // Clicks an element of the "/app" page with the real pointer: the page
    // reports where the element is, then the pointer goes there. The pointer
    // passes over the page's lower half first, so that the page knows where
    // its viewport is on the screen: a message bar above the page moves it.
    //
    // Two clicks on one spot within the desktop's double-click time are a
    // double-click, which the window takes as one action, as a user would
    // mean it: clicks made one after another as separate clicks are spaced
    // past that time (GTK's default is 400 ms; the test display sets none).
    async click(id) {
        const since_last = Date.now() - this.last_click_at;
        if (since_last < SEPARATE_CLICKS_MS) await sleep(SEPARATE_CLICKS_MS - since_last);
        try {
            await this.click_now(id);
        } finally {
            this.last_click_at = Date.now();
        }
    }

    async click_now(id) {
        if (!on_wayland) {
            const { width, height } = await this.geometry();
            await xdotool('mousemove', '--window', this.window, '--sync', Math.round(width / 2), Math.round(height * 0.75));
            await xdotool('mousemove_relative', '--sync', 3, 3);
            await sleep(100);
        }
        const since = await service.mark();
        await service.action({ type: 'rect', id });
        const report = await service.wait_report({ event: 'rect', data: (d) => d.id === id }, { since });
        const { x, y, width, height, origin } = report.data.rect;
        if (origin && !on_wayland) {
            await xdotool('mousemove', '--sync', Math.round(origin.x + x + width / 2), Math.round(origin.y + y + height / 2));
            await xdotool('click', '1');
            await xdotool('mousemove', '--sync', 1919, 1079);
            return;
        }
        await click_at(this.window, x + width / 2, y + height / 2);
    }

    // Closes the window as its close button would, and waits for the exit.
    async close({ timeout = 15000 } = {}) {
        if (this.exit_status) return this.exit_status;
        await close_window(this.window);
        return Promise.race([this.exited, sleep(timeout).then(() => {
            throw new Error('the app did not exit after its window was closed');
        })]);
    }

    // Ends the app whatever state it is in: close, then SIGTERM, then SIGKILL.
    async stop() {
        if (this.exit_status) return this.exit_status;
        if (this.window) {
            try {
                return await this.close({ timeout: 5000 });
            } catch { /* fall through to signals */ }
        }
        for (const signal of ['SIGTERM', 'SIGKILL']) {
            this.process.kill(signal);
            const done = await Promise.race([this.exited, sleep(3000).then(() => null)]);
            if (done) return done;
        }
        return this.exited;
    }

    // Launches the app again with the same home, as a user starting it a
    // second time would; resolves with that process's exit status.
    // extra: more environment for that launch (a launcher's token).
    launch_again(extra = {}) {
        const second = spawn(binary, ['--ignored', 'argument'],
            { env: { ...this.env, ...extra }, stdio: 'ignore', cwd: this.dirs.root });
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => second.kill('SIGKILL'), 15000);
            second.on('exit', (code, signal) => { clearTimeout(timer); resolve({ code, signal }); });
            // A launch that cannot be spawned at all emits no 'exit'.
            second.on('error', (error) => { clearTimeout(timer); reject(error); });
        });
    }
}

// Starts the app with a fresh private home (or the given one) and waits for
// its window. Options: dirs, env (extra variables), wait_window (default
// true), auto_sign_in and browser (see make_home), accessible (the app joins the
// accessibility bus, for accessibility.mjs; off by default, as GTK's bridge
// costs every start a bus launcher).
export async function start_app({
    name, dirs, env = {}, wait_window = true, auto_sign_in = false, accessible = false, browser,
} = {}) {
    const home = dirs ?? make_home(name, { auto_sign_in, browser });
    const bridge = accessible ? { NO_AT_BRIDGE: undefined } : {};
    const app = new App(home, app_environment(home, { ...bridge, ...env }));
    if (wait_window) await app.wait_window();
    return app;
}
