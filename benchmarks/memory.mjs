// Memory of the real app over a long session, inside the harness namespace:
// after "/app" has settled, 10,000 `notices` calls, 500 navigations between
// pages of the service and 50 downloads, with the PSS and USS of the app
// process (and of the whole tree, for context) after each phase. PSS moves
// with whatever else maps the same libraries; the process's anonymous memory
// (heap, stacks) is where a leak of ours would show.
//
// Usage (inside the harness namespace): node memory.mjs [--notices=N] [--navigations=N] [--downloads=N]

import fs from 'node:fs';

import { tree_pss } from './process_tree.mjs';
import { ensure_app_page, service, sleep, start_app, wait_app_page, wait_for } from '../tests/e2e/harness/lib.mjs';

const option = (name, fallback) =>
    Number(process.argv.find((a) => a.startsWith(`--${name}=`))?.split('=')[1] ?? fallback);
const notices = option('notices', 10000);
const navigations = option('navigations', 500);
const downloads = option('downloads', 50);
const SETTLE_MS = 5000;

const mib = (kb) => (kb / 1024).toFixed(1);

function process_memory(pid) {
    const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const field = (key) => Number(rollup.match(new RegExp(`^${key}:\\s+(\\d+) kB`, 'm'))[1]);
    return { pss: field('Pss'), uss: field('Private_Clean') + field('Private_Dirty'), anon: field('Anonymous') };
}

const rows = [];
async function record(phase, app) {
    await sleep(SETTLE_MS);
    const own = process_memory(app.pid);
    const tree = tree_pss(app.pid);
    rows.push({ phase, ...own, tree: tree.total });
    console.log(`${phase.padEnd(34)} app PSS ${mib(own.pss).padStart(7)} MiB, USS ${mib(own.uss).padStart(7)} MiB, anonymous ${mib(own.anon).padStart(6)} MiB;` +
        ` tree PSS ${mib(tree.total).padStart(7)} MiB`);
}

await service.reset();
const app = await start_app({ name: 'memory' });
await wait_app_page();
await record('"/app" loaded', app);

{
    const since = await service.mark();
    await service.action({ type: 'invoke-repeat', command: 'notices', times: notices });
    const done = await service.wait_report({ event: 'invoke-repeat-done' }, { since, timeout: 600000 });
    if (done.data.failed) console.log(`  (${done.data.failed} calls were refused)`);
    await record(`after ${notices} notices calls`, app);
}

for (let i = 0; i < navigations; i++) {
    const since = await service.mark();
    await service.action({ type: 'navigate', href: `https://tovaru.test/app?visit=${i}` });
    await wait_app_page({ since });
}
await record(`after ${navigations} navigations`, app);

await ensure_app_page();
const listing = () => fs.readdirSync(app.downloads_dir()).filter((n) => !n.startsWith('.')).length;
for (let i = 0; i < downloads; i++) {
    const before = listing();
    await service.action({ type: 'click', id: 'dl-report' });
    await wait_for(() => listing() > before, { timeout: 20000, what: `download ${i + 1}` });
}
await record(`after ${downloads} downloads`, app);

const first = rows[0];
const last = rows[rows.length - 1];
console.log(`\napp process: PSS ${mib(first.pss)} → ${mib(last.pss)} MiB (${last.pss >= first.pss ? '+' : ''}` +
    `${mib(last.pss - first.pss)}), USS ${mib(first.uss)} → ${mib(last.uss)} MiB (` +
    `${last.uss >= first.uss ? '+' : ''}${mib(last.uss - first.uss)})`);
await app.stop();
