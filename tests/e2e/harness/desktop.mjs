// What the private desktop shows: the display (window geometry, title,
// focus, screenshots; the X display, or headless sway when WAYLAND_DISPLAY is
// set) and the session bus (notifications, launcher badge, files shown), as
// recorded by desktop_bus_recorder.

import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';

import { wait_for } from './wait.mjs';

const run = promisify(execFile);
const tools = process.env.TOVARU_E2E_TOOLS ?? '';
export const out_dir = path.join(process.env.TOVARU_E2E_ROOT ?? process.cwd(), 'tests/e2e/out');

// Every X tool call is bounded: a request about a window that went away must
// fail the test, not hang it.
const X_TIMEOUT = { timeout: 10000 };

export async function xdotool(...args) {
    const { stdout } = await run('xdotool', args.map(String), X_TIMEOUT);
    return stdout.trim();
}

async function x_window_tool(...args) {
    await run(path.join(tools, 'x_window_tool'), args.map(String), X_TIMEOUT);
}

export const on_wayland = Boolean(process.env.WAYLAND_DISPLAY);

// sway's view of its windows (`swaymsg -t get_tree`), flattened: each with
// id, pid, app_id, name, focused, urgent, visible, fullscreen_mode and rect
// (window_rect: the size GTK sees).
export async function sway_windows() {
    const { stdout } = await run('swaymsg', ['-r', '-t', 'get_tree'], X_TIMEOUT);
    const found = [];
    const walk = (node) => {
        if (node.pid) found.push(node);
        for (const child of [...(node.nodes ?? []), ...(node.floating_nodes ?? [])]) walk(child);
    };
    walk(JSON.parse(stdout));
    return found;
}

export async function swaymsg(...args) {
    const { stdout } = await run('swaymsg', args.map(String), X_TIMEOUT);
    return stdout.trim();
}

async function sway_window(id) {
    const node = (await sway_windows()).find((w) => w.id === id);
    if (!node) throw new Error(`no window ${id} in sway's tree`);
    return node;
}

// A token that a client asks the compositor for with no input event behind
// it. Some compositors focus for it (sway 1.7); others only mark the window
// it activates as urgent (sway 1.8 on), as a token nobody clicked for.
export async function unbacked_activation_token() {
    const { stdout } = await run(path.join(tools, 'activation_token'), [], X_TIMEOUT);
    return stdout.trim();
}

// A token as a launcher or notification server hands it on for the user's
// click: made by the compositor for an action it saw. sway makes one for
// each command it runs (exec) and passes it in XDG_ACTIVATION_TOKEN; the
// command writes it into sway's runtime folder, which both sway's user and
// the harness can reach. A sway that gives its commands no token (before
// 1.8) is one that honours any token: there a client's own stands in.
let tokens_made = 0;
export async function activation_token() {
    tokens_made += 1;
    const file = path.join(path.dirname(process.env.SWAYSOCK), `activation-token-${process.pid}-${tokens_made}`);
    // Written aside and renamed, so that the file is whole once it is there.
    // (sway splits commands at ";" and ",": neither may appear.)
    await swaymsg('exec', `env >${file}.part && mv ${file}.part ${file}`);
    const environment = await wait_for(() => fs.existsSync(file) && fs.readFileSync(file, 'utf8'),
        { timeout: 5000, what: 'the environment of a command sway ran' });
    fs.rmSync(file, { force: true });
    const token = environment.match(/^XDG_ACTIVATION_TOKEN=(.+)$/m)?.[1];
    return token ?? unbacked_activation_token();
}

// The app's windows that a user can see: mapped and larger than the 1×1
// helper windows that GTK keeps mapped off-screen.
export async function windows_of(pid) {
    if (on_wayland) return (await sway_windows()).filter((w) => w.pid === pid && w.visible).map((w) => w.id);
    let ids;
    try {
        ids = (await xdotool('search', '--pid', pid)).split('\n').filter(Boolean).map(Number);
    } catch {
        return [];  // xdotool exits 1 when nothing matches
    }
    const visible = [];
    for (const id of ids) {
        try {
            const { stdout } = await run('xwininfo', ['-id', String(id)], X_TIMEOUT);
            const viewable = /Map State: IsViewable/.test(stdout);
            const width = Number(stdout.match(/Width: (\d+)/)[1]);
            const height = Number(stdout.match(/Height: (\d+)/)[1]);
            if (viewable && width > 1 && height > 1) visible.push(id);
        } catch { /* the window went away meanwhile */ }
    }
    return visible;
}

export async function window_geometry(window) {
    if (on_wayland) {
        const { x, y, width, height } = (await sway_window(window)).window_rect;
        return { x, y, width, height };
    }
    const text = await xdotool('getwindowgeometry', '--shell', window);
    const values = Object.fromEntries(text.split('\n').map((line) => line.split('=')));
    return { x: Number(values.X), y: Number(values.Y), width: Number(values.WIDTH), height: Number(values.HEIGHT) };
}

export const window_title = async (window) =>
    (on_wayland ? (await sway_window(window)).name : xdotool('getwindowname', window));

export async function focused_window() {
    if (on_wayland) return (await sway_windows()).find((w) => w.focused)?.id ?? 0;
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
// On sway, "kill" asks the window to close, as its close button does.
export const close_window = (window) =>
    (on_wayland ? swaymsg(`[con_id=${window}]`, 'kill') : x_window_tool('close', window));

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
    if (on_wayland) {
        const args = [];
        if (window !== 'root') {
            const { x, y, width, height } = (await sway_window(window)).rect;
            args.push('-g', `${x},${y} ${width}x${height}`);
        }
        await run('grim', [...args, file], X_TIMEOUT);
        return file;
    }
    await run('import', ['-window', String(window), file], X_TIMEOUT);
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

// The text on the display's clipboard (the one Ctrl+V pastes), read as
// another X client would: through GTK, from Debian's Python. X11 only.
const CLIPBOARD_READER = `
import gi
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk
print(Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_text() or "", end="")
`;

export async function clipboard_text() {
    const { stdout } = await run('/usr/bin/python3', ['-c', CLIPBOARD_READER], X_TIMEOUT);
    return stdout;
}
