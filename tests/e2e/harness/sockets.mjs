// The TCP ports a process listens on at 127.0.0.1, as /proc shows them: its
// socket descriptors matched against the listening sockets of its network
// namespace (which also holds the fake service's own).

import fs from 'node:fs';

const LISTEN = '0A';
const LOOPBACK = '0100007F';  // 127.0.0.1, as the kernel prints it on little-endian machines

function socket_inodes(pid) {
    const inodes = new Set();
    for (const fd of fs.readdirSync(`/proc/${pid}/fd`)) {
        try {
            const match = /^socket:\[(\d+)\]$/.exec(fs.readlinkSync(`/proc/${pid}/fd/${fd}`));
            if (match) inodes.add(match[1]);
        } catch { /* closed meanwhile */ }
    }
    return inodes;
}

export function loopback_listening_ports(pid) {
    const inodes = socket_inodes(pid);
    const ports = [];
    for (const line of fs.readFileSync(`/proc/${pid}/net/tcp`, 'utf8').split('\n').slice(1)) {
        const fields = line.trim().split(/\s+/);
        if (fields.length < 10) continue;
        const [address, port] = fields[1].split(':');
        if (address === LOOPBACK && fields[3] === LISTEN && inodes.has(fields[9])) ports.push(parseInt(port, 16));
    }
    return ports.sort((a, b) => a - b);
}
