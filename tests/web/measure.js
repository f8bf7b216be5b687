// The web build's figures: the download (the page, its script, the
// WebAssembly, the help texts' data, the manifest and the service worker, not
// the icons; also gzip-compressed, as a server would send them) and the time from the start of navigation to the first
// frame on the canvas, a fresh browser profile each time, median of the loads.
//   node measure.js WEB_BUILD_DIR [LOADS]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { launch, openPage } = require('./browser');
const { serve } = require('./serve');

async function main() {
  const [dir, loads = '7'] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: node measure.js WEB_BUILD_DIR [LOADS]');
    process.exit(2);
  }
  let raw = 0, gzip = 0;
  for (const name of ['korvale.html', 'korvale.js', 'korvale.wasm', 'korvale.data', 'korvale.webmanifest', 'sw.js']) {
    const bytes = fs.readFileSync(path.join(dir, name));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gzip += packed;
    console.log(`${name.padEnd(19)} ${String(bytes.length).padStart(8)} bytes, ${String(packed).padStart(7)} gzip`);
  }
  const kib = (n) => (n / 1024).toFixed(0) + ' KiB';
  console.log(`download: ${raw} bytes (${kib(raw)}), ${gzip} bytes gzip-compressed (${kib(gzip)})`);

  const server = await serve(dir);
  const url = `http://127.0.0.1:${server.address().port}/korvale.html`;
  const browser = await launch();
  const times = [];
  try {
    for (let i = 0; i < Number(loads); i++) {
      const context = await browser.newContext({ viewport: { width: 1400, height: 1100 } });
      const page = await openPage(context, url);
      await page.waitForFunction(() => typeof KorvaleWeb !== 'undefined' && KorvaleWeb.firstFrameAt, null,
        { timeout: 20000 });
      times.push(await page.evaluate(() => KorvaleWeb.firstFrameAt));
      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`first frame: ${median.toFixed(0)} ms after navigation start (median of ${times.length} loads ` +
    `from 127.0.0.1, headless Chromium; ${times[0].toFixed(0)}..${times[times.length - 1].toFixed(0)} ms)`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
