// Headless Chromium (the one on PATH, never a downloaded one) driving the
// web build, and the screen read back from the page at its scale.
'use strict';
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { PNG } = require('pngjs');

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch (e) { /* try the next name */ }
  }
  throw new Error('no chromium on PATH (Debian package chromium)');
}

function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run', '--disable-quic', '--force-color-profile=srgb'],
  });
}

// A new page of the context at url; page.errors collects what it reports.
async function openPage(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.errors = errors;
  await page.goto(url);
  return page;
}

// Waits until the program waits for input for the (after + 1)-th time or later.
async function waitIdle(page, after = 0) {
  await page.waitForFunction((n) => typeof KorvaleWeb !== 'undefined' && KorvaleWeb.idle && KorvaleWeb.waits > n,
    after, { timeout: 20000 });
  return page.evaluate(() => KorvaleWeb.waits);
}

// Does something that is input and waits for the program's next wait.
async function act(page, input) {
  const before = await page.evaluate(() => KorvaleWeb.waits);
  await input();
  return waitIdle(page, before);
}

// The canvas as shown, read back in screen pixels from a shot of the page:
// { width, height, scale, whole, rgb(x, y), device: { width, height, rgb(x, y) } }.
// At a whole multiple every screen pixel must be a block of identical device
// pixels; rgb(x, y) is the device pixel under the centre of screen pixel x, y.
async function shownScreen(page) {
  const { size, box, dpr } = await page.evaluate(() => {
    const r = KorvalePage.canvas.getBoundingClientRect();
    return { size: [KorvalePage.frame.width, KorvalePage.frame.height], box: [r.left, r.top, r.width, r.height],
      dpr: window.devicePixelRatio };
  });
  const png = PNG.sync.read(await page.screenshot());
  const [left, top, width, height] = box.map((v) => Math.round(v * dpr));
  const at = (x, y) => {
    const i = ((top + y) * png.width + left + x) * 4;
    return (png.data[i] << 16) | (png.data[i + 1] << 8) | png.data[i + 2];
  };
  const scale = width / size[0], whole = Number.isInteger(scale) && height === size[1] * scale;
  if (whole)
    for (let y = 0; y < height; y++)
      for (let x = 0; x < width; x++)
        if (at(x, y) !== at(x - (x % scale), y - (y % scale)))
          throw new Error(`shown pixel ${x}, ${y} differs from its block: not sharp`);
  const rgb = (x, y) => at(Math.floor((x + 0.5) * width / size[0]), Math.floor((y + 0.5) * height / size[1]));
  return { width: size[0], height: size[1], scale, whole, rgb, device: { width, height, rgb: at } };
}

// Clicks (or with tap, taps) the shown canvas at the middle of screen pixel x, y.
async function clickScreen(page, x, y, tap = false) {
  const box = await (await page.$('#screen')).boundingBox();
  const size = await page.evaluate(() => [KorvalePage.frame.width, KorvalePage.frame.height]);
  const at = [box.x + (x + 0.5) * box.width / size[0], box.y + (y + 0.5) * box.height / size[1]];
  if (tap) await page.touchscreen.tap(at[0], at[1]);
  else await page.mouse.click(at[0], at[1]);
}

module.exports = { launch, openPage, waitIdle, act, shownScreen, clickScreen };
