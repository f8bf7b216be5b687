// The page around the game in headless Chromium: the screen fits windows of
// many sizes with even pixels and exact clicks, the page cancels only the
// browser actions of the game's keys, the caption follows the game's
// language, a touch player types a record's name on the on-screen field, and
// after one visit the game loads and plays with no network, as an
// installable app. The page is served under a sub-path.
//
//   node web_page_test.js --web WEB_BUILD_DIR --replay EXE --help-dir DIR --work DIR
'use strict';
const fs = require('fs');
const path = require('path');
const { options, freshDir, replay, readPng, writeScreen, differences, smoothDifference, pageFile, tally, run } =
  require('./common');
const { launch, openPage, waitIdle, act, shownScreen, clickScreen } = require('./browser');
const { serve } = require('./serve');

// The main menu's buttons and the game screen's "Menu" button, the first
// board cell (screen pixels, mouse form).
const StartButton = [400, 260], LanguageButton = [400, 293], MenuButton = [567, 463], FirstCell = [34, 60];
// The tile shown in the preview cell is dealt at random.
const PreviewCell = { x0: 385, x1: 411, y0: 80, y1: 120 };

// Windows to fit: CSS size, device pixel ratio, touch, whether the caption
// has room.
const Viewports = [
  { width: 1920, height: 969, dpr: 1, caption: true },
  { width: 1366, height: 657, dpr: 1, caption: true },
  { width: 1280, height: 649, dpr: 1.5, caption: true },
  { width: 600, height: 400, dpr: 1, caption: false },
  { width: 390, height: 844, dpr: 3, touch: true, caption: true },
  { width: 1400, height: 960, dpr: 1, caption: false },  // the screen at scale 2, and not less for a caption
  { width: 640, height: 701, dpr: 3, caption: true },  // at scale 3, centred on whole device pixels
];

// Keys, whether the page cancels their browser action, and whether they give
// the game a DOS code (Ctrl+Tab, Ctrl+plus and the like have none).
const GameKey = [true, true], BrowserKey = [false, true], BrowserOnly = [false, false];
const KeyTable = [
  [{ key: 'a', code: 'KeyA' }, GameKey], [{ key: 'Z', code: 'KeyZ', shiftKey: true }, GameKey],
  [{ key: '5', code: 'Digit5' }, GameKey], [{ key: ' ', code: 'Space' }, GameKey],
  [{ key: 'Enter', code: 'Enter' }, GameKey], [{ key: 'Escape', code: 'Escape' }, GameKey],
  [{ key: 'Backspace', code: 'Backspace' }, GameKey], [{ key: 'ArrowLeft', code: 'ArrowLeft' }, GameKey],
  [{ key: 'ArrowDown', code: 'ArrowDown' }, GameKey], [{ key: 'PageUp', code: 'PageUp' }, GameKey],
  [{ key: 'PageDown', code: 'PageDown' }, GameKey], [{ key: 'F2', code: 'F2' }, GameKey],
  [{ key: 'F9', code: 'F9' }, GameKey], [{ key: 'F10', code: 'F10' }, GameKey],
  [{ key: 'n', code: 'KeyN', altKey: true }, GameKey], [{ key: '3', code: 'Digit3', altKey: true }, GameKey],
  [{ key: 'F1', code: 'F1' }, BrowserKey], [{ key: 'F3', code: 'F3' }, BrowserKey],
  [{ key: 'F5', code: 'F5' }, BrowserKey], [{ key: 'F11', code: 'F11' }, BrowserKey],
  [{ key: 'F12', code: 'F12' }, BrowserKey], [{ key: 'Tab', code: 'Tab' }, BrowserKey],
  [{ key: 'r', code: 'KeyR', ctrlKey: true }, BrowserKey], [{ key: 'l', code: 'KeyL', ctrlKey: true }, BrowserKey],
  [{ key: 't', code: 'KeyT', ctrlKey: true }, BrowserKey], [{ key: 'w', code: 'KeyW', ctrlKey: true }, BrowserKey],
  [{ key: 'Tab', code: 'Tab', ctrlKey: true }, BrowserOnly], [{ key: '+', code: 'Equal', ctrlKey: true }, BrowserOnly],
  [{ key: '-', code: 'Minus', ctrlKey: true }, BrowserOnly], [{ key: '0', code: 'Digit0', ctrlKey: true }, BrowserOnly],
  [{ key: 'ArrowLeft', code: 'ArrowLeft', altKey: true }, BrowserOnly],
  [{ key: 'ArrowRight', code: 'ArrowRight', altKey: true }, BrowserOnly],
];

// Sends the key table's events to the canvas: [cancelled, reached the game]
// per key. The mouse form reads no key, so the queue is emptied after each.
function sendKeys(page) {
  return page.evaluate((table) => table.map(([init]) => {
    const e = new KeyboardEvent('keydown', Object.assign({ bubbles: true, cancelable: true }, init));
    KorvalePage.canvas.dispatchEvent(e);
    return [e.defaultPrevented, KorvaleWeb.input.splice(0).some((event) => event[0] === 'key')];
  }), KeyTable);
}

function checkKeys(check, where, results) {
  KeyTable.forEach(([init, expected], i) => check(results[i].join() === expected.join(),
    `${where}: ${JSON.stringify(init)} ${expected[1] ? 'reaches the game' : 'gives the game no code'}, ` +
    `its browser action ${expected[0] ? 'cancelled' : 'kept'}`,
    `cancelled ${results[i][0]}, reached the game ${results[i][1]}`));
}

// Where the canvas and the caption are, and whether the page scrolls.
function geometry(page) {
  return page.evaluate(() => {
    const box = (el) => { const r = el.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
    const root = document.documentElement, line = document.getElementById('line');
    return { canvas: box(KorvalePage.canvas), line: line.hidden ? null : box(line), lang: root.lang,
      text: line.textContent, scrolls: root.scrollWidth > root.clientWidth || root.scrollHeight > root.clientHeight };
  });
}

const inside = (b, v) => b[0] >= 0 && b[1] >= 0 && b[2] <= v.width && b[3] <= v.height;
const overlap = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];

async function main() {
  const o = options(['replay', 'help-dir', 'work', 'web']);
  const work = freshDir(path.resolve(o.work));
  const replayDir = freshDir(path.join(work, 'replay'));
  const shot = (name) => path.join(replayDir, `${name}.png`);
  replay(path.resolve(o.replay), path.resolve(o['help-dir']), replayDir, 'start',
    ['mouse on', 'shot menu.png', `click ${StartButton.join(' ')}`, 'shot game.png']);
  const menu = readPng(shot('menu')), game = readPng(shot('game'));
  const { check, finish } = tally();

  // The site: the files that the service worker names, and itself.
  const site = freshDir(path.join(work, 'site'));
  const worker = fs.readFileSync(path.join(o.web, 'sw.js'), 'utf8');
  const files = JSON.parse(/var Files = (\[.*\]);/.exec(worker)[1].replace(/'/g, '"')).concat('sw.js');
  for (const file of files) fs.cpSync(path.join(o.web, file), path.join(site, file));
  const server = await serve(site, 0, '/games/korvale/');
  const url = `http://127.0.0.1:${server.address().port}/games/korvale/korvale.html`;
  const browser = await launch();
  const newPage = async (v) => {
    const context = await browser.newContext({ viewport: { width: v.width, height: v.height },
      deviceScaleFactor: v.dpr, hasTouch: !!v.touch, isMobile: !!v.touch });
    const page = await openPage(context, url);
    await waitIdle(page);
    return page;
  };
  try {
    for (const v of Viewports) {
      const name = `${v.width}x${v.height}@${v.dpr}${v.touch ? ' touch' : ''}`;
      const page = await newPage(v);
      const g = await geometry(page);
      const [w, h] = [g.canvas[2] - g.canvas[0], g.canvas[3] - g.canvas[1]];
      const limiting = v.width * 3 > v.height * 4 ? h / v.height : w / v.width;
      check(inside(g.canvas, v) && limiting >= 0.95 && !g.scrolls,
        `${name}: the canvas is inside the window, at ${(limiting * 100).toFixed(1)} % of its limiting side, no scrolling`,
        `canvas ${g.canvas}, scrolls ${g.scrolls}`);
      check(v.caption ? g.line && inside(g.line, v) && !overlap(g.line, g.canvas) : !g.line,
        `${name}: ${v.caption ? 'the caption is beside or below it' : 'no room for the caption: it is hidden'}`,
        `caption ${g.line}, canvas ${g.canvas}`);

      const shown = await shownScreen(page);
      writeScreen(path.join(work, `menu-${v.width}x${v.height}.png`), shown);
      // Skia's bilinear filter weighs with a few bits: up to 29 apart here,
      // where nearest scaling or another whole factor are 120 and more.
      const smooth = smoothDifference(shown, menu);
      check(smooth.worst <= 40, `${name}: the picture is the screen at the whole factor, then smoothly scaled`,
        `a channel ${smooth.worst} apart at device pixel ${smooth.where}`);
      if (shown.whole || shown.scale >= 2) {
        const diff = differences(shown, menu);
        check(!diff, `${name}: at scale ${shown.scale.toFixed(3)} every screen pixel ` +
          (shown.whole ? 'is a block of its colour' : "shows its colour at its centre"), diff);
      }

      const corners = [[0, 0], [639, 0], [0, 479], [639, 479]], landed = [];
      for (const [x, y] of corners) {
        await act(page, () => clickScreen(page, x, y, v.touch));
        landed.push(await page.evaluate(() => [KorvaleWeb.pressX, KorvaleWeb.pressY]));
      }
      check(JSON.stringify(landed) === JSON.stringify(corners), `${name}: ${v.touch ? 'taps' : 'clicks'} at the ` +
        'corners land on the corner pixels', JSON.stringify(landed));
      await page.context().close();
    }

    // The key table on the menu and in a game, the caption in both languages,
    // a new window size, full screen.
    const page = await newPage(Viewports[0]);
    checkKeys(check, 'on the menu', await sendKeys(page));
    const english = await geometry(page);
    await act(page, () => clickScreen(page, ...LanguageButton));
    const portuguese = await geometry(page);
    await act(page, () => clickScreen(page, ...LanguageButton));
    const again = await geometry(page);
    check(english.lang === 'en' && english.text.includes('"Mouse off"') && english.line !== null,
      'the caption is English beside an English game', english.text);
    check(portuguese.lang === 'pt' && portuguese.text.includes('"Desativa mouse"'),
      'after the language switch it is Portuguese', portuguese.text);
    check(again.lang === 'en' && again.text === english.text, 'and English again after the second switch', again.text);
    const keysWithMouse = async () => {
      await page.click('#preferences summary');
      await page.click('#preferences input[name="keys-with-mouse"]');
      await page.click('#preferences summary');
      return (await geometry(page)).text;
    };
    const withKeys = await keysWithMouse(), without = await keysWithMouse();
    check(withKeys.includes('or press the keys shown there') && without === english.text,
      'with keys-with-mouse the caption says that the keys act too', withKeys);
    await act(page, () => clickScreen(page, ...StartButton));
    checkKeys(check, 'in a game', await sendKeys(page));
    await page.setViewportSize({ width: 800, height: 1000 });
    await page.waitForFunction(() => KorvalePage.canvas.getBoundingClientRect().right <= 800, null, { timeout: 20000 })
      .catch(() => {});
    let fitted = await geometry(page);
    check(JSON.stringify(fitted.canvas) === '[0,200,800,800]', 'a new window size fits the screen again, centred',
      JSON.stringify(fitted.canvas));
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 20000 });
    fitted = await page.evaluate(() => [document.fullscreenElement.id, document.activeElement.id,
      KorvalePage.canvas.getBoundingClientRect().width, window.innerWidth]);
    check(fitted[0] === 'game' && fitted[1] === 'screen' && fitted[2] === fitted[3],
      'the full-screen button shows the game alone across the screen, the keys going to it', JSON.stringify(fitted));
    await page.context().close();

    // A touch player: taps to a record's name entry, the name typed on the
    // on-screen keyboard's field, Enter; the record is stored and kept.
    const phone = await newPage(Viewports[4]);
    await act(phone, () => clickScreen(phone, ...StartButton, true));
    await clickScreen(phone, ...FirstCell, true);  // a first tap on a cell selects it, the second places
    for (const at of [FirstCell, MenuButton]) await act(phone, () => clickScreen(phone, ...at, true));
    const focused = await phone.evaluate(() => !KorvalePage.entry.hidden && document.activeElement === KorvalePage.typed);
    check(focused, 'a name entry brings up the focused text field');
    const field = phone.locator('#typed');
    for (const ch of 'web') await act(phone, () => field.press(ch));
    await act(phone, () => field.press('Backspace'));
    await act(phone, () => field.press('b'));
    await act(phone, () => field.press('Enter'));
    const rec = await pageFile(phone, 'KORVALE.REC');
    const stored = (bytes) => bytes !== null && Buffer.from(bytes).includes('\x03WEB');
    const hidden = await phone.evaluate(() => KorvalePage.entry.hidden && document.activeElement !== KorvalePage.typed);
    check(stored(rec.stored) && hidden, 'the typed name is in IndexedDB and the field has gone');
    await phone.reload();
    await waitIdle(phone);
    check(stored((await pageFile(phone, 'KORVALE.REC')).memory), 'the name is there after a reload');

    // Offline: one visit, then no network; the page loads, shows the title
    // screen, and a game starts.
    const visit = await newPage(Viewports[5]);
    await visit.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    const cdp = await visit.context().newCDPSession(visit);
    // A test browser's context is a private one, which installs no app.
    const reasons = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors
      .filter((e) => e.errorId !== 'in-incognito');
    check(reasons.length === 0, 'the page is an installable app', JSON.stringify(reasons));
    await visit.context().setOffline(true);
    await visit.reload();
    await waitIdle(visit);
    let diff = differences(await shownScreen(visit), menu);
    check(!diff, 'with no network a reload shows the title screen', diff);
    await act(visit, () => clickScreen(visit, ...StartButton));
    diff = differences(await shownScreen(visit), game, PreviewCell);
    check(!diff, 'and a game starts', diff);

    // A new build on the site: the next visit fetches it, the one after plays it.
    const version = /var Cache = Prefix \+ '([0-9a-f]+)'/.exec(worker)[1];
    fs.writeFileSync(path.join(site, 'sw.js'), worker.replace(version, 'new' + version));
    const page0 = fs.readFileSync(path.join(site, 'korvale.html'), 'utf8');
    fs.writeFileSync(path.join(site, 'korvale.html'), page0.replace('<head>', '<head><meta name="build" content="new">'));
    await visit.context().setOffline(false);
    await visit.reload();
    await waitIdle(visit);
    let names = [];
    for (let tries = 0; tries < 200 && !(names.length === 1 && names[0].endsWith(' new' + version)); tries++) {
      await visit.waitForTimeout(100);
      names = await visit.evaluate(() => caches.keys());
    }
    await visit.reload();
    await waitIdle(visit);
    const updated = await visit.evaluate(() => document.querySelector('meta[name=build]') !== null);
    check(names.length === 1 && names[0].endsWith(' new' + version) && updated,
      'a new build replaces the cache and is played from the visit after', `caches ${names}, new page ${updated}`);

    const errors = [page, phone, visit].flatMap((p) => p.errors);
    check(errors.length === 0, 'the pages report no error', errors.join('; '));
  } finally {
    await browser.close();
    server.close();
  }
  finish();
}

run(main);
