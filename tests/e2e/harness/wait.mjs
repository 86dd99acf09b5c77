// Polling helpers: end-to-end checks wait for something a user would see,
// with a bound, and say what they were waiting for when it never came.

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function wait_for(probe, { timeout = 15000, interval = 100, what = 'condition' } = {}) {
    const deadline = Date.now() + timeout;
    let last_error = null;
    for (;;) {
        try {
            const value = await probe();
            if (value) return value;
        } catch (error) {
            last_error = error;
        }
        if (Date.now() >= deadline) {
            const detail = last_error ? ` (last error: ${last_error.message})` : '';
            throw new Error(`timed out after ${timeout} ms waiting for ${what}${detail}`);
        }
        await sleep(interval);
    }
}
