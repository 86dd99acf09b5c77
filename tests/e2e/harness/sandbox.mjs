// Whether this machine lets the app sandbox its pages: the app's own check,
// bubblewrap making every namespace it uses and installing a system-call
// filter. Where it cannot (a chroot, a
// container without user namespaces), the app rightly runs its pages
// unsandboxed and says so in one line on standard error.

import { execFileSync } from 'node:child_process';

export const NO_SANDBOX = /^tovaru: web pages run without a sandbox .*\n/gm;

let works;

export function bubblewrap_works() {
    if (works === undefined) {
        try {
            // A filter that allows every call, read from standard input.
            const allow_everything = Buffer.from([0x06, 0, 0, 0, 0, 0, 0xff, 0x7f]);
            execFileSync('/usr/bin/bwrap',
                ['--ro-bind', '/', '/', '--proc', '/proc', '--dev', '/dev', '--unshare-all', '--seccomp', '0', 'true'],
                { input: allow_everything, stdio: ['pipe', 'ignore', 'ignore'] });
            works = true;
        } catch {
            works = false;
        }
    }
    return works;
}
