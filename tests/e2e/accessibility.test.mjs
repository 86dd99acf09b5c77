// The window as assistive technology reads it, over the accessibility bus
// (AT-SPI): what a screen reader finds in it and can press.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { accessible_tree, app, find_accessible, focus_window, use_app, xdotool } from './harness/lib.mjs';
import { out_dir } from './harness/desktop.mjs';

use_app({ name: 'accessibility', accessible: true });

test('the window is on the accessibility bus: a frame named after the app, the page a document inside it', async () => {
    const tree = await accessible_tree(app.pid);
    fs.mkdirSync(out_dir, { recursive: true });
    fs.writeFileSync(path.join(out_dir, 'accessible-tree.json'), JSON.stringify(tree, null, 1));
    const [frame] = find_accessible(tree, { role: 'frame' });
    assert.ok(frame, 'a frame');
    assert.equal(frame.name, 'Tovaru');
    assert.ok(find_accessible(frame, { role: /^document/ }).length > 0, 'the page inside the frame');
});

test('every control of the window\'s own has a name a screen reader can say', async () => {
    // The find bar is made the first time it is opened.
    await focus_window(app.window);
    await xdotool('key', 'ctrl+f');
    let controls = [];
    for (let tries = 0; tries < 50 && controls.length < 4; ++tries) {
        const [frame] = find_accessible(await accessible_tree(app.pid), { role: 'frame' });
        // The page's own tree is the page's business; the window's are these.
        controls = find_accessible(frame, { role: /^(push button|toggle button|text|entry)$/ });
        if (controls.length < 4) await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.ok(controls.length >= 4, `the find bar's controls (${controls.length})`);
    for (const control of controls) assert.notEqual(control.name, '', `a ${control.role} at ${control.path} has no name`);
    const names = controls.map((c) => c.name);
    for (const name of ['Find in page', 'Previous match', 'Next match', 'Close find bar']) {
        assert.ok(names.includes(name), `"${name}" in ${JSON.stringify(names)}`);
    }
});
