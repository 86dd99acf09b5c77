// A real screen reader in the private desktop: Debian's Orca, started on the
// test's session and accessibility bus, with speech turned on but no speech
// server behind it. Orca then writes each utterance into its debug log as
// "SPEECH OUTPUT: '…'" (the same lines it would hand to the speech server),
// and those lines are what a user hears.
//
//     const orca = await start_orca();          // before the app, to hear its start
//     const app = await start_app({ accessible: true });
//     const since = orca.mark();
//     await orca.wait_heard('alert Connecting…', { since });
//     orca.heard(since);                        // every line heard since the mark
//     await orca.stop();
//
// The app must join the accessibility bus: start_app({ accessible: true }).

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { sleep, wait_for } from './wait.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const work = process.env.TOVARU_E2E_WORK ?? '/tmp';
let orca_count = 0;

// Orca's defaults, but with speech going nowhere: no speech server (so no
// speech-dispatcher and no audio are needed) and no braille display to look
// for. Everything else (key echo, verbosity) is what a new user has.
const SETTINGS = {
    general: {
        speechServerFactory: '',
        enableSpeech: true,
        enableBraille: false,
        enableSound: false,
    },
    profiles: {
        default: { profile: ['Default', 'default'], speechServerFactory: '', enableSpeech: true, enableBraille: false },
    },
    pronunciations: {},
    keybindings: {},
};

// "12:00:00.000000 - SPEECH OUTPUT: 'text'" and, after the text, an optional
// voice name and the voice's settings ({…}); the text may hold quotes itself.
// A key's echo ends in a space (where a locking state would follow), which
// nobody hears: each text is given without trailing spaces.
const SPEECH = /SPEECH OUTPUT: '(.*)'(?: voice=\S+)?\s*(?:\{.*\})?\s*$/;

// Orca 43 (Debian 12) and Orca 48 (Debian 13) speak of this app in slightly
// different words. The tests hold to one wording, Orca 48's, and to what both
// say; so Orca 43's lines are brought to 48's words, and what only 48 adds
// about where something is in the window is left out:
// - a push button is "button" to 48, "push button" to 43;
// - a container that takes the focus is "Tovaru frame" or "Downloads
//   panel" to 48, with a period after it to 43;
// - 48 names the window ("Tovaru", on a line of its own) before an alert
//   shown in it, as it does for anything shown away from the focus;
// - 48 sums up a page's landmarks as it loads ("Page has 1 landmark.") and
//   names the landmark the focus moves into ("main content").
// Each line is taken or left on its own, so that a mark taken between two
// lines still counts the same lines later.
const ONLY_IN_48 = /^(Tovaru|Page has \d+ landmarks?\.|main content)$/;

function in_one_wording(lines) {
    return lines.filter((line) => !ONLY_IN_48.test(line))
        .map((line) => line.replace(/\bpush button\b/g, 'button').replace(/ (frame|panel)\.$/, ' $1'));
}

// What the window says once the service's page has come in the start
// page's place, in the page's language (Orca closes it with a period). A
// test that starts the app waits for it, so that it does not fall among the
// lines the test listens for.
export const WINDOW_OPEN = /^alert Tovaru (を開きました|is open)\.?$/;

export class Orca {
    constructor(dir, env) {
        this.dir = dir;
        this.log = path.join(dir, 'orca-debug.log');
        this.process = spawn('/usr/bin/python3', [path.join(here, 'orca_run.py'),
            '--user-prefs', dir, '--debug-file', this.log],
        { env, cwd: dir, stdio: ['ignore', 'ignore', fs.openSync(path.join(dir, 'orca-stderr.log'), 'a')] });
        this.exited = new Promise((resolve) => {
            this.process.on('exit', (code, signal) => resolve({ code, signal }));
            this.process.on('error', (error) => resolve({ code: null, signal: null, error }));
        });
        this.exit_status = null;
        this.exited.then((status) => { this.exit_status = status; });
    }

    // Every utterance so far, oldest first.
    spoken() {
        if (!fs.existsSync(this.log)) return [];
        const lines = [];
        for (const line of fs.readFileSync(this.log, 'utf8').split('\n')) {
            const match = line.match(SPEECH);
            if (match) lines.push(match[1].trimEnd());
        }
        return in_one_wording(lines);
    }

    // A mark to pass as `since`: what is heard after it is what comes next.
    mark() {
        return this.spoken().length;
    }

    // The utterances since the mark, in order.
    heard(since = 0) {
        return this.spoken().slice(since);
    }

    // Waits until an utterance since the mark equals the text (or matches
    // the RegExp), and returns it.
    async wait_heard(expected, { since = 0, timeout = 15000 } = {}) {
        const matches = (line) => (expected instanceof RegExp ? expected.test(line) : line === expected);
        try {
            return await wait_for(() => {
                if (this.exit_status) throw new Error(`Orca ended: ${JSON.stringify(this.exit_status)}`);
                return this.heard(since).find(matches);
            }, { timeout, what: `Orca saying ${JSON.stringify(String(expected))}` });
        } catch (error) {
            throw new Error(`${error.message}; heard since the mark: ${JSON.stringify(this.heard(since))}`);
        }
    }

    async stop() {
        if (this.exit_status) return this.exit_status;
        for (const signal of ['SIGTERM', 'SIGKILL']) {
            this.process.kill(signal);
            const done = await Promise.race([this.exited, sleep(3000).then(() => null)]);
            if (done) return done;
        }
        return this.exited;
    }
}

// Starts Orca with a settings folder of its own and waits until it is
// listening: it says "Screen reader on." once it has registered for the
// accessibility bus's events.
export async function start_orca({ name = 'orca' } = {}) {
    orca_count += 1;
    const dir = fs.mkdtempSync(path.join(work, `${name}-${orca_count}-`));
    fs.writeFileSync(path.join(dir, 'user-settings.conf'), JSON.stringify(SETTINGS, null, 1));
    const runtime = path.join(dir, 'runtime');
    fs.mkdirSync(runtime, { mode: 0o700 });
    const env = Object.fromEntries(Object.entries({
        PATH: process.env.PATH,
        DISPLAY: process.env.DISPLAY,
        XAUTHORITY: process.env.XAUTHORITY,
        WAYLAND_DISPLAY: process.env.WAYLAND_DISPLAY,
        DBUS_SESSION_BUS_ADDRESS: process.env.DBUS_SESSION_BUS_ADDRESS,
        HOME: dir,
        XDG_CONFIG_HOME: path.join(dir, 'config'),
        XDG_DATA_HOME: path.join(dir, 'data'),
        XDG_CACHE_HOME: path.join(dir, 'cache'),
        XDG_RUNTIME_DIR: runtime,
        LANG: 'C.UTF-8',
    }).filter(([, value]) => value !== undefined));
    const orca = new Orca(dir, env);
    try {
        await orca.wait_heard('Screen reader on.', { timeout: 30000 });
    } catch (error) {
        await orca.stop();
        const stderr = fs.readFileSync(path.join(dir, 'orca-stderr.log'), 'utf8');
        throw new Error(`${error.message}\n${stderr}`);
    }
    return orca;
}
