// Start-up of the real app against a bare engine window (bare_engine_window:
// GTK 3 + WebKitGTK with every setting at its default, loading "/app"
// directly), both under Xvfb against the fake service, alternated within one
// run so that the machine's load falls on both alike. For each launch: time
// to the service's "/app" reporting its load (the page's own script, so the
// same event for both), for the app also to the start page's probe, and the
// proportional (PSS) and private (USS) memory of the whole process tree once
// "/app" has settled, and the CPU the resting tree uses in the 10 s after
// that. Medians per side, then the app's ratios to the bare
// window: the ratio of the medians and the median of the per-round ratios.
//
// Usage (inside the harness namespace):
//   node startup.mjs [--runs=N] [--settle=SECONDS] [--app-env=NAME=VALUE ...]
// TOVARU_BARE_BIN names the bare window's binary; --app-env adds variables
// to the app's environment only (for example to measure it with the
// engine's default renderer). --settle sets how long "/app" rests before the
// memory is read (3 s unless given).

import { spawn } from 'node:child_process';

import { app_environment, make_home } from '../tests/e2e/harness/app.mjs';
import { service, sleep, start_app, wait_app_page } from '../tests/e2e/harness/lib.mjs';
import { tree_cpu_ms, tree_pss } from './process_tree.mjs';

const args = process.argv.slice(2);
const runs = Number(args.find((a) => a.startsWith('--runs='))?.slice(7) ?? 7);
const app_env = Object.fromEntries(args.filter((a) => a.startsWith('--app-env='))
    .map((a) => a.slice(10)).map((kv) => [kv.slice(0, kv.indexOf('=')), kv.slice(kv.indexOf('=') + 1)]));
const bare_binary = process.env.TOVARU_BARE_BIN ?? 'bare_engine_window';
const SETTLE_MS = Number(args.find((a) => a.startsWith('--settle='))?.slice(9) ?? 3) * 1000;

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const mid = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const mib = (kb) => (kb / 1024).toFixed(1);

// CPU the resting tree uses, in ms per second (per mille of one core), over
// IDLE_MS once "/app" has settled: a window that does nothing should cost
// nothing.
const IDLE_MS = 10000;
async function idle_cpu(pid) {
    const before = tree_cpu_ms(pid);
    await sleep(IDLE_MS);
    return ((tree_cpu_ms(pid) - before) * 1000) / IDLE_MS;
}

async function measure_app(round) {
    await service.reset();
    const since = await service.mark();
    const app = await start_app({ name: `bench-app-${round}`, wait_window: false, env: app_env });
    const launched = app.started_at;
    const probe = await service.wait_request({ host: 'tovaru.test', path: '/favicon.ico' }, { since });
    const page = await wait_app_page({ since, timeout: 60000 });
    await sleep(SETTLE_MS);
    const memory = tree_pss(app.pid);
    const idle = await idle_cpu(app.pid);
    await app.stop();
    return { probe_ms: probe.t - launched, app_ms: page.t - launched, pss_kb: memory.total,
        uss_kb: memory.uss, parts: memory.parts, idle };
}

async function measure_bare(round) {
    await service.reset();
    const since = await service.mark();
    const dirs = make_home(`bench-bare-${round}`);
    const launched = Date.now();
    const child = spawn(bare_binary, ['https://tovaru.test/app'],
        { env: app_environment(dirs), cwd: dirs.root, stdio: 'ignore' });
    const exited = new Promise((resolve) => child.on('exit', resolve));
    const page = await wait_app_page({ since, timeout: 60000 });
    await sleep(SETTLE_MS);
    const memory = tree_pss(child.pid);
    const idle = await idle_cpu(child.pid);
    child.kill('SIGTERM');
    if (!await Promise.race([exited.then(() => true), sleep(5000).then(() => false)])) {
        child.kill('SIGKILL');
        await exited;
    }
    return { app_ms: page.t - launched, pss_kb: memory.total, uss_kb: memory.uss, parts: memory.parts, idle };
}

const describe = (r) => `"/app" ${r.app_ms} ms, idle CPU ${r.idle.toFixed(1)} ms/s, PSS ${mib(r.pss_kb)} MiB, ` +
    `USS ${mib(r.uss_kb)} MiB (` +
    r.parts.map((p) => `${p.name} ${mib(p.pss)}`).join(', ') + ')';

const rounds = [];
for (let i = 0; i < runs; i++) {
    // Alternate which goes first, so that neither always meets a warmer cache.
    const round = {};
    for (const side of i % 2 ? ['bare', 'app'] : ['app', 'bare']) {
        round[side] = side === 'app' ? await measure_app(i) : await measure_bare(i);
    }
    rounds.push(round);
    console.log(`round ${i + 1}: app: probe ${round.app.probe_ms} ms, ${describe(round.app)}`);
    console.log(`         bare: ${describe(round.bare)}`);
}

const side = (name, key) => median(rounds.map((r) => r[name][key]));
const ratio = (key) => side('app', key) / side('bare', key);
const paired = (key) => median(rounds.map((r) => r.app[key] / r.bare[key]));

console.log(`\nmedians of ${runs} alternated rounds${Object.keys(app_env).length ? ` (app with ${JSON.stringify(app_env)})` : ''}:`);
console.log('                         app         bare window   ratio (of medians / median of rounds)');
console.log(`  launch → start page    ${String(side('app', 'probe_ms')).padStart(6)} ms`);
console.log(`  launch → "/app"        ${String(side('app', 'app_ms')).padStart(6)} ms   ${String(side('bare', 'app_ms')).padStart(6)} ms     ` +
    `${ratio('app_ms').toFixed(3)} / ${paired('app_ms').toFixed(3)}`);
console.log(`  PSS of the tree        ${mib(side('app', 'pss_kb')).padStart(6)} MiB  ${mib(side('bare', 'pss_kb')).padStart(6)} MiB    ` +
    `${ratio('pss_kb').toFixed(3)} / ${paired('pss_kb').toFixed(3)}`);
console.log(`  USS of the tree        ${mib(side('app', 'uss_kb')).padStart(6)} MiB  ${mib(side('bare', 'uss_kb')).padStart(6)} MiB    ` +
    `${ratio('uss_kb').toFixed(3)} / ${paired('uss_kb').toFixed(3)}`);
console.log(`  idle CPU of the tree   ${side('app', 'idle').toFixed(1).padStart(6)} ms/s ${side('bare', 'idle').toFixed(1).padStart(6)} ms/s   ` +
    `(over ${IDLE_MS / 1000} s after settling)`);
