// The control API of the fake service (plain http on loopback). Tests use it
// to read page reports and the request log, to choose what the service
// answers, to queue actions for the application page, and to take the site
// down and up again.

function send_json(res, status, value) {
    res.writeHead(status, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify(value));
}

function read_json(req) {
    return new Promise((resolve, reject) => {
        const chunks = [];
        req.on('data', (c) => chunks.push(c));
        req.on('end', () => {
            const text = Buffer.concat(chunks).toString('utf8');
            try {
                resolve(text ? JSON.parse(text) : {});
            } catch (error) {
                reject(error);
            }
        });
        req.on('error', reject);
    });
}

export async function route_control(state, site, req, res) {
    const url = new URL(req.url, 'http://127.0.0.1');
    const since = Number(url.searchParams.get('since') ?? 0);
    try {
        const key = `${req.method} ${url.pathname}`;
        switch (key) {
            case 'GET /status':
                return send_json(res, 200, { site_up: site.is_up(), seq: state.seq });
            case 'POST /reset':
                state.reset();
                site.intercept(false);
                await site.up();
                return send_json(res, 200, { ok: true });
            case 'GET /reports':
                return send_json(res, 200, state.reports.filter((r) => r.seq > since));
            case 'GET /requests':
                return send_json(res, 200, state.requests.filter((r) => r.seq > since));
            case 'POST /notices': {
                const body = await read_json(req);
                state.set_notices(body.org, body.status ?? 200, body.body ?? { unread: 0 });
                return send_json(res, 200, { ok: true });
            }
            case 'POST /action':
                state.push_action(await read_json(req));
                return send_json(res, 200, { ok: true });
            case 'POST /config':
                state.set_config(await read_json(req));
                return send_json(res, 200, state.config);
            case 'POST /site': {
                const body = await read_json(req);
                await (body.up ? site.up() : site.down(body.mode));
                return send_json(res, 200, { site_up: site.is_up() });
            }
            case 'POST /intercept': {
                const body = await read_json(req);
                site.intercept(Boolean(body.on));
                return send_json(res, 200, { intercepted: site.intercepted });
            }
            default:
                return send_json(res, 404, { error: `no control route ${key}` });
        }
    } catch (error) {
        return send_json(res, 500, { error: String(error) });
    }
}
