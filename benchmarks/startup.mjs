// Start-up of the real app under Xvfb against the fake service: time from
// launch to the start page's probe of the service (the start page has loaded
// and run its script), to the service's "/app" loaded in the window, and the
// proportional (PSS) and private (USS) memory of the app's whole process tree
// once "/app" has settled. Several runs, each with a fresh home; medians are reported.
//
// Usage (inside the harness namespace): node startup.mjs [--runs=N]

import fs from 'node:fs';

import { service, sleep, start_app, wait_app_page } from '../tests/e2e/harness/lib.mjs';

const runs = Number(process.argv.find((a) => a.startsWith('--runs='))?.slice(7) ?? 5);

function children_of() {
    const map = new Map();
    for (const entry of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
            const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
            if (!map.has(ppid)) map.set(ppid, []);
            map.get(ppid).push(Number(entry));
        } catch { /* the process ended meanwhile */ }
    }
    return map;
}

// PSS in kB of a process and all its descendants (the web and network
// processes that WebKit starts), with their names, and the private part
// (USS): PSS shares library pages with every other process that maps them,
// other WebKit users on the machine included, so USS is the steadier figure.
function tree_pss(root) {
    const children = children_of();
    const pending = [root];
    const parts = [];
    while (pending.length) {
        const pid = pending.pop();
        pending.push(...(children.get(pid) ?? []));
        try {
            const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
            const field = (key) => Number(rollup.match(new RegExp(`^${key}:\\s+(\\d+) kB`, 'm'))[1]);
            const name = fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
            parts.push({ pid, name, pss: field('Pss'), uss: field('Private_Clean') + field('Private_Dirty') });
        } catch { /* kernel thread or gone */ }
    }
    return {
        total: parts.reduce((sum, p) => sum + p.pss, 0),
        uss: parts.reduce((sum, p) => sum + p.uss, 0),
        parts,
    };
}

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const mid = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const results = [];
for (let i = 0; i < runs; i++) {
    await service.reset();
    const since = await service.mark();
    const app = await start_app({ name: `bench-${i}`, wait_window: false });
    const launched = app.started_at;
    const probe = await service.wait_request({ host: 'tovaru.test', path: '/favicon.ico' }, { since });
    const page = await wait_app_page({ since });
    await sleep(3000);  // let the page settle before measuring memory
    const memory = tree_pss(app.pid);
    results.push({ probe_ms: probe.t - launched, app_ms: page.t - launched, pss_kb: memory.total,
        uss_kb: memory.uss });
    await app.stop();
    console.log(`run ${i + 1}: start page probe ${probe.t - launched} ms, "/app" ${page.t - launched} ms, ` +
        `USS ${(memory.uss / 1024).toFixed(1)} MiB, PSS ${(memory.total / 1024).toFixed(1)} MiB (` +
        memory.parts.map((p) => `${p.name} ${(p.pss / 1024).toFixed(1)}`).join(', ') + ')');
}

console.log(`\nmedian of ${runs} runs:`);
console.log(`  launch → start page loaded (probe arrives): ${median(results.map((r) => r.probe_ms))} ms`);
console.log(`  launch → "/app" loaded:                     ${median(results.map((r) => r.app_ms))} ms`);
console.log(`  PSS of the process tree:                    ${(median(results.map((r) => r.pss_kb)) / 1024).toFixed(1)} MiB`);
console.log(`  private memory (USS) of the process tree:   ${(median(results.map((r) => r.uss_kb)) / 1024).toFixed(1)} MiB`);
