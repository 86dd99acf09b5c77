// Every permission the engine asks the app about gets its answer at once,
// however the page came to be shown: first load, the reload keys, a reload
// by the page itself, a navigation. Requests that need the user's gesture are
// made from a real click.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
    app, ensure_app_page, focus_window, page_eval as eval_in_page, service, use_app, wait_app_page, xdotool,
} from './harness/lib.mjs';

use_app({ name: 'permissions' });

// Each request is bounded in the page (ASK below), and a script that makes
// them all may take the sum of their bounds: longer than a page script's
// usual wait.
const page_eval = (script) => eval_in_page(script, { timeout: 60000 });

// Each request in the page, bounded: an unanswered one shows as "no answer".
const ASK = `
window.__ask = function (requests) {
    var bounded = function (promise) {
        var t0 = performance.now();
        return Promise.race([
            promise.then(function (v) { return String(v); }, function (e) { return e && e.name ? e.name : String(e); }),
            new Promise(function (resolve) { setTimeout(function () { resolve('no answer'); }, 8000); })
        ]).then(function (answer) { return { answer: answer, ms: Math.round(performance.now() - t0) }; });
    };
    var names = Object.keys(requests);
    return Promise.all(names.map(function (name) { return bounded(Promise.resolve().then(requests[name])); })).then(function (answers) {
        var out = {};
        names.forEach(function (name, i) { out[name] = answers[i]; });
        return out;
    });
};
window.__without_gesture = {
    location: function () { return new Promise(function (resolve, reject) {
        navigator.geolocation.getCurrentPosition(function () { resolve('granted'); },
                                                 function (e) { resolve(e.code === 1 ? 'denied' : 'error ' + e.code); });
    }); },
    notifications: function () { return Notification.requestPermission(); },
    camera: function () { return navigator.mediaDevices.getUserMedia({ video: true }).then(function () { return 'granted'; }); },
    microphone: function () { return navigator.mediaDevices.getUserMedia({ audio: true }).then(function () { return 'granted'; }); },
    devices: function () { return navigator.mediaDevices.enumerateDevices().then(function (d) { return d.length + ' devices'; }); },
    location_query: function () { return navigator.permissions.query({ name: 'geolocation' }).then(function (s) { return s.state; }); }
};
window.__with_gesture = {
    screen: function () { return navigator.mediaDevices.getDisplayMedia({ video: true }).then(function () { return 'granted'; }); },
    clipboard: function () { return navigator.clipboard.readText().then(function () { return 'read'; }); },
    pointer_lock: function () { return new Promise(function (resolve) {
        document.addEventListener('pointerlockerror', function () { resolve('refused'); }, { once: true });
        document.addEventListener('pointerlockchange', function () {
            var locked = !!document.pointerLockElement;
            if (locked) document.exitPointerLock();
            resolve(locked ? 'granted' : 'released');
        }, { once: true });
        var request = document.body.requestPointerLock();
        if (request && request.catch) request.catch(function (e) { resolve(e.name); });
    }); },
    storage_access: function () { return document.requestStorageAccess().then(function () { return 'granted'; }); }
};
var button = document.getElementById('ask') || document.createElement('button');
button.id = 'ask';
button.textContent = 'ask';
button.onclick = function () { window.__gesture_answers = window.__ask(window.__with_gesture); };
document.body.prepend(button);
true`;

async function ask_everything(how) {
    await page_eval(ASK);
    const answers = await page_eval('window.__ask(window.__without_gesture)');
    await app.click('ask');
    Object.assign(answers, await page_eval('window.__gesture_answers'));
    for (const [kind, { answer, ms }] of Object.entries(answers)) {
        assert.notEqual(answer, 'no answer', `${how}: ${kind} got no answer`);
        assert.ok(ms < 5000, `${how}: ${kind} answered in ${ms} ms`);
    }
    // Nothing is granted to the service's page but a paste the user makes.
    assert.equal(answers.location.answer, 'denied', how);
    assert.equal(answers.notifications.answer, 'denied', how);
    assert.equal(answers.location_query.answer, 'denied', how);
    for (const kind of ['camera', 'microphone', 'screen', 'pointer_lock']) {
        assert.notEqual(answers[kind].answer, 'granted', `${how}: ${kind}`);
    }
    return answers;
}

async function after_key(key) {
    const since = await service.mark();
    await focus_window(app.window);
    await xdotool('key', '--clearmodifiers', key);
    await wait_app_page({ since });
}

async function after_action(action) {
    const since = await service.mark();
    await service.action(action);
    await wait_app_page({ since });
}

test('every permission request is answered at once, after reloads and navigations too', async () => {
    await ensure_app_page();
    await ask_everything('first load');
    for (const key of ['F5', 'ctrl+r', 'shift+F5']) {
        await after_key(key);
        await ask_everything(key);
        // A second round in the same page, as a page asking again would.
        await ask_everything(`${key}, asked again`);
    }
    await after_action({ type: 'reload' });
    await ask_everything('location.reload()');
    await after_action({ type: 'navigate', href: 'https://tovaru.test/app' });
    await ask_everything('a navigation');
});

// Each kind asked on its own as the first request of a page a reload key
// brought back: asked together, a request left waiting could be carried
// along by the others and hide.
test('each permission kind alone is answered at once as the first request after a reload key', async () => {
    await ensure_app_page();
    const without_gesture = ['location', 'notifications', 'camera', 'microphone', 'devices', 'location_query'];
    const with_gesture = ['screen', 'clipboard', 'pointer_lock', 'storage_access'];
    const late = [];
    for (const key of ['F5', 'ctrl+r', 'shift+F5']) {
        for (const kind of [...without_gesture, ...with_gesture]) {
            await after_key(key);
            await page_eval(ASK);
            let answers;
            if (with_gesture.includes(kind)) {
                await page_eval(`window.__gesture_answers = null;
                    document.getElementById('ask').onclick = function () {
                        window.__gesture_answers = window.__ask({ ${kind}: window.__with_gesture.${kind} });
                    };
                    true`);
                await app.click('ask');
                answers = await page_eval('window.__gesture_answers');
            } else {
                answers = await page_eval(`window.__ask({ ${kind}: window.__without_gesture.${kind} })`);
            }
            const { answer, ms } = answers[kind];
            if (answer === 'no answer' || ms >= 5000) {
                // What the page knew of itself then, for finding out why.
                const state = await page_eval('document.visibilityState + ", focus " + document.hasFocus()');
                late.push(`${key}: ${kind} ${answer} after ${ms} ms (${state})`);
            }
        }
    }
    assert.deepEqual(late, []);
});
