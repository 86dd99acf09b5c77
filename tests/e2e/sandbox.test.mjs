// The pages' web processes run in the engine's sandbox: a mount namespace of
// their own in which the user's files do not exist and, of the cache
// folder, only the app's own. What they see is read from the arguments the
// engine really hands bubblewrap. Where the sandbox cannot start, the app
// runs without it and says so once.

import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { make_home, on_wayland, service, sleep, start_app, wait_app_page } from './harness/lib.mjs';
import { web_processes } from './harness/processes.mjs';
import { NO_SANDBOX, bubblewrap_works } from './harness/sandbox.mjs';

const work = process.env.TOVARU_E2E_WORK;
const tools = process.env.TOVARU_E2E_TOOLS;
const IDENTIFIER = 'io.quendo.tovaru';

const mount_namespace = (pid) => fs.readlinkSync(`/proc/${pid}/ns/mnt`);
// Whether `file` exists as the process `pid` sees the file system.
const visible_to = (pid, file) => fs.existsSync(`/proc/${pid}/root${file}`);

// The real bubblewrap, copied before anything is bound over its path.
const real_bubblewrap = path.join(work, 'real-bwrap');
if (!fs.existsSync(real_bubblewrap)) fs.copyFileSync('/usr/bin/bwrap', real_bubblewrap);

// Runs `body` with `script` in place of /usr/bin/bwrap, the path the engine
// has built in, in this test's own mount namespace only.
async function with_bubblewrap(name, script, body) {
    const file = path.join(work, name);
    fs.writeFileSync(file, `#!/bin/sh\n${script}\n`, { mode: 0o755 });
    execFileSync('mount', ['--bind', file, '/usr/bin/bwrap']);
    try {
        return await body();
    } finally {
        execFileSync('umount', ['/usr/bin/bwrap']);
    }
}

// A bubblewrap that writes down what it is asked to do, then does it. The
// engine hands its arguments over on a descriptor (--args N), which the
// script reads again through /proc before bubblewrap reads it.
function recording_bubblewrap(folder) {
    fs.mkdirSync(folder, { recursive: true });
    return `printf '%s\\0' "$@" > '${folder}'/$$.argv
[ "$1" = --args ] && cat "/proc/self/fd/$2" > '${folder}'/$$.args
exec '${real_bubblewrap}' "$@"`;
}

const split = (file) => fs.readFileSync(file, 'utf8').split('\0').filter((_, i, all) => i < all.length - 1);

// The arguments the engine gave bubblewrap for its web processes.
function web_process_arguments(folder) {
    return fs.readdirSync(folder).filter((f) => f.endsWith('.argv'))
        .filter((f) => split(path.join(folder, f)).some((a) => a.endsWith('/WebKitWebProcess')))
        .map((f) => split(path.join(folder, f.replace(/argv$/, 'args'))));
}

const BIND_OPTIONS = {
    '--bind': 'rw', '--bind-try': 'rw', '--dev-bind': 'dev', '--dev-bind-try': 'dev',
    '--ro-bind': 'ro', '--ro-bind-try': 'ro',
};

function binds(args) {
    const found = [];
    for (let i = 0; i < args.length; i += 1) {
        const mode = BIND_OPTIONS[args[i]];
        if (mode) {
            found.push({ mode, source: args[i + 1], target: args[i + 2] });
            i += 2;
        }
    }
    return found;
}

const under = (file, folder) => file === folder || file.startsWith(folder + '/');

test('the web processes see none of the user\'s files and, of the cache folder, only the app\'s own',
    { skip: !bubblewrap_works() && 'bubblewrap cannot make its sandbox on this machine' }, async (t) => {
    const dirs = make_home('sandbox');
    // What other programs keep there, which no page may read or change.
    for (const folder of ['fontconfig', 'gstreamer-1.0', 'thumbnails/normal', 'mesa_shader_cache']) {
        fs.mkdirSync(path.join(dirs.cache, folder), { recursive: true });
    }
    const thumbnail = path.join(dirs.cache, 'thumbnails/normal/holiday.png');
    fs.writeFileSync(thumbnail, 'a private picture');
    const secret = path.join(dirs.home, 'secret.txt');
    fs.writeFileSync(secret, 'the user\'s own');
    // The browser also writes down the cache folder it was started with.
    const seen_cache = path.join(dirs.root, 'browser-cache-home');
    fs.appendFileSync(path.join(dirs.root, 'browser.sh'), `printf '%s' "$XDG_CACHE_HOME" > '${seen_cache}'\n`);
    // And the engine's renderer switch, which the app sets for its own
    // engine on machines without a render node (as here).
    const seen_renderer = path.join(dirs.root, 'browser-renderer-switch');
    fs.appendFileSync(path.join(dirs.root, 'browser.sh'),
        `printf '%s' "\${WEBKIT_DISABLE_DMABUF_RENDERER-unset}" > '${seen_renderer}'\n`);
    const record = path.join(dirs.root, 'bwrap-calls');
    const libraries = path.join(dirs.cache, IDENTIFIER, 'libraries');

    await with_bubblewrap('recording-bwrap', recording_bubblewrap(record), async () => {
        await service.reset();
        const since = await service.mark();
        const app = await start_app({ dirs });
        try {
            await wait_app_page({ since });
            const pages = web_processes(app.pid);
            assert.ok(pages.length >= 1, 'a web process runs');
            assert.ok(visible_to(app.pid, secret));
            for (const pid of pages) {
                assert.notEqual(mount_namespace(pid), mount_namespace(app.pid), `web process ${pid}`);
                for (const hidden of [secret, app.downloads_dir(), thumbnail, path.join(dirs.cache, 'fontconfig')]) {
                    assert.equal(visible_to(pid, hidden), false, `web process ${pid} sees ${hidden}`);
                }
                assert.equal(visible_to(pid, libraries), true, 'its libraries\' cache folder');
            }

            const calls = web_process_arguments(record);
            assert.ok(calls.length >= 1, 'the engine\'s arguments were recorded');
            for (const args of calls) {
                const bound = binds(args);
                t.diagnostic(bound.map((b) => `${b.mode} ${b.source}`).join('\n'));
                const of_cache = bound.filter((b) => under(b.source, dirs.cache));
                assert.ok(of_cache.length >= 1);
                for (const b of of_cache) assert.ok(under(b.source, libraries), `${b.source} is bound`);
                // Written to: the libraries' caches, media keys, sound, and on
                // Wayland the compositor's socket.
                const writable = bound.filter((b) => b.mode === 'rw' && under(b.source, dirs.root))
                    .map((b) => path.relative(dirs.root, b.source)).sort();
                const allowed = [`cache/${IDENTIFIER}/libraries`, `cache/${IDENTIFIER}/libraries/fontconfig`,
                    `data/${IDENTIFIER}/mediakeys/v1`, 'home/.sndio', 'runtime/pulse', 'runtime/wayland-0'];
                for (const file of writable) assert.ok(allowed.includes(file), `${file} is writable`);
                assert.ok(args.includes('--unshare-net'), 'a network of its own');
            }
            assert.doesNotMatch(app.stderr, NO_SANDBOX);

            // Media make the web process's GStreamer build its registry,
            // which it can keep in its libraries' folder.
            const asked = await service.mark();
            await service.action({ type: 'eval', tag: 'media', script: 'document.createElement("video").canPlayType("video/webm")' });
            const answer = await service.wait_report({ event: 'eval', data: (d) => d.tag === 'media' }, { since: asked });
            assert.equal(answer.data.error, undefined);
            const registry = path.join(libraries, 'gstreamer-1.0');
            assert.ok(fs.readdirSync(registry).some((f) => /^registry\..*\.bin$/.test(f)), 'a GStreamer registry is kept');

            // A browser the app starts runs with the user's own cache folder
            // (clicked on X11, where the harness has a pointer).
            if (!on_wayland) {
                const logged = app.browser_log().length;
                await app.click('link-outside');
                await app.wait_browser_url((url) => url === 'https://other.test/outside', { after: logged });
                assert.equal(fs.readFileSync(seen_cache, 'utf8'), dirs.cache);
                assert.equal(fs.readFileSync(seen_renderer, 'utf8'), process.env.WEBKIT_DISABLE_DMABUF_RENDERER ?? 'unset');
            }
        } finally {
            await app.stop();
        }
    });

    // The HTTP cache and the cookies stay where earlier versions kept them.
    assert.ok(fs.existsSync(path.join(dirs.cache, IDENTIFIER, 'WebKitCache')));
    assert.ok(fs.existsSync(path.join(dirs.data, IDENTIFIER, 'cookies.sqlite')));
});

test('where bubblewrap cannot make its namespaces, the app starts without the sandbox and says so once', async () => {
    // As where user namespaces are turned off.
    await with_bubblewrap('refusing-bwrap', 'echo "bwrap: No permissions to create new namespace" >&2\nexit 1',
        async () => {
            await service.reset();
            const since = await service.mark();
            const app = await start_app({ name: 'no-sandbox' });
            try {
                await wait_app_page({ since });
                for (const pid of web_processes(app.pid)) {
                    assert.equal(mount_namespace(pid), mount_namespace(app.pid));
                }
                // A later web process (after a crash, the start page again)
                // adds no second line.
                const again = await service.mark();
                for (const pid of web_processes(app.pid)) process.kill(pid, 'SIGKILL');
                await wait_app_page({ since: again });
                await sleep(500);
                assert.equal(app.stderr.match(NO_SANDBOX)?.length, 1, app.stderr);
                assert.match(app.stderr, /bubblewrap cannot make its sandbox here: bwrap: No permissions/);
                assert.equal(app.exit_status, null);
            } finally {
                await app.stop();
            }
        });
});

// Namespaces work there, and the engine would abort at its first page when
// bubblewrap then fails to install its filter.
test('where the kernel refuses new system-call filters, the app starts without the sandbox and says why',
    { skip: !bubblewrap_works() && 'bubblewrap cannot make its sandbox on this machine' }, async () => {
    await with_bubblewrap('filterless-bwrap', `exec '${tools}/refuse_seccomp' '${real_bubblewrap}' "$@"`, async () => {
        await service.reset();
        const since = await service.mark();
        const app = await start_app({ name: 'no-filters' });
        try {
            await wait_app_page({ since });
            for (const pid of web_processes(app.pid)) {
                assert.equal(mount_namespace(pid), mount_namespace(app.pid));
            }
            assert.equal(app.stderr.match(NO_SANDBOX)?.length, 1, app.stderr);
            // bubblewrap's two processes each write "bwrap: " and their part
            // of the complaint, in whatever order they happen to run, so the
            // prefixes can fall anywhere in it.
            assert.match(app.stderr.replaceAll('bwrap: ', ''),
                /bubblewrap cannot make its sandbox here: prctl\(PR_SET_SECCOMP\): Operation not permitted/);
            assert.equal(app.exit_status, null);
        } finally {
            await app.stop();
        }
    });
});

// As ssh -X sets it: the engine then lets the web process share the network,
// and it reaches the X server over TCP.
test('on an X display reached over TCP the pages still run sandboxed', {
    skip: (on_wayland && 'an X11 case') || (!bubblewrap_works() && 'bubblewrap cannot make its sandbox here'),
}, async () => {
    // Only TCP: no socket in /tmp/.X11-unix, no abstract one.
    const server = spawn('Xvfb', [':78', '-screen', '0', '1280x1024x24', '-listen', 'tcp', '-nolisten', 'unix',
        '-nolisten', 'local', '-ac', '-nolock'], { stdio: 'ignore' });
    const dirs = make_home('tcp-display');
    const record = path.join(dirs.root, 'bwrap-calls');
    try {
        await sleep(1000);
        await with_bubblewrap('recording-bwrap', recording_bubblewrap(record), async () => {
            await service.reset();
            const since = await service.mark();
            const app = await start_app({ dirs, env: { DISPLAY: 'localhost:78', XAUTHORITY: undefined },
                wait_window: false });
            try {
                await wait_app_page({ since });
                assert.doesNotMatch(app.stderr, NO_SANDBOX);
                const pages = web_processes(app.pid);
                assert.ok(pages.length >= 1);
                for (const pid of pages) assert.notEqual(mount_namespace(pid), mount_namespace(app.pid));
                const calls = web_process_arguments(record);
                assert.ok(calls.length >= 1);
                for (const args of calls) assert.equal(args.includes('--unshare-net'), false);
            } finally {
                await app.stop();
            }
        });
    } finally {
        server.kill();
    }
});
