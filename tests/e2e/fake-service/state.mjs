// Everything the fake service remembers: what pages reported, which requests
// arrived, what the tests asked it to answer, and actions waiting for a page.
// One instance lives for the whole run; tests clear it with reset().

export class ServiceState {
    constructor() {
        this.reset();
    }

    reset() {
        this.seq = 0;
        this.reports = [];
        this.requests = [];
        this.actions = [];
        this.notices = new Map();
        this.config = { lang: 'ja', frames: ['same', 'figma'], favicon_delay_ms: 0, favicon_status: 200 };
    }

    next_seq() {
        this.seq += 1;
        return this.seq;
    }

    add_report(host, report) {
        const entry = { seq: this.next_seq(), t: Date.now(), host, ...report };
        this.reports.push(entry);
        return entry;
    }

    add_request(request) {
        const entry = { seq: this.next_seq(), t: Date.now(), ...request };
        this.requests.push(entry);
        return entry;
    }

    // What "/api/o/<org>/notices" answers; unknown organisations have none unread.
    notices_answer(org) {
        return this.notices.get(org) ?? { status: 200, body: { unread: 0 } };
    }

    set_notices(org, status, body) {
        this.notices.set(org, { status, body });
    }

    push_action(action) {
        this.actions.push(action);
    }

    take_action() {
        return this.actions.shift() ?? null;
    }

    set_config(changes) {
        this.config = { ...this.config, ...changes };
    }
}
