// Whether this machine lets the app sandbox its pages: the app's own check,
// bubblewrap making every namespace it uses. Where it cannot (a chroot, a
// container without user namespaces), the app rightly runs its pages
// unsandboxed and says so in one line on standard error.

import { execFileSync } from 'node:child_process';

export const NO_SANDBOX = /^tovaru: web pages run without a sandbox .*\n/gm;

let works;

export function bubblewrap_works() {
    if (works === undefined) {
        try {
            execFileSync('/usr/bin/bwrap',
                ['--ro-bind', '/', '/', '--proc', '/proc', '--dev', '/dev', '--unshare-all', 'true'],
                { stdio: 'ignore' });
            works = true;
        } catch {
            works = false;
        }
    }
    return works;
}
