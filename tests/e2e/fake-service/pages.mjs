// HTML of the fake service's pages. Every page loads /__e2e/probe.js, which
// reports what the page saw back to the service.

import { big_data_url_bytes, data_url_text, long_data_url_text } from './files.mjs';

const FIGMA_EMBED = 'https://embed.figma.com/embed?embed_host=tovaru&url=' +
    encodeURIComponent('https://www.figma.com/file/e2eFile/Design');

export const FRAME_SOURCES = {
    same: '/app.html?frame=same',
    figma: FIGMA_EMBED,
    'figma-web': 'https://www.figma.com/embed?embed_host=tovaru&url=' +
        encodeURIComponent('https://www.figma.com/file/e2eFile/Design'),
    blank: 'about:blank',
    other: 'https://other.test/frame',
};

function escape_html(text) {
    return String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' }[c]));
}

function page(name, { lang = 'ja', title = 'Tovaru', body = '', head = '' } = {}) {
    const lang_attr = lang === null ? '' : ` lang="${escape_html(lang)}"`;
    return `<!doctype html><html${lang_attr} data-page="${name}"><head><meta charset="utf-8">` +
        `<title>${escape_html(title)}</title>${head}` +
        '<style>body{font-family:sans-serif;margin:16px;background:#fff}a{display:inline-block;' +
        'margin:4px 8px;padding:6px 10px;border:1px solid #99a;border-radius:6px}' +
        'iframe{width:300px;height:120px;border:1px solid #ccc;margin:4px}</style>' +
        `</head><body>${body}<script src="/__e2e/probe.js"></script></body></html>`;
}

// The service's application page: hash routes, every kind of link the app
// must sort out, frames of several origins and download links.
export function app_page(config) {
    const links = [
        ['link-org', '#/o/acme', 'Acme'],
        ['link-org-beta', '#/o/beta/projects/7', 'Beta'],
        ['link-outside', 'https://other.test/outside', 'Outside site'],
        ['link-mailto', 'mailto:help@tovaru.test', 'Mail us'],
        ['link-home', '/', 'Landing'],
        ['link-en', '/en', 'Landing (en)'],
        ['link-signin', '/api/auth/quendo/start', 'Sign in'],
        ['link-signin-ms', '/api/auth/quendo/start?provider=microsoft', 'Sign in with Microsoft'],
        ['link-blank', 'https://other.test/blank', 'Outside, new tab', '_blank'],
        ['link-finish', '/desktop-finish', 'Finish'],
    ];
    const downloads = [
        ['dl-report', '/api/files/report.pdf', 'Report'],
        ['dl-noname', '/api/files/raw/data.bin', 'Raw data'],
        ['dl-slash', '/api/files/folder/', 'Folder'],
        ['dl-unsafe', '/api/files/unsafe', 'Unsafe name'],
        ['dl-archive', '/api/files/archive.tar.gz', 'Archive'],
        ['dl-colon', '/api/files/colon', 'Colon name'],
        ['dl-same', '/api/files/same.bin', 'Same name'],
        ['dl-long-name', '/api/files/long-name', 'Long name'],
        ['dl-slow', '/api/files/slow.bin', 'Slow'],
        ['dl-crawl', '/api/files/crawl.bin', 'Crawling'],
        ['dl-cut', '/api/files/cut.bin', 'Cut off'],
        ['dl-data', 'data:application/octet-stream;base64,' +
            Buffer.from(data_url_text).toString('base64'), 'Data URL'],
        ['dl-data-big', 'data:application/octet-stream;base64,' + big_data_url_bytes.toString('base64'),
            'Large data URL'],
        ['dl-data-long', `data:text/plain,${long_data_url_text}`, 'Long text data URL'],
    ];
    const link_html = links.map(([id, href, text, target]) =>
        `<a id="${id}" href="${escape_html(href)}"${target ? ` target="${target}"` : ''}>${escape_html(text)}</a>`).join('');
    const download_html = downloads.map(([id, href, text]) =>
        `<a id="${id}" href="${escape_html(href)}" download>${escape_html(text)}</a>`).join('');
    const frames = (config.frames ?? []).map((which) =>
        `<iframe id="frame-${which}" src="${escape_html(FRAME_SOURCES[which])}"></iframe>`).join('');
    const body = `<h1>Tovaru</h1><nav>${link_html}</nav><p>${download_html}</p>` +
        `<div id="frames">${frames}</div>` +
        `<script>window.__e2e_frames = ${JSON.stringify(FRAME_SOURCES)};</script>`;
    return page('app', { lang: config.lang, title: 'Tovaru app', body });
}

export function frame_page(name) {
    return page(name, { title: name, body: `<p>${escape_html(name)} frame</p>` });
}

export function landing_page(path) {
    return page('landing', { title: 'Tovaru landing', body: `<h1>Landing ${escape_html(path)}</h1>` });
}

// Like the service's page, it takes the code and the verifier from the
// fragment, also when only the fragment changes.
export function finish_page() {
    const script = '<script>function show(){var p=new URLSearchParams(location.hash.slice(1));' +
        'document.getElementById("state").textContent=p.get("c")&&p.get("v")?' +
        '"Signed in: code "+p.get("c")+", verifier "+p.get("v"):"Waiting for the sign-in…";}' +
        'addEventListener("hashchange",show);show();</script>';
    return page('finish', { title: 'Tovaru sign-in',
        body: `<h1>Finishing sign-in</h1><p id="state"></p>${script}` });
}

export function login_page() {
    return page('login', { title: 'Tovaru sign-in', body: '<h1>Sign in to Tovaru</h1>' });
}

export function figma_page() {
    return page('figma', { lang: 'en', title: 'Figma embed', body: '<p>Figma embedded view</p>' });
}

export function other_page(path) {
    return page('other', { lang: 'en', title: 'Other site', body: `<p>Other site ${escape_html(path)}</p>` });
}

export function not_found_page(path) {
    return page('not-found', { title: 'Not found', body: `<p>Nothing at ${escape_html(path)}</p>` });
}
