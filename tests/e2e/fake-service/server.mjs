// The fake Tovaru service for end-to-end tests. One https server answers for
// tovaru.test, the Figma hosts and other.test (a certificate each, chosen by
// SNI); a plain-http control API on loopback lets tests read what happened and
// decide what the service answers.
//
// Usage: node server.mjs --pki <dir from make_certs.sh>
//            [--https-port 443] [--control-port 8099]

import fs from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import crypto from 'node:crypto';
import net from 'node:net';
import path from 'node:path';
import tls from 'node:tls';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import { ServiceState } from './state.mjs';
import { route_site } from './site.mjs';
import { route_control } from './control.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const { values: options } = parseArgs({
    options: {
        pki: { type: 'string' },
        'https-port': { type: 'string', default: '443' },
        'control-port': { type: 'string', default: '8099' },
        host: { type: 'string', default: '127.0.0.1' },
    },
});
if (!options.pki) {
    console.error('usage: server.mjs --pki <dir> [--https-port N] [--control-port N]');
    process.exit(2);
}

// No session tickets: a resumed session shows no certificate, so a client
// that connected before the interception began would pass it by.
const NO_TICKETS = crypto.constants.SSL_OP_NO_TICKET;

function context_for(name) {
    return tls.createSecureContext({
        cert: fs.readFileSync(path.join(options.pki, `${name}.pem`)),
        key: fs.readFileSync(path.join(options.pki, `${name}.key`)),
        secureOptions: NO_TICKETS,
    });
}
const contexts = {
    'tovaru.test': context_for('tovaru'),
    'embed.figma.com': context_for('figma'),
    'www.figma.com': context_for('figma'),
    'other.test': context_for('other'),
};
// What an intercepting network presents for the service: its own
// authority's certificate, which the system does not trust.
const intercepting = context_for('intercept');

const state = new ServiceState();
const probe_script = fs.readFileSync(path.join(here, 'probe.js'));

const tls_options = {
    SNICallback: (servername, done) => done(null,
        site.intercepted && servername === 'tovaru.test' ? intercepting : contexts[servername] ?? contexts['tovaru.test']),
    secureOptions: NO_TICKETS,
    cert: fs.readFileSync(path.join(options.pki, 'tovaru.pem')),
    key: fs.readFileSync(path.join(options.pki, 'tovaru.key')),
};
const https_port = Number(options['https-port']);

// The site can be taken down and brought back by the control API, to show the
// app's offline behaviour; the control API itself stays up. Down, nothing
// listens ("refuse"), or a listener logs each connection and resets it
// ("reset"), so that a test can see when the app tried.
const site = {
    server: null,
    breaker: null,
    intercepted: false,
    async up() {
        await this.close_breaker();
        if (this.server) return;
        const server = https.createServer(tls_options, (req, res) =>
            route_site(state, probe_script, req, res));
        server.keepAliveTimeout = 1000;
        this.server = server;
        await new Promise((resolve, reject) => {
            server.once('error', reject);
            server.listen(https_port, options.host, resolve);
        });
    },
    async down(mode = 'refuse') {
        const server = this.server;
        this.server = null;
        if (server) {
            await new Promise((resolve) => {
                server.close(() => resolve());
                server.closeAllConnections();
            });
        }
        if (mode === 'reset' && !this.breaker) {
            const breaker = net.createServer((socket) => {
                state.add_request({ host: null, method: null, path: '(reset)', search: '' });
                socket.resetAndDestroy();
            });
            this.breaker = breaker;
            await new Promise((resolve, reject) => {
                breaker.once('error', reject);
                breaker.listen(https_port, options.host, resolve);
            });
        }
    },
    close_breaker() {
        const breaker = this.breaker;
        this.breaker = null;
        return breaker ? new Promise((resolve) => breaker.close(() => resolve())) : Promise.resolve();
    },
    is_up() {
        return this.server !== null;
    },
    // From now on every new connection to tovaru.test gets the intercepting
    // certificate (or the right one again); connections made before are
    // dropped, so the next request makes a fresh handshake.
    intercept(on) {
        this.intercepted = on;
        this.server?.closeAllConnections();
    },
};

const control = http.createServer((req, res) => route_control(state, site, req, res));

await site.up();
await new Promise((resolve) => control.listen(Number(options['control-port']), '127.0.0.1', resolve));
console.log(`fake service: https on ${options.host}:${https_port}, control on 127.0.0.1:${options['control-port']}`);

for (const signal of ['SIGTERM', 'SIGINT']) {
    process.on(signal, () => process.exit(0));
}
