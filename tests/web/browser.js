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

// A page whose window fits the 640 x 480 screen at scale 2.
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

// The canvas as shown, scaled back to screen pixels: { width, height, scale, rgb(x, y) }.
// Every screen pixel must cover a whole block of identical shown pixels.
async function shownScreen(page) {
  const canvas = await page.$('#screen');
  const size = await page.evaluate(() => [KorvaleWeb.canvas.width, KorvaleWeb.canvas.height]);
  const png = PNG.sync.read(await canvas.screenshot());
  const scale = png.width / size[0];
  if (!Number.isInteger(scale) || png.height !== size[1] * scale)
    throw new Error(`canvas shown at ${png.width} x ${png.height}, not a whole multiple of ${size}`);
  const at = (x, y) => {
    const i = (y * png.width + x) * 4;
    return (png.data[i] << 16) | (png.data[i + 1] << 8) | png.data[i + 2];
  };
  for (let y = 0; y < png.height; y++)
    for (let x = 0; x < png.width; x++)
      if (at(x, y) !== at(x - (x % scale), y - (y % scale)))
        throw new Error(`shown pixel ${x}, ${y} differs from its block: not sharp`);
  return { width: size[0], height: size[1], scale, rgb: (x, y) => at(x * scale, y * scale) };
}

// Clicks the shown canvas at the middle of screen pixel x, y.
async function clickScreen(page, x, y) {
  const box = await (await page.$('#screen')).boundingBox();
  const scale = box.width / (await page.evaluate(() => KorvaleWeb.canvas.width));
  await page.mouse.click(box.x + (x + 0.5) * scale, box.y + (y + 0.5) * scale);
}

module.exports = { launch, openPage, waitIdle, act, shownScreen, clickScreen };
