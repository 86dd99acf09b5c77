// Memory of a process and every process it started (WebKit's web and network
// processes), read from /proc.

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
export function tree_pss(root) {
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
