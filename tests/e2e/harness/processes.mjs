// The app's process tree as /proc shows it.

import fs from 'node:fs';

function children_by_parent() {
    const children = new Map();
    for (const entry of fs.readdirSync('/proc').filter((e) => /^\d+$/.test(e))) {
        try {
            const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
            const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
            children.set(ppid, [...(children.get(ppid) ?? []), Number(entry)]);
        } catch { /* gone meanwhile */ }
    }
    return children;
}

// The engine's web processes below `pid`, by their executable (bubblewrap's
// processes around a sandboxed one carry its name only in their arguments).
export function web_processes(pid) {
    const children = children_by_parent();
    const found = [];
    const pending = [...(children.get(pid) ?? [])];
    while (pending.length) {
        const next = pending.pop();
        pending.push(...(children.get(next) ?? []));
        try {
            if (fs.readlinkSync(`/proc/${next}/exe`).endsWith('/WebKitWebProcess')) found.push(next);
        } catch { /* gone meanwhile */ }
    }
    return found;
}
