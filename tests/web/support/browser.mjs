// Headless Chromium for the page tests: Debian's own build, never a
// downloaded one. CHROMIUM_PATH points elsewhere when the browser lives in
// another place.
import { chromium } from "playwright-core";

const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

// Playwright gives every launch a fresh temporary profile (its own
// --user-data-dir), so no cache or cookie carries over between test files.
export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM_PATH || "/usr/bin/chromium",
    headless: true,
    args: CHROMIUM_ARGS,
  });
}

// A fixed point on the page clock. Pausing there before the page loads makes
// every timer that a script schedules at load fire at an exact, known time.
export const CLOCK_START = new Date("2026-01-05T09:00:00Z").getTime();

// Installs the fake clock on a page or a context and pauses it at
// CLOCK_START. The installed clock runs in real time until the pause, and
// pausing at a time already gone fails ("Cannot fast-forward to the past"):
// it starts well before, since a loaded machine can take seconds between the
// two calls. Nothing is scheduled yet, so the fast-forward runs no timer.
export async function installPausedClock(owner) {
  await owner.clock.install({ time: CLOCK_START - 10 * 60 * 1000 });
  await owner.clock.pauseAt(CLOCK_START);
}

export async function pausedPage(context) {
  const page = await context.newPage();
  await installPausedClock(page);
  return page;
}

// Polls the page from outside. Playwright's own waiting helpers may lean on
// the page's animation frames, which the installed clock holds still.
export async function waitForPage(page, predicate, arg, what = "page condition") {
  const deadline = Date.now() + 5000;
  for (;;) {
    if (await page.evaluate(predicate, arg)) return;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

export async function waitFor(check, what = "condition") {
  const deadline = Date.now() + 5000;
  while (!check()) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}
