// The desktop's light or dark choice reaches the pages: GNOME's setting,
// changed with `gsettings` as its Settings panel does, goes through the real
// settings portal (xdg-desktop-portal with its GTK back end, started by the
// private session bus on the app's first question) to GTK and from there to
// the page's `prefers-color-scheme`, at start and live; GNOME's animations
// switch reaches `prefers-reduced-motion` the same way.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
    app, make_home, page_eval, service, set_app, start_app, use_app, wait_app_page, wait_for,
} from './harness/lib.mjs';

// gsettings with the private world's settings store, the one the portal's
// back end reads (dconf, written by the bus's own dconf service).
function gsettings(...args) {
    const desktop = Object.fromEntries(process.env.TOVARU_E2E_DESKTOP_ENV.split(/\s+/).map((pair) => pair.split('=')));
    return execFileSync('gsettings', args, { env: { ...process.env, ...desktop }, encoding: 'utf8' }).trim();
}

function set_color_scheme(value) {
    gsettings('set', 'org.gnome.desktop.interface', 'color-scheme', value);
}

// The store is shared with the files that run after this one, which expect
// a light desktop.
use_app(null, {
    after_stop() {
        gsettings('reset', 'org.gnome.desktop.interface', 'color-scheme');
        gsettings('reset', 'org.gnome.desktop.interface', 'enable-animations');
    },
});

const DARK = "matchMedia('(prefers-color-scheme: dark)').matches";
const LIGHT = "matchMedia('(prefers-color-scheme: light)').matches";

async function wait_scheme(scheme, what) {
    const query = scheme === 'dark' ? DARK : LIGHT;
    await wait_for(async () => page_eval(query), { timeout: 20000, what: `${scheme}: ${what}` });
}

async function restart(options) {
    await app?.stop();
    const since = await service.mark();
    set_app(await start_app(options));
    await wait_app_page({ since });
}

test('a desktop set to dark before the launch gives a dark page, and it follows every change live', async () => {
    set_color_scheme('prefer-dark');
    await restart({ name: 'dark-at-start' });
    await wait_scheme('dark', 'the desktop prefers dark at launch');
    assert.equal(await page_eval(LIGHT), false);

    // Counts the page's own change events, as a site that restyles on them
    // would see them.
    await page_eval("window.__scheme_changes = 0; matchMedia('(prefers-color-scheme: dark)')" +
        ".addEventListener('change', () => { window.__scheme_changes += 1; }); 1");
    set_color_scheme('prefer-light');
    await wait_scheme('light', 'switched to light');
    set_color_scheme('prefer-dark');
    await wait_scheme('dark', 'back to dark');
    // No preference: GTK's own setting, which is light here.
    set_color_scheme('default');
    await wait_scheme('light', 'no preference');
    assert.equal(await page_eval('window.__scheme_changes'), 3, 'one change event per switch');
});

test('a light desktop keeps the page light, and dark reaches it without a restart', async () => {
    set_color_scheme('prefer-light');
    await restart({ name: 'light-at-start' });
    await wait_scheme('light', 'the desktop prefers light at launch');
    set_color_scheme('prefer-dark');
    await wait_scheme('dark', 'switched to dark');
});

// "No preference" hands the choice back to GTK: a user who asked GTK itself
// for the dark variant (its settings file) keeps it, and gets it back after
// the desktop's own choice is taken away again.
test('with no preference on the desktop, GTK\'s own dark setting stands', async () => {
    set_color_scheme('default');
    const dirs = make_home('gtk-own-dark');
    fs.mkdirSync(path.join(dirs.config, 'gtk-3.0'));
    fs.writeFileSync(path.join(dirs.config, 'gtk-3.0', 'settings.ini'),
        '[Settings]\ngtk-application-prefer-dark-theme=1\n');
    await restart({ dirs });
    await wait_scheme('dark', 'GTK\'s own setting with no preference on the desktop');
    set_color_scheme('prefer-light');
    await wait_scheme('light', 'the desktop prefers light');
    set_color_scheme('default');
    await wait_scheme('dark', 'GTK\'s own setting again');
});

// GNOME publishes its animations switch through the portal; GTK's
// `gtk-enable-animations` is what the engine turns into the pages'
// `prefers-reduced-motion`.
test('animations turned off on the desktop reach the page as reduced motion, live', async () => {
    await restart({ name: 'motion' });
    const REDUCE = "matchMedia('(prefers-reduced-motion: reduce)').matches";
    assert.equal(await page_eval(REDUCE), false);
    gsettings('set', 'org.gnome.desktop.interface', 'enable-animations', 'false');
    await wait_for(async () => page_eval(REDUCE), { timeout: 20000, what: 'reduced motion' });
    gsettings('set', 'org.gnome.desktop.interface', 'enable-animations', 'true');
    await wait_for(async () => !await page_eval(REDUCE), { timeout: 20000, what: 'motion again' });
});
