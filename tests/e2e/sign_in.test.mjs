// Signing in through the system browser: the window hands the browser the
// service's "/desktop-login" page with a challenge and a loopback port; the
// test then plays the browser coming back to that port with a code.

import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import { test } from 'node:test';

import {
    app, blur_all, ensure_app_page, s256, service, sleep, use_app, wait_for, windows_of, xdotool,
} from './harness/lib.mjs';
import { loopback_listening_ports } from './harness/sockets.mjs';

use_app({ name: 'sign-in' });

const fresh_code = () => crypto.randomBytes(24).toString('base64url');  // 32 characters

// The app takes clicks closer together than a quarter second for one gesture, and a
// repeat of what it just handed over within two seconds for the same one, and
// hands a gesture's repeated sign-in start over once.
let last_click = 0;
async function after_a_quiet_moment() {
    const wait = last_click + 2200 - Date.now();
    if (wait > 0) await sleep(wait);
}

// Clicks a sign-in link and returns what the browser was handed.
async function start_sign_in(link = 'link-signin') {
    await ensure_app_page();
    const logged = app.browser_log().length;
    await after_a_quiet_moment();
    await app.click(link);
    last_click = Date.now();
    const { url } = await app.wait_browser_url((u) => u.startsWith('https://tovaru.test/desktop-login?'),
        { after: logged });
    const parsed = new URL(url);
    return { url, parsed, ch: parsed.searchParams.get('ch'), port: Number(parsed.searchParams.get('port')) };
}

async function callback(port, target) {
    const response = await fetch(`http://127.0.0.1:${port}${target}`);
    return { status: response.status, headers: response.headers, body: await response.text() };
}

async function wait_finish(code, since) {
    try {
        return await service.wait_report({ page: 'finish', event: 'finish', top: true, data: (d) => d.c === code },
            { since });
    } catch (error) {
        const seen = (await service.reports({}, since)).map((r) => `${r.event} ${r.href}`);
        throw new Error(`${error.message}; pages seen meanwhile: ${JSON.stringify(seen)}`);
    }
}

test('sign-in hands the browser "/desktop-login" with a challenge and a port, and the window stays', async () => {
    const since = await service.mark();
    const attempt = await start_sign_in();
    assert.match(attempt.url, /^https:\/\/tovaru\.test\/desktop-login\?ch=[A-Za-z0-9_-]{43}&port=[1-9][0-9]*$/);
    assert.ok(attempt.port > 0 && attempt.port < 65536);

    // The browser opens the service's sign-in page, which sees both values.
    const mark = await service.mark();
    assert.equal((await fetch(attempt.url)).status, 200);
    const login = await service.wait_request({ path: '/desktop-login' }, { since: mark });
    const seen = new URLSearchParams(login.search);
    assert.deepEqual([...seen.keys()], ['ch', 'port']);
    assert.equal(seen.get('ch'), attempt.ch);
    assert.equal(Number(seen.get('port')), attempt.port);
    await sleep(500);
    assert.equal((await service.requests({ path: '/api/auth/quendo/start' }, since)).length, 0,
        'the sign-in start never loads in the window');
    assert.equal((await service.reports({ event: 'load', top: true }, since)).length, 0,
        'the window stayed on its page');
});

test('the browser\'s callback completes the sign-in in the window, which comes to the front', async () => {
    const attempt = await start_sign_in();
    await blur_all();
    // The user had put the window away meanwhile.
    await xdotool('windowunmap', '--sync', app.window);
    const since = await service.mark();
    const code = fresh_code();
    const answer = await callback(attempt.port, `/cb?code=${code}`);
    assert.equal(answer.status, 200);
    assert.equal(answer.headers.get('content-type'), 'text/html; charset=utf-8');
    assert.equal(answer.headers.get('content-length'), '766');
    assert.ok(answer.body.includes('ログインできました'));
    assert.ok(answer.body.includes('Signed in. Please return to the Tovaru app. You can close this tab.'));

    const finish = await wait_finish(code, since);
    assert.equal(finish.href, `https://tovaru.test/desktop-finish#c=${code}&v=${finish.data.v}`);
    assert.match(finish.data.v, /^[A-Za-z0-9_-]{43}$/);
    assert.equal(s256(finish.data.v), attempt.ch, 'the verifier matches the challenge the browser saw');
    await wait_for(async () => (await windows_of(app.pid)).includes(app.window) && app.is_focused(),
        { timeout: 5000, what: 'the window to be shown and focused' });

    // The receiver served its one sign-in and is gone.
    await wait_for(async () => {
        try {
            await callback(attempt.port, `/cb?code=${fresh_code()}`);
            return false;
        } catch (error) {
            return error.cause?.code === 'ECONNREFUSED';
        }
    }, { timeout: 3000, what: 'the second callback to be refused' });
});

test('a wrong request gets 404 and the receiver keeps waiting for the right one', async () => {
    const attempt = await start_sign_in();
    const since = await service.mark();
    for (const target of ['/cb?code=tooShort', '/favicon.ico', '/cb', `/CB?code=${fresh_code()}`,
        `/cb?code=${'a'.repeat(101)}`, '/cb?code=has.a.full.stop.in.it.xx']) {
        const answer = await callback(attempt.port, target);
        assert.equal(answer.status, 404, target);
        assert.equal(answer.body, '');
    }
    const code = fresh_code();
    assert.equal((await callback(attempt.port, `/cb?code=${code}`)).status, 200);
    const finish = await wait_finish(code, since);
    assert.equal(s256(finish.data.v), attempt.ch);
});

// An impatient user: two clicks on sign-in 3 s apart, two tabs that look
// the same, and the login finished in one of them. Either signs in, with
// its own verifier; the other attempt then ends.
for (const finished_in of ['first', 'second']) {
    test(`two sign-in clicks 3 s apart, finished in the ${finished_in} tab: signed in`, async () => {
        const first = await start_sign_in();
        await sleep(Math.max(0, last_click + 3000 - Date.now()));
        const second = await start_sign_in();
        assert.notEqual(first.port, second.port);
        assert.notEqual(first.ch, second.ch);
        assert.deepEqual(loopback_listening_ports(app.pid), [first.port, second.port].sort((a, b) => a - b),
            'both tabs have a receiver waiting');

        const [done, other] = finished_in === 'first' ? [first, second] : [second, first];
        const since = await service.mark();
        const code = fresh_code();
        const answer = await callback(done.port, `/cb?code=${code}`);
        assert.equal(answer.status, 200);
        assert.ok(answer.body.includes('Signed in. Please return to the Tovaru app.'));
        const finish = await wait_finish(code, since);
        assert.equal(s256(finish.data.v), done.ch, 'signed in with that tab\'s own verifier');
        await wait_for(() => loopback_listening_ports(app.pid).length === 0,
            { timeout: 5000, what: `the other attempt to end (${loopback_listening_ports(app.pid)})` });
        await assert.rejects(callback(other.port, `/cb?code=${fresh_code()}`),
            (error) => error.cause?.code === 'ECONNREFUSED');
    });
}

// Many clicks: the oldest attempts are retired, and a tab that comes back
// to one of them is told where to go on instead of finding nobody there.
test('an attempt pushed out by newer ones answers its tab with where to go on', async () => {
    const attempts = [];
    for (let i = 0; i < 4; ++i) attempts.push(await start_sign_in());
    const since = await service.mark();
    const answer = await callback(attempts[0].port, `/cb?code=${fresh_code()}`);
    assert.equal(answer.status, 200);
    assert.ok(answer.body.includes('This sign-in was replaced by one started later.'), answer.body);
    await sleep(1000);
    assert.equal((await service.reports({ page: 'finish' }, since)).length, 0, 'the window was not touched');
    // The latest one still signs in, and the others end.
    const code = fresh_code();
    assert.equal((await callback(attempts[3].port, `/cb?code=${code}`)).status, 200);
    await wait_finish(code, since);
    await wait_for(() => loopback_listening_ports(app.pid).length === 0,
        { timeout: 5000, what: 'every other attempt to end' });
});

// One click on a control whose handler adds twenty frames, each pointing at
// the sign-in start: one browser page, one receiver.
test('one click that adds twenty sign-in frames hands the browser one sign-in', async () => {
    await ensure_app_page();
    const since = await service.mark();
    await service.action({ type: 'eval', tag: 'burst', script: `
        var burst = document.createElement('a');
        burst.id = 'burst-signin';
        burst.href = '#';
        burst.textContent = 'Sign in (twenty frames)';
        burst.addEventListener('click', function (event) {
            event.preventDefault();
            for (var i = 0; i < 20; ++i) {
                var frame = document.createElement('iframe');
                frame.src = '/api/auth/quendo/start';
                document.getElementById('frames').appendChild(frame);
            }
        });
        document.querySelector('nav').appendChild(burst);
        1` });
    await service.wait_report({ event: 'eval', data: (d) => d.tag === 'burst' }, { since });
    const logged = app.browser_log().length;
    await after_a_quiet_moment();
    await app.click('burst-signin');
    last_click = Date.now();
    const { url } = await app.wait_browser_url((u) => u.startsWith('https://tovaru.test/desktop-login?'),
        { after: logged });
    const port = Number(new URL(url).searchParams.get('port'));
    // Time for the other nineteen to arrive, had they been let through.
    await sleep(2000);
    const handed = app.browser_log().slice(logged).map((entry) => entry.url);
    assert.deepEqual(handed, [url], 'one hand-off for one click');
    assert.deepEqual(loopback_listening_ports(app.pid), [port], 'one receiver listening');

    // It is the live one, and completes.
    const mark = await service.mark();
    const code = fresh_code();
    assert.equal((await callback(port, `/cb?code=${code}`)).status, 200);
    await wait_finish(code, mark);
});

test('the Microsoft sign-in passes provider=microsoft on', async () => {
    const attempt = await start_sign_in('link-signin-ms');
    assert.match(attempt.url, /^https:\/\/tovaru\.test\/desktop-login\?ch=[A-Za-z0-9_-]{43}&port=\d+&provider=microsoft$/);
    // Complete it so that no receiver is left waiting.
    const since = await service.mark();
    const code = fresh_code();
    assert.equal((await callback(attempt.port, `/cb?code=${code}`)).status, 200);
    await wait_finish(code, since);
});
