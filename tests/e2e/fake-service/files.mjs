// The downloadable files of the fake service. The bytes are made from a fixed
// seed so that a test can compute what a saved file must contain.

export function file_bytes(name, size = 70000) {
    const bytes = Buffer.alloc(size);
    let x = 0x9e3779b9;
    for (const ch of name) x = (x ^ ch.charCodeAt(0)) * 16777619 >>> 0;
    for (let i = 0; i < size; i++) {
        x ^= x << 13; x >>>= 0;
        x ^= x >>> 17;
        x ^= x << 5; x >>>= 0;
        bytes[i] = x & 0xff;
    }
    return bytes;
}

// Path under /api/files/ → how it is served. Downloads live below "/api/" because
// the app keeps only the service's application paths in its window.
export const downloads = {
    'report.pdf': { type: 'application/pdf', disposition: 'attachment; filename="report.pdf"' },
    'raw/data.bin': { type: 'application/octet-stream', disposition: null },
    'folder/': { type: 'application/octet-stream', disposition: null },
    'unsafe': { type: 'text/plain', disposition: 'attachment; filename="a:b?.txt"' },
    'archive.tar.gz': { type: 'application/gzip', disposition: 'attachment; filename="archive.tar.gz"' },
    'colon': { type: 'text/plain', disposition: 'attachment; filename="a:b.txt"' },
    // Held back half way until a second download of it runs as well, so
    // that both are given their name before either is complete.
    'same.bin': {
        type: 'application/octet-stream', disposition: 'attachment; filename="same.bin"', hold_until_pair: true,
    },
    // 2 MiB sent in 32 KiB pieces 50 ms apart: about three seconds, long
    // enough to watch, cancel, or overflow a small folder.
    'slow.bin': {
        type: 'application/octet-stream', disposition: 'attachment; filename="slow.bin"', size: 2 << 20,
        paced: { piece: 32 << 10, every_ms: 50 },
    },
    // Slower still (about thirteen seconds), to be cancelled or killed mid-way.
    'crawl.bin': {
        type: 'application/octet-stream', disposition: 'attachment; filename="crawl.bin"', size: 2 << 20,
        paced: { piece: 16 << 10, every_ms: 100 },
    },
    // The same as slow.bin, but the connection is cut after the first half.
    'cut.bin': {
        type: 'application/octet-stream', disposition: 'attachment; filename="cut.bin"', size: 2 << 20,
        paced: { piece: 32 << 10, every_ms: 50, cut_after: 1 << 20 },
    },
    // 800 bytes of name: far over the 255 bytes that a file name may have.
    'long-name': {
        type: 'application/pdf',
        disposition: `attachment; filename*=UTF-8''${encodeURIComponent(long_file_name())}`,
    },
};

export function long_file_name() {
    return 'x' + 'あ'.repeat(265) + '.pdf';
}

export const data_url_text = 'tovaru data url download\n';
// Large enough that a file name made from the URL would be far too long.
export const big_data_url_bytes = file_bytes('big data url', 3000);
// Plain text with no "/" in it: a name taken from the URL's last path
// segment would be longer than a file name may be.
export const long_data_url_text = 'tovaru'.repeat(60);
