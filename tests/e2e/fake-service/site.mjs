// What the fake service answers on its https hosts.

import { downloads, file_bytes } from './files.mjs';
import {
    app_page, figma_page, finish_page, frame_page, landing_page, login_page, not_found_page, other_page,
} from './pages.mjs';

// A valid 1×1 icon: the start page only needs an answer, but a real one keeps
// the probe honest.
const FAVICON = (() => {
    const header = Buffer.from([0, 0, 1, 0, 1, 0]);
    const entry = Buffer.alloc(16);
    entry.writeUInt8(1, 0);            // width
    entry.writeUInt8(1, 1);            // height
    entry.writeUInt16LE(1, 4);         // planes
    entry.writeUInt16LE(32, 6);        // bits per pixel
    entry.writeUInt32LE(48, 8);        // image size
    entry.writeUInt32LE(22, 12);       // image offset
    const bitmap = Buffer.alloc(48);
    bitmap.writeUInt32LE(40, 0);       // header size
    bitmap.writeInt32LE(1, 4);         // width
    bitmap.writeInt32LE(2, 8);         // height of colour + mask
    bitmap.writeUInt16LE(1, 12);
    bitmap.writeUInt16LE(32, 14);
    Buffer.from([0xd6, 0x47, 0x23, 0xff]).copy(bitmap, 40);
    return Buffer.concat([header, entry, bitmap]);
})();

function send(res, status, type, body, headers = {}) {
    res.writeHead(status, { 'Content-Type': type, 'Cache-Control': 'no-store', ...headers });
    res.end(body);
}

// Sends the first half of a download and holds the rest until a second
// request for the same file has had its first half too (or 15 s pass), so
// that both downloads are surely running at once. The engine names a
// download once its first bytes arrive.
const held = [];
function hold_until_pair(res, file, bytes, headers) {
    const half = bytes.length >> 1;
    res.writeHead(200, { 'Content-Type': file.type, 'Cache-Control': 'no-store', ...headers });
    res.write(bytes.subarray(0, half));
    const finish = () => { if (!res.writableEnded) res.end(bytes.subarray(half)); };
    held.push(finish);
    if (held.length >= 2) {
        const pair = held.splice(0);
        setTimeout(() => pair.forEach((f) => f()), 1000);
    } else {
        setTimeout(() => {
            const waiting = held.indexOf(finish);
            if (waiting >= 0) held.splice(waiting, 1);
            finish();
        }, 15000);
    }
}

// Sends a download piece by piece, with its length announced; `cut_after`
// bytes in, the connection is dropped instead of finishing.
function send_paced(res, file, bytes, headers) {
    const { piece, every_ms, cut_after } = file.paced;
    res.writeHead(200, {
        'Content-Type': file.type, 'Content-Length': bytes.length, 'Cache-Control': 'no-store', ...headers,
    });
    let sent = 0;
    const timer = setInterval(() => {
        if (res.destroyed) return clearInterval(timer);
        if (cut_after !== undefined && sent >= cut_after) {
            clearInterval(timer);
            res.socket?.destroy();
            return;
        }
        const next = bytes.subarray(sent, sent + piece);
        sent += next.length;
        if (sent >= bytes.length) {
            clearInterval(timer);
            res.end(next);
        } else {
            res.write(next);
        }
    }, every_ms);
    res.on('close', () => clearInterval(timer));
}

function send_html(res, html) {
    send(res, 200, 'text/html; charset=utf-8', html);
}

function read_body(req) {
    return new Promise((resolve) => {
        const chunks = [];
        req.on('data', (c) => chunks.push(c));
        req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
        req.on('error', () => resolve(''));
    });
}

async function route_e2e(state, probe_script, host, url, req, res) {
    if (url.pathname === '/__e2e/probe.js') {
        send(res, 200, 'text/javascript; charset=utf-8', probe_script);
    } else if (url.pathname === '/__e2e/report' && req.method === 'POST') {
        let report;
        try {
            report = JSON.parse(await read_body(req));
        } catch {
            report = { event: 'unreadable' };
        }
        state.add_report(host, report);
        send(res, 204, 'text/plain', '');
    } else if (url.pathname === '/__e2e/next-action') {
        send(res, 200, 'application/json', JSON.stringify(state.take_action()));
    } else {
        send(res, 404, 'text/plain', 'not found');
    }
}

function route_tovaru(state, url, res) {
    const p = url.pathname;
    const notices = p.match(/^\/api\/o\/([^/]+)\/notices$/);
    if (p === '/favicon.ico') {
        // A delay keeps the start page on its "connecting" text for a while.
        setTimeout(() => send(res, state.config.favicon_status ?? 200, 'image/x-icon', FAVICON),
            state.config.favicon_delay_ms ?? 0);
    } else if (p === '/api/redirect-outside') {
        res.writeHead(302, { Location: 'https://other.test/redirected', 'Cache-Control': 'no-store' });
        res.end();
    } else if (p === '/api/redirect-sign-in') {
        // The service's own redirect into the sign-in start: it needs no click,
        // so it also works on a display where the tests have no pointer.
        res.writeHead(302, { Location: '/api/auth/quendo/start', 'Cache-Control': 'no-store' });
        res.end();
    } else if (p === '/app' && state.config.app_redirect) {
        // As a service may answer a signed-out user.
        res.writeHead(302, { Location: state.config.app_redirect, 'Cache-Control': 'no-store' });
        res.end();
    } else if (p === '/app' || (p === '/app.html' && !url.searchParams.has('frame'))) {
        send_html(res, app_page(state.config));
    } else if (p === '/app.html') {
        send_html(res, frame_page('same-frame'));
    } else if (['/', '/en', '/en/', '/index.html'].includes(p)) {
        send_html(res, landing_page(p));
    } else if (notices) {
        const answer = state.notices_answer(decodeURIComponent(notices[1]));
        const body = typeof answer.body === 'string' ? answer.body : JSON.stringify(answer.body);
        send(res, answer.status, 'application/json', body);
    } else if (p === '/desktop-login') {
        send_html(res, login_page());
    } else if (p === '/desktop-finish' || p === '/desktop-finish.html') {
        send_html(res, finish_page());
    } else if (p.startsWith('/api/files/any/')) {
        // Any number of small attachments, each named by its path, answered
        // after "delay" milliseconds when asked.
        const name = p.slice('/api/files/any/'.length).replace(/[^A-Za-z0-9._-]/g, '_') || 'file.bin';
        const reply = () => send(res, 200, 'application/octet-stream', Buffer.from(`file ${name}\n`),
            { 'Content-Disposition': `attachment; filename="${name}"` });
        const delay = Number(url.searchParams.get('delay') ?? 0);
        if (delay > 0) setTimeout(reply, delay); else reply();
    } else if (p.startsWith('/api/files/')) {
        const name = p.slice('/api/files/'.length);
        const file = downloads[name];
        if (!file) return send(res, 404, 'text/plain', 'no such file');
        const headers = file.disposition ? { 'Content-Disposition': file.disposition } : {};
        if (file.hold_until_pair) {
            hold_until_pair(res, file, file_bytes(name), headers);
            return;
        }
        if (file.paced) {
            send_paced(res, file, file_bytes(name, file.size), headers);
            return;
        }
        send(res, 200, file.type, file_bytes(name, file.size), headers);
    } else if (p === '/api/auth/quendo/start') {
        // The app must never load this page in its window; if it does, the
        // page report shows it.
        send_html(res, landing_page(p));
    } else {
        // Probed like every page, so a test sees it and can leave it again.
        send(res, 404, 'text/html; charset=utf-8', not_found_page(p));
    }
}

export async function route_site(state, probe_script, req, res) {
    const host = (req.headers.host ?? '').replace(/:443$/, '');
    const url = new URL(req.url, `https://${host || 'tovaru.test'}`);
    if (!url.pathname.startsWith('/__e2e/')) {
        state.add_request({
            host, method: req.method, path: url.pathname, search: url.search,
            origin: req.headers.origin ?? null, user_agent: req.headers['user-agent'] ?? null,
            // Tells which requests shared one connection.
            client_port: req.socket.remotePort,
        });
    }
    try {
        if (url.pathname.startsWith('/__e2e/')) {
            await route_e2e(state, probe_script, host, url, req, res);
        } else if (host === 'tovaru.test') {
            route_tovaru(state, url, res);
        } else if (host === 'embed.figma.com' || host === 'www.figma.com') {
            send_html(res, figma_page());
        } else if (host === 'other.test') {
            send_html(res, other_page(url.pathname));
        } else {
            send(res, 421, 'text/plain', 'unknown host');
        }
    } catch (error) {
        if (!res.headersSent) send(res, 500, 'text/plain', String(error));
    }
}
