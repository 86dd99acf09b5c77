// What the private desktop shows: the X display (window geometry, title,
// focus, screenshots) and the session bus (notifications, launcher badge,
// files shown), as recorded by desktop_bus_recorder.

import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';

import { wait_for } from './wait.mjs';

const run = promisify(execFile);
const tools = process.env.TOVARU_E2E_TOOLS ?? '';
export const out_dir = path.join(process.env.TOVARU_E2E_ROOT ?? process.cwd(), 'tests/e2e/out');

export async function xdotool(...args) {
    const { stdout } = await run('xdotool', args.map(String));
    return stdout.trim();
}

async function x_window_tool(...args) {
    await run(path.join(tools, 'x_window_tool'), args.map(String));
}

// The visible top-level windows of a process.
export async function windows_of(pid) {
    try {
        const list = await xdotool('search', '--onlyvisible', '--pid', pid, '--name', '.*');
        return list.split('\n').filter(Boolean).map(Number);
    } catch {
        return [];  // xdotool exits 1 when nothing matches
    }
}

export async function window_geometry(window) {
    const text = await xdotool('getwindowgeometry', '--shell', window);
    const values = Object.fromEntries(text.split('\n').map((line) => line.split('=')));
    return { x: Number(values.X), y: Number(values.Y), width: Number(values.WIDTH), height: Number(values.HEIGHT) };
}

export const window_title = (window) => xdotool('getwindowname', window);

export async function focused_window() {
    try {
        return Number(await xdotool('getwindowfocus', '-f'));
    } catch {
        return 0;  // no window has the focus
    }
}

export const focus_window = (window) => xdotool('windowfocus', '--sync', window);
// Without a window manager nothing takes the focus away from a window, so the
// tests do it themselves to make the app "not focused".
export const blur_all = () => x_window_tool('blur');
export const close_window = (window) => x_window_tool('close', window);

// Clicks at a point of a window, as a user would, then parks the pointer in
// the far corner of the screen so that it rests on no window.
export async function click_at(window, x, y) {
    await xdotool('mousemove', '--window', window, '--sync', Math.round(x), Math.round(y));
    await xdotool('click', '1');
    await xdotool('mousemove', '--sync', 1919, 1079);
}

export async function screenshot(name, window = 'root') {
    fs.mkdirSync(out_dir, { recursive: true });
    const file = path.join(out_dir, `${name}.png`);
    await run('import', ['-window', String(window), file]);
    return file;
}

// Events recorded on the private session bus. `since` is a value of bus_mark().
const bus_log = process.env.TOVARU_E2E_BUS_LOG ?? '';

export function bus_mark() {
    return fs.existsSync(bus_log) ? fs.statSync(bus_log).size : 0;
}

export function bus_events(filter = {}, since = 0) {
    const text = fs.readFileSync(bus_log).subarray(since).toString('utf8');
    return text.split('\n').filter(Boolean).map((line) => JSON.parse(line))
        .filter((event) => Object.entries(filter).every(([key, expected]) =>
            typeof expected === 'function' ? expected(event[key], event) : event[key] === expected));
}

export function wait_bus_event(filter, { since = 0, timeout = 20000 } = {}) {
    return wait_for(() => bus_events(filter, since)[0],
        { timeout, what: `a bus event ${JSON.stringify(filter)}` });
}

// The launcher badge as the app last announced it: a count, or null when
// hidden (count-visible false), or undefined when never announced.
export function badge_updates(since = 0) {
    return bus_events({ kind: 'launcher', member: 'Update' }, since)
        .map((event) => ({ t: event.t, app_uri: event.app_uri, ...event.properties }));
}
