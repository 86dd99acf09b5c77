// The app's window as assistive technology reads it: its accessible tree over
// AT-SPI (accessible_tree.py), nodes found by role and name, and a node's
// action run as a screen reader user would run it. The app joins the
// accessibility bus only when started with start_app({ accessible: true }).

import { execFile } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { wait_for } from './wait.mjs';

const run = promisify(execFile);
// Debian's own Python, where python3-gi and the Atspi typelib live (a python3
// earlier on PATH, such as a pyenv one, has neither).
const python = '/usr/bin/python3';
const script = path.join(path.dirname(fileURLToPath(import.meta.url)), 'accessible_tree.py');
// Above the script's own per-call bound, so that its error is the one seen.
const CALL_TIMEOUT = 30000;

async function call(...args) {
    try {
        const { stdout } = await run(python, [script, ...args.map(String)],
            { timeout: CALL_TIMEOUT, maxBuffer: 64 * 1024 * 1024 });
        return JSON.parse(stdout);
    } catch (error) {
        const answer = error.stdout ? JSON.parse(error.stdout) : null;
        throw new Error(answer?.error ?? `accessible_tree.py ${args[0]}: ${error.message}`);
    }
}

// The accessible tree of the app with that process id: nodes of { role,
// name, description, states, actions, text?, path, children }. Waits for the
// app to appear on the bus. web: also read the page inside the web view.
export function accessible_tree(pid, { web = false, depth = 64, timeout = 15000 } = {}) {
    const flags = [...(web ? ['--web'] : []), '--depth', depth];
    return wait_for(() => call('dump', pid, ...flags), { timeout, what: `app ${pid} on the accessibility bus` });
}

function matches(value, expected) {
    if (expected === undefined) return true;
    return expected instanceof RegExp ? expected.test(value ?? '') : value === expected;
}

// Every node of the tree with that role, name, text and state (each given
// as a string or RegExp, a state as its AT-SPI nick), depth first.
export function find_accessible(tree, { role, name, text, state, description } = {}) {
    const found = [];
    const walk = (node) => {
        if (matches(node.role, role) && matches(node.name, name) && matches(node.text, text) &&
            matches(node.description, description) &&
            (state === undefined || node.states?.includes(state))) {
            found.push(node);
        }
        for (const child of node.children ?? []) walk(child);
    };
    walk(tree);
    return found;
}

// All the text under a node: names and texts, in order, for a message check.
export function accessible_text(node) {
    const parts = [];
    const walk = (n) => {
        if (n.name) parts.push(n.name);
        if (n.text && n.text !== n.name) parts.push(n.text);
        for (const child of n.children ?? []) walk(child);
    };
    walk(node);
    return parts.join(' ');
}

// Runs a node's action (by name; the first one by default), as a screen
// reader does on "activate": for a button, pressing it.
export async function press_accessible(pid, node, action) {
    const answer = await call('press', pid, node.path, ...(action ? [action] : []));
    if (!answer.done) throw new Error(`the ${node.role} "${node.name}" did not run its action`);
}

// Waits until the tree has a node matching the query, and returns it.
export function wait_accessible(pid, query, { web = false, timeout = 15000 } = {}) {
    // One bound for the whole wait: each reading gets what is left of it.
    const deadline = Date.now() + timeout;
    const left = () => Math.max(1000, deadline - Date.now());
    return wait_for(async () => find_accessible(await accessible_tree(pid, { web, timeout: left() }), query)[0],
        { timeout, what: `an accessible ${JSON.stringify(query, (k, v) => (v instanceof RegExp ? String(v) : v))}` });
}
