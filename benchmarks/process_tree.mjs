// Memory of a process and every process it started (WebKit's web and network
// processes), read from /proc.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';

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
// The process and its descendants, as they are now.
function tree_of(root) {
    const children = children_of();
    const pending = [root];
    const pids = [];
    while (pending.length) {
        const pid = pending.pop();
        pids.push(pid);
        pending.push(...(children.get(pid) ?? []));
    }
    return pids;
}

const TICKS_PER_SECOND = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// CPU time in ms (user and system) that a process and its descendants have
// used so far: two readings apart give what the tree spent in between,
// whatever else the machine runs.
export function tree_cpu_ms(root) {
    let ticks = 0;
    for (const pid of tree_of(root)) {
        try {
            const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            ticks += Number(fields[11]) + Number(fields[12]);
        } catch { /* gone meanwhile */ }
    }
    return (ticks * 1000) / TICKS_PER_SECOND;
}

export function tree_pss(root) {
    const parts = [];
    for (const pid of tree_of(root)) {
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
