// Client of the fake service's control API.

import { wait_for } from './wait.mjs';

const base = process.env.TOVARU_E2E_CONTROL ?? 'http://127.0.0.1:8099';

async function call(method, path, body) {
    const response = await fetch(base + path, {
        method,
        headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
    });
    const value = await response.json();
    if (!response.ok) throw new Error(`control ${method} ${path}: ${JSON.stringify(value)}`);
    return value;
}

function matches(entry, filter) {
    return Object.entries(filter).every(([key, expected]) =>
        typeof expected === 'function' ? expected(entry[key], entry) : entry[key] === expected);
}

export const service = {
    reset: () => call('POST', '/reset', {}),
    status: () => call('GET', '/status'),
    // The sequence number of the latest log entry; pass it as `since` to see
    // only what happens afterwards.
    mark: async () => (await call('GET', '/status')).seq,

    // filter: an object of fields that must be equal, or functions that must
    // hold, e.g. { page: 'app', event: 'load', top: true }.
    reports: async (filter = {}, since = 0) =>
        (await call('GET', `/reports?since=${since}`)).filter((r) => matches(r, filter)),
    requests: async (filter = {}, since = 0) =>
        (await call('GET', `/requests?since=${since}`)).filter((r) => matches(r, filter)),

    async wait_report(filter, { since = 0, timeout = 30000 } = {}) {
        return wait_for(async () => (await this.reports(filter, since))[0],
            { timeout, what: `a page report ${JSON.stringify(filter)}` });
    },
    async wait_request(filter, { since = 0, timeout = 30000 } = {}) {
        return wait_for(async () => (await this.requests(filter, since))[0],
            { timeout, what: `a request ${JSON.stringify(filter)}` });
    },

    set_notices: (org, body, status = 200) => call('POST', '/notices', { org, body, status }),
    configure: (changes) => call('POST', '/config', changes),
    // Queues an action for the top-level "/app" page (see probe.js).
    action: (action) => call('POST', '/action', action),
    // mode "refuse": nothing listens; "reset": each connection is logged as a
    // request for the path "(reset)" and reset.
    site_down: (mode = 'refuse') => call('POST', '/site', { up: false, mode }),
    site_up: () => call('POST', '/site', { up: true }),
    // on: every new connection to tovaru.test gets a certificate that no
    // trusted authority signed, as on a network that intercepts TLS;
    // connections made before are dropped. off: the right one again.
    intercept: (on) => call('POST', '/intercept', { on }),
};
