// What end-to-end tests import: the app, the fake service, the desktop.

import crypto from 'node:crypto';

import { wait_app_page } from './fixture.mjs';
import { service } from './service.mjs';

export { App, make_home, start_app } from './app.mjs';
export {
    accessible_text, accessible_tree, find_accessible, press_accessible, wait_accessible,
} from './accessibility.mjs';
export {
    activation_token, badge_updates, blur_all, clipboard_text, on_wayland, sway_windows, swaymsg, bus_events, bus_mark, click_at, focus_window, focused_window,
    screenshot, wait_bus_event, window_geometry, windows_of, xdotool,
} from './desktop.mjs';
export { app, page_eval, set_app, use_app, wait_app_page } from './fixture.mjs';
export { service } from './service.mjs';
export { sleep, wait_for } from './wait.mjs';

// base64url(SHA-256(text)) without padding: the S256 challenge of a verifier.
export function s256(text) {
    return crypto.createHash('sha256').update(text, 'ascii').digest('base64url');
}

// Brings the window back to "/app" unless the service's "/app" is the page
// it shows now.
export async function ensure_app_page() {
    const loads = await service.reports({ event: 'load', top: true });
    const current = loads[loads.length - 1];
    if (current?.page === 'app') return current;
    const since = await service.mark();
    await service.action({ type: 'navigate', href: 'https://tovaru.test/app' });
    return wait_app_page({ since });
}
