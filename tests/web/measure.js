// The web build's figures: the download (the page, its script, the
// WebAssembly, the help texts' data, the manifest and the service worker, not
// the icons; also gzip-compressed, as a server would send them) and the time
// from the start of navigation to the first frame on the canvas, median of
// the loads: in a fresh browser profile, in a profile that holds twenty
// recordings, and for the floor (korvale-floor.html: a page built with the
// same flags that only shows a frame; `cmake --build WEB_BUILD_DIR --target
// korvale-floor` makes it, and this script does when it is missing).
//   node measure.js WEB_BUILD_DIR [LOADS]
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { launch, openPage, waitIdle, act, clickScreen } = require('./browser');
const { serve } = require('./serve');

// One load in a new context (a fresh profile); prepare, when given, fills
// the profile first. Service workers are kept out, so that every load comes
// from the server. Resolves to the first frame's time, in ms.
async function firstFrame(browser, url, ready, prepare) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1100 }, serviceWorkers: 'block' });
  if (prepare) await prepare(context);
  const page = await openPage(context, url);
  await page.waitForFunction(ready, null, { timeout: 20000 });
  const time = await page.evaluate(ready);
  await context.close();
  return time;
}

// The median and the range of the times.
function spread(times) {
  times.sort((a, b) => a - b);
  return { median: times[Math.floor(times.length / 2)], min: times[0], max: times[times.length - 1] };
}

// Twenty recordings of a run with input, under the names the recorder gives.
function twentyRecordings(url) {
  return async (context) => {
    const page = await openPage(context, url);
    await waitIdle(page);
    await act(page, () => clickScreen(page, 400, 293));  // the language button: an input
    await page.evaluate(() => {
      const dir = '/korvale/recordings';
      const name = FS.readdir(dir).filter((n) => n.endsWith('.txt'))[0];
      const text = FS.readFile(dir + '/' + name);
      for (let i = 0; i < 20; i++) FS.writeFile(`${dir}/2020-01-01_10-00-${String(i).padStart(2, '0')}.txt`, text);
      return KorvaleWeb.syncFiles(true);
    });
    await page.close();
  };
}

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
  if (!fs.existsSync(path.join(dir, 'korvale-floor.html')))
    execFileSync('cmake', ['--build', dir, '--target', 'korvale-floor'], { stdio: 'inherit' });

  const server = await serve(dir);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  const game = () => typeof KorvaleWeb !== 'undefined' && KorvaleWeb.firstFrameAt;
  const n = Number(loads);
  try {
    // The three loads take turns, so that a busy machine slows them alike.
    const times = [[], [], []];
    for (let i = 0; i < n; i++) {
      times[0].push(await firstFrame(browser, base + 'korvale-floor.html', () => window.firstFrameAt));
      times[1].push(await firstFrame(browser, base + 'korvale.html', game));
      times[2].push(await firstFrame(browser, base + 'korvale.html', game, twentyRecordings(base + 'korvale.html')));
    }
    const [floor, fresh, stored] = times.map(spread);
    const line = (what, t) => console.log(`${what.padEnd(30)} ${t.median.toFixed(0).padStart(4)} ms ` +
      `(${t.min.toFixed(0)}..${t.max.toFixed(0)})` + (t === floor ? '' : `, ${(t.median / floor.median).toFixed(2)} x the floor`));
    console.log(`first frame after navigation start, median of ${n} loads from 127.0.0.1, headless Chromium:`);
    line('floor page, fresh profile', floor);
    line('game, fresh profile', fresh);
    line('game, twenty recordings stored', stored);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
