// What the web tests share: their options, the replay host's shots, the
// comparison of screens, the page's files, and the tally of checks.
'use strict';
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
let PNG;
try {
  PNG = require('pngjs').PNG;
} catch (e) {
  console.error(`web test: ${e.message}\nInstall the test's packages first: npm ci --prefix tests/web`);
  process.exit(1);
}

// --name value pairs; the names in need must be there.
function options(need) {
  const o = {};
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) o[argv[i].replace(/^--/, '')] = argv[i + 1];
  for (const name of need) if (!o[name]) throw new Error(`missing --${name}`);
  return o;
}

function freshDir(dir) {
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

// Runs the replay host on the lines in dir (the help files copied there
// first); returns its exit status.
function replay(exe, helpDir, dir, name, lines) {
  for (const file of ['KORVALE.CPT', 'KORVALEI.CPT']) fs.copyFileSync(path.join(helpDir, file), path.join(dir, file));
  const script = path.join(dir, `${name}.txt`);
  fs.writeFileSync(script, lines.join('\n') + '\n');
  try {
    execFileSync(exe, [script], { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'] });
    return 0;
  } catch (e) {
    return e.status;
  }
}

function readPng(file) {
  const png = PNG.sync.read(fs.readFileSync(file));
  const at = (x, y) => {
    const i = (y * png.width + x) * 4;
    return (png.data[i] << 16) | (png.data[i + 1] << 8) | png.data[i + 2];
  };
  return { width: png.width, height: png.height, rgb: at };
}

function writeScreen(file, screen) {
  const png = new PNG({ width: screen.width, height: screen.height });
  for (let y = 0; y < screen.height; y++)
    for (let x = 0; x < screen.width; x++) {
      const c = screen.rgb(x, y), i = (y * screen.width + x) * 4;
      png.data[i] = c >> 16; png.data[i + 1] = (c >> 8) & 255; png.data[i + 2] = c & 255; png.data[i + 3] = 255;
    }
  fs.writeFileSync(file, PNG.sync.write(png));
}

// Pixels that differ, outside the mask: a count and the first few.
function differences(shown, expected, mask) {
  if (shown.width !== expected.width || shown.height !== expected.height)
    return `size ${shown.width} x ${shown.height}, expected ${expected.width} x ${expected.height}`;
  let count = 0, first = [];
  for (let y = 0; y < expected.height; y++)
    for (let x = 0; x < expected.width; x++) {
      if (mask && x >= mask.x0 && x <= mask.x1 && y >= mask.y0 && y <= mask.y1) continue;
      const a = shown.rgb(x, y), b = expected.rgb(x, y);
      if (a === b) continue;
      if (++count <= 3) first.push(`(${x}, ${y}) ${a.toString(16)} not ${b.toString(16)}`);
    }
  return count ? `${count} pixels differ: ${first.join(', ')}` : '';
}

// How far the shown canvas's device pixels are from the even-pixel picture
// computed here (the screen scaled by the whole factor that fits, nearest,
// then bilinear to the shown size): the largest channel difference and where.
function smoothDifference(shown, screen) {
  const { width: w, height: h, rgb: at } = shown.device;
  const kx = Math.max(1, Math.floor(w / screen.width)), ky = Math.max(1, Math.floor(h / screen.height));
  const sw = screen.width * kx, sh = screen.height * ky;
  const scaled = (x, y) => screen.rgb(Math.floor(x / kx), Math.floor(y / ky));
  // The two source texels around device pixel d of n along a side of s texels, and the weight of the second.
  const taps = (d, n, s) => {
    const f = Math.min(s - 1, Math.max(0, (d + 0.5) * s / n - 0.5)), i = Math.floor(f);
    return [i, Math.min(s - 1, i + 1), f - i];
  };
  let worst = 0, where = null;
  for (let y = 0; y < h; y++) {
    const [y0, y1, ty] = taps(y, h, sh);
    for (let x = 0; x < w; x++) {
      const [x0, x1, tx] = taps(x, w, sw);
      const a = scaled(x0, y0), b = scaled(x1, y0), c = scaled(x0, y1), d = scaled(x1, y1), got = at(x, y);
      for (const shift of [16, 8, 0]) {
        const ch = (v) => (v >> shift) & 255;
        const expected = (ch(a) * (1 - tx) + ch(b) * tx) * (1 - ty) + (ch(c) * (1 - tx) + ch(d) * tx) * ty;
        const diff = Math.abs(expected - ch(got));
        if (diff > worst) [worst, where] = [diff, [x, y]];
      }
    }
  }
  return { worst: Math.round(worst), where };
}

// The bytes of a file in the page's file system and in its IndexedDB store.
function pageFile(page, name) {
  return page.evaluate(async (name) => {
    const file = '/korvale/' + name;
    let memory = null;
    try { memory = Array.from(FS.readFile(file)); } catch (e) { /* no such file */ }
    const stored = await new Promise((resolve, reject) => {
      const open = indexedDB.open('/korvale');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(file);
        get.onsuccess = () => {
          resolve(get.result ? Array.from(get.result.contents) : null);
          open.result.close();
        };
      };
    });
    return { memory, stored };
  }, name);
}

const sameBytes = (a, b) => a !== null && b !== null && Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;

// The checks: one line each, and the closing line of counts.
function tally() {
  let passed = 0, failed = 0;
  const check = (ok, what, detail = '') => {
    if (ok) passed++;
    else failed++;
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${!ok && detail ? ': ' + detail : ''}`);
  };
  const finish = () => {
    console.log(`${passed} passed, ${failed} failed`);
    process.exit(failed ? 1 : 0);
  };
  return { check, finish };
}

// Runs main; a throw fails the test.
function run(main) {
  main().catch((e) => {
    console.error(e);
    process.exit(1);
  });
}

// The page's newest recording replayed by exe in dir, emptied first: the
// recording's text, the replay's status and trace, and KORVALE.REC as it left
// it (null when it left none).
async function replayNewestRecording(page, exe, dir) {
  const name = await page.evaluate(() => {
    const folder = '/korvale/recordings', at = (n) => FS.stat(folder + '/' + n).mtime.getTime();
    return FS.readdir(folder).filter((n) => n.endsWith('.txt')).sort((a, b) => at(a) - at(b)).pop();
  });
  const text = Buffer.from((await pageFile(page, 'recordings/' + name)).memory || []).toString('latin1');
  fs.writeFileSync(path.join(freshDir(dir), 'run.txt'), text);
  const result = spawnSync(path.resolve(exe), ['run.txt'], { cwd: dir, encoding: 'latin1' });
  const rec = path.join(dir, 'KORVALE.REC');
  return { text, status: result.status, trace: result.stdout,
    records: fs.existsSync(rec) ? Array.from(fs.readFileSync(rec)) : null };
}

module.exports = {
  options, freshDir, replay, readPng, writeScreen, differences, smoothDifference, pageFile, replayNewestRecording,
  sameBytes, tally, run,
};
