// Play by touch at phone sizes in headless Chromium: every target that the
// game names for a wait is hit by a tap at its centre and 20 CSS pixels off
// it towards open space, and a tap between two hits the nearer; a press
// among close targets shows them magnified, and the release acts on the one
// outlined there; the board takes a first tap as a selection and a second
// as the placement, through a whole game to a record; the large controls
// click the game's own buttons, with undo take a placement back, and with
// a mouse come only with their preference.
//
//   node web_touch_test.js --web WEB_BUILD_DIR --replay EXE --help-dir DIR --work DIR
'use strict';
const path = require('path');
const { options, freshDir, pageFile, replayNewestRecording, tally, run } = require('./common');
const { launch, waitIdle, act } = require('./browser');
const { serve } = require('./serve');

const Phones = [{ width: 390, height: 844 }, { width: 844, height: 390 }];
// Pass comes late: its fine depends on the thinking time, which differs between two runs.
const Commands = ['turn-left', 'turn-right', 'mirror', 'palette', 'pause', 'pass', 'menu'];
// The smallest board, four colours, sound on; a records table whose every
// entry any score beats.
const MiniFourColours = [1, 0, 4, 0, 7, 0, 1, 0, 1];
function lowestScores() {
  const table = new Array(3564).fill(0);
  for (let at = 0; at < table.length; at += 33) table.fill(0x20, at + 1, at + 13);
  for (let at = 0; at < 12 * 33; at += 33) table[at + 16] = 0x80;
  return table;
}

// A phone's page; with files, they replace the player's (the program
// stopped first, so that going it saves nothing) and the page starts again.
// A page of a fixed run has a clock that stands still and the same random
// bytes each time: two such runs deal the same tiles.
async function phonePage(browser, url, v, files, fixed) {
  const context = await browser.newContext({ viewport: v, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  if (fixed) {
    await page.clock.setFixedTime(new Date('2026-06-01T12:00:00'));
    await page.addInitScript(() => {
      let state = 12345;
      crypto.getRandomValues = (a) => {
        const bytes = new Uint8Array(a.buffer, a.byteOffset, a.byteLength);
        for (let i = 0; i < bytes.length; i++) bytes[i] = (state = (state * 1103515245 + 12345) >>> 0) >>> 24;
        return a;
      };
    });
  }
  await page.goto(url);
  await waitIdle(page);
  if (files) {
    await page.evaluate((files) => new Promise((resolve) => {
      KorvaleWeb.ended = true;
      for (const [name, bytes] of Object.entries(files)) FS.writeFile('/korvale/' + name, new Uint8Array(bytes));
      KorvaleWeb.sync(false).then(resolve);
    }), files);
    await page.reload();
    await waitIdle(page);
  }
  return page;
}

// The wait's targets and the screen's place: CSS pixels of screen pixel (x, y).
async function targetsNow(page) {
  const s = await page.evaluate(() => {
    const r = KorvalePage.canvas.getBoundingClientRect();
    return { targets: KorvalePage.targets, r: [r.left, r.top, r.width, r.height],
      size: [KorvalePage.frame.width, KorvalePage.frame.height] };
  });
  s.sx = s.r[2] / s.size[0];
  s.sy = s.r[3] / s.size[1];
  s.css = (x, y) => [s.r[0] + x * s.sx, s.r[1] + y * s.sy];
  return s;
}

const centre = (t) => [(t.left + t.right + 1) / 2, (t.top + t.bottom + 1) / 2];
const tapAt = (page, s, [x, y]) => page.touchscreen.tap(...s.css(x, y));
const tapTarget = (page, s, t) => act(page, () => tapAt(page, s, centre(t)));
// CSS pixels from screen point p to a target, 0 inside it.
function distance(s, t, [x, y]) {
  const dx = Math.max(t.left - x, 0, x - (t.right + 1)), dy = Math.max(t.top - y, 0, y - (t.bottom + 1));
  return Math.hypot(dx * s.sx, dy * s.sy);
}
const inside = (t, [x, y]) => t.left <= x && x <= t.right && t.top <= y && y <= t.bottom;

// What a tap at screen point p hits, the game not told: the index of the
// target that its click lands in or the cell it selects, -1 for none, or
// the click's pixel where any click counts.
async function hitBy(page, s, p) {
  await page.evaluate(() => {
    KorvaleTouch.select(null);
    KorvaleTouch.probe = null;
    if (!KorvaleWeb.realQueueClick) KorvaleWeb.realQueueClick = KorvaleWeb.queueClick;
    KorvaleWeb.queueClick = (at) => { KorvaleTouch.probe = at; };
  });
  await tapAt(page, s, p);
  const { probe, selected } = await page.evaluate(() => {
    KorvaleWeb.queueClick = KorvaleWeb.realQueueClick;
    return { probe: KorvaleTouch.probe, selected: KorvaleTouch.selected };
  });
  if (s.targets.some((t) => t.kind === 'anywhere')) return probe;
  const at = selected ? centre(selected) : probe;
  return at ? s.targets.findIndex((t) => inside(t, at)) : -1;
}

// Every target of the wait now: hit at its centre, and 20 CSS pixels off
// it wherever no other target is nearer there; between two that follow each
// other in the list and lie within a finger's reach of each other, 3 CSS
// pixels either side of the gap's middle, the nearest target is hit.
async function checkTargets(check, page, where) {
  const s = await targetsNow(page), wrong = [];
  let taps = 0;
  for (let i = 0; i < s.targets.length; i++) {
    const t = s.targets[i], [cx, cy] = centre(t);
    const points = [[cx, cy]];
    for (const [dx, dy] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
      const p = [cx + dx * 20 / s.sx, cy + dy * 20 / s.sy];
      const open = p[0] >= 0 && p[1] >= 0 && p[0] < s.size[0] && p[1] < s.size[1] &&
        s.targets.every((u, j) => j === i || distance(s, u, p) > distance(s, t, p) + 0.5);
      if (open) points.push(p);
    }
    for (const p of points) {
      taps++;
      const hit = await hitBy(page, s, p);
      if (hit !== i) wrong.push(`${i} tapped at ${p.map(Math.round)}: ${hit}`);
    }
    const u = s.targets[i + 1];
    if (!u) continue;
    // a: the point of t nearest u's centre; b: the point of u nearest a.
    const clampTo = (w, [x, y]) => [Math.min(Math.max(x, w.left), w.right + 1),
      Math.min(Math.max(y, w.top), w.bottom + 1)];
    const a = clampTo(t, centre(u)), b = clampTo(u, a);
    const gap = Math.hypot((b[0] - a[0]) * s.sx, (b[1] - a[1]) * s.sy);
    if (gap < 6 || gap > 44) continue;
    for (const f of [0.5 - 3 / gap, 0.5 + 3 / gap]) {
      const p = [a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f];
      const near = s.targets.map((w, j) => [distance(s, w, p), j]).sort((x, y) => x[0] - y[0]);
      if (near[1][0] - near[0][0] < 1) continue;
      taps++;
      const hit = await hitBy(page, s, p);
      if (hit !== near[0][1]) wrong.push(`between ${i} and ${i + 1} at ${f.toFixed(2)}: ${hit}, not ${near[0][1]}`);
    }
  }
  check(s.targets.length > 0 && wrong.length === 0,
    `${where}: ${s.targets.length} targets, ${taps} taps hit the target they are nearest`,
    wrong.slice(0, 5).join('; '));
  return s;
}

// The run's recording (the newest) replayed in an empty folder: its clicks, status, trace.
async function replayRecording(page, exe, dir) {
  const { text, status, trace } = await replayNewestRecording(page, exe, dir);
  const busy = /^busy [\d.]+ /;
  const clicks = text.split('\n').map((l) => l.replace(busy, '')).filter((l) => l.startsWith('click '));
  return { clicks, status, trace };
}

async function main() {
  const o = options(['replay', 'help-dir', 'work', 'web']);
  const work = freshDir(path.resolve(o.work));
  const { check, finish } = tally();
  const server = await serve(o.web);
  const url = `http://127.0.0.1:${server.address().port}/korvale.html`;
  const browser = await launch();
  const pages = [];
  try {
    // Every screen's targets, in both orientations: the main menu, the
    // options, the help, the gallery (a click anywhere), a turn.
    for (const v of Phones) {
      const name = `${v.width}x${v.height}`, page = await phonePage(browser, url, v);
      pages.push(page);
      const menu = await checkTargets(check, page, `${name} main menu`);
      await tapTarget(page, menu, menu.targets[1]);
      const rows = await checkTargets(check, page, `${name} options`);
      await tapTarget(page, rows, rows.targets[5]);
      await tapTarget(page, menu, menu.targets[0]);
      const help = await checkTargets(check, page, `${name} help`);
      await tapTarget(page, help, help.targets[2]);
      await tapTarget(page, menu, menu.targets[2]);
      const gallery = await targetsNow(page), spots = [[5, 5], [600, 20], [330, 240]];
      const landed = [];
      for (const p of spots) landed.push(await hitBy(page, gallery, [p[0] + 0.5, p[1] + 0.5]));
      // A tap's place is a whole number of CSS pixels: within a screen pixel at this scale.
      check(landed.every((at, k) => at && Math.abs(at[0] - spots[k][0]) <= 1 && Math.abs(at[1] - spots[k][1]) <= 1),
        `${name} gallery: a tap anywhere clicks where it is`, JSON.stringify(landed));
      await act(page, () => tapAt(page, gallery, [320, 240]));
      await tapTarget(page, menu, menu.targets[3]);
      await checkTargets(check, page, `${name} a turn`);
    }

    // The magnifier on the main menu: a press on Start shows the area under
    // the finger above it, Start outlined; a slide onto Gallery moves the
    // choice; the release clicks Gallery.
    const page = pages[0], inTurn = await targetsNow(page);
    await tapTarget(page, inTurn, inTurn.targets.find((t) => t.command === 'menu'));
    const s = await targetsNow(page), cdp = await page.context().newCDPSession(page);
    // Beside the button's text, where its face shows one colour.
    const onFace = (t) => s.css(t.left + 2.5, Math.floor((t.top + t.bottom) / 2) + 0.5);
    const [startX, startY] = onFace(s.targets[3]), [galleryX, galleryY] = onFace(s.targets[2]);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: startX, y: startY }] });
    const lens = () => page.evaluate(() => {
      const l = KorvaleTouch.lens, r = l.getBoundingClientRect(), g = l.getContext('2d');
      const mid = g.getImageData(l.width / 2, l.height / 2, 1, 1).data;
      const p = KorvaleTouch.press.at, f = KorvalePage.frame, i = (Math.floor(p.y) * f.width + Math.floor(p.x)) * 4;
      const screen = KorvalePage.image.data.slice(i, i + 3);
      return { shown: !l.hidden, box: [r.left, r.top, r.right, r.bottom], choice: KorvaleTouch.press.choice,
        same: mid[0] === screen[0] && mid[1] === screen[1] && mid[2] === screen[2] };
    });
    const pressed = await lens();
    check(pressed.shown && pressed.box[3] <= startY && pressed.same && JSON.stringify(pressed.choice) ===
      JSON.stringify(s.targets[3]), 'a press among close targets shows the area under the finger above it, ' +
      'the target under it chosen', JSON.stringify(pressed));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: galleryX, y: galleryY }] });
    const slid = await lens();
    check(slid.shown && slid.same && JSON.stringify(slid.choice) === JSON.stringify(s.targets[2]),
      'a slide moves the view and the choice', JSON.stringify(slid));
    await act(page, () => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }));
    const released = await page.evaluate(() => [KorvaleTouch.lens.hidden, KorvaleWeb.pressX, KorvaleWeb.pressY]);
    check(released[0] && inside(s.targets[2], released.slice(1)), 'the release hides it and clicks the chosen target',
      JSON.stringify(released));

    // A whole game by taps: Start, a first tap on a cell selects it (the
    // page outlines it, the game gets nothing), a second places the tile;
    // the other 41 tiles passed; the game over; the name typed; a record.
    const files = { 'KORVALE.CFG': MiniFourColours, 'KORVALE.REC': lowestScores() };
    const phone = await phonePage(browser, url, Phones[0], files);
    pages.push(phone);
    const main = await targetsNow(phone);
    await tapTarget(phone, main, main.targets[3]);
    const turn = await targetsNow(phone), cell = turn.targets[15];
    const pass = turn.targets.find((t) => t.command === 'pass');
    const waits = await phone.evaluate(() => KorvaleWeb.waits);
    await tapAt(phone, turn, centre(cell));
    const selected = await phone.evaluate(() => {
      const r = document.getElementById('selected-cell').getBoundingClientRect();
      return { hidden: document.getElementById('selected-cell').hidden, box: [r.left, r.top, r.right, r.bottom],
        waits: KorvaleWeb.waits, input: KorvaleWeb.input.length };
    });
    const cellBox = [...turn.css(cell.left, cell.top), ...turn.css(cell.right + 1, cell.bottom + 1)];
    check(!selected.hidden && selected.waits === waits && selected.input === 0 &&
      selected.box.every((v, k) => Math.abs(v - cellBox[k]) < 1),
      'a first tap on a cell outlines it and clicks nothing',
      JSON.stringify(selected));
    await act(phone, () => tapAt(phone, turn, centre(cell)));
    const placed = await phone.evaluate(() => document.getElementById('selected-cell').hidden);
    check(placed, 'a second tap on it places the tile, and the outline goes');
    for (let n = 0; n < 41; n++) await tapTarget(phone, turn, pass);
    await act(phone, () => tapAt(phone, turn, [320, 240]));
    const field = phone.locator('#typed');
    for (const ch of 'tap') await act(phone, () => field.press(ch));
    await act(phone, () => field.press('Enter'));
    const rec = (await pageFile(phone, 'KORVALE.REC')).stored;
    check(rec !== null && Buffer.from(rec).includes('\x03TAP'),
      'the game by taps ends in a record with the typed name');

    // The large controls beside the screen in landscape, and below it in
    // portrait: each at least 48 CSS pixels, in the window, off the screen.
    // A game with them and one with taps on the game's own buttons, from
    // the same clock: the same clicks, the same screens, the same replay.
    const runs = [];
    for (const controls of [false, true]) {
      const p = await phonePage(browser, url, Phones[1], null, true);
      pages.push(p);
      const m = await targetsNow(p);
      await tapTarget(p, m, m.targets[3]);
      const t = await targetsNow(p), shots = [];
      if (controls) {
        const boxes = await p.evaluate(() => KorvaleTouch.buttons.map((b) => {
          const r = b.getBoundingClientRect();
          return [b.name, b.textContent, r.left, r.top, r.right, r.bottom];
        }));
        const c = t.r, off = (l, tp, r, b) => r <= c[0] || l >= c[0] + c[2] || b <= c[1] || tp >= c[1] + c[3];
        const ok = boxes.every(([, , l, tp, r, b]) => r - l >= 48 && b - tp >= 48 && l >= 0 && tp >= 0 &&
          r <= Phones[1].width && b <= Phones[1].height && off(l, tp, r, b));
        check(ok && boxes.length === 7 && boxes.some((b) => b[1] === 'Mirror'),
          'the large controls: seven, each at least 48 x 48 CSS pixels, in the window beside the screen, in English',
          JSON.stringify(boxes));
      }
      for (const command of Commands) {
        const target = t.targets.find((u) => u.command === command);
        await act(p, () => controls ? p.tap(`#commands button[name="${command}"]`) : tapAt(p, t, centre(target)));
        if (command === 'pause') await act(p, () => tapAt(p, t, [320, 240]));
        const frame = () => p.evaluate(() => Array.from(KorvalePage.image.data).join());
        if (command !== 'pass' && command !== 'menu') shots.push(await frame());
      }
      await tapAt(p, m, centre(m.targets[6]));
      await p.waitForFunction(() => KorvaleWeb.ended, null, { timeout: 20000 });
      const replayed = await replayRecording(p, o.replay, path.join(work, controls ? 'controls' : 'buttons'));
      runs.push({ shots, replayed });
    }
    const [own, large] = runs;
    const sameShots = own.shots.length === 5 && own.shots.every((shot, k) => shot === large.shots[k]);
    const clicks = [own, large].map((r) => JSON.stringify(r.replayed.clicks));
    check(clicks[0] === clicks[1] && own.replayed.clicks.length === 10,
      'the large controls send the clicks of the game\'s own buttons', clicks.join(' '));
    check(sameShots, 'after each command but the pass the game shows the same screen as after its own button');
    check(own.replayed.status === 0 && large.replayed.status === 0 && own.replayed.trace === large.replayed.trace,
      'both recordings replay to the same trace', `status ${own.replayed.status}, ${large.replayed.status}`);
    const portrait = await pages[0].evaluate(() => KorvaleTouch.buttons.every((b) => {
      const r = b.getBoundingClientRect(), c = KorvalePage.canvas.getBoundingClientRect();
      return r.width >= 48 && r.height >= 48 && r.top >= c.bottom && r.bottom <= window.innerHeight;
    }));
    check(portrait, 'in portrait they lie below the screen, each at least 48 x 48 CSS pixels');

    // With undo chosen, a large Undo beside the page's own: enabled once the
    // game offers it, and a tap on it takes the placement back.
    const undoing = await phonePage(browser, url, Phones[0]);
    pages.push(undoing);
    await undoing.click('#preferences summary');
    await undoing.check('#preferences input[name="undo"]');
    await undoing.click('#preferences summary');
    const big = () => undoing.evaluate(() => [KorvaleTouch.undo.hidden, KorvaleTouch.undo.disabled,
      KorvaleTouch.undo.textContent]);
    const menuNow = await targetsNow(undoing);
    await tapTarget(undoing, menuNow, menuNow.targets[3]);
    const board = await targetsNow(undoing), first = await big();
    const frameNow = () => undoing.evaluate(() => Array.from(KorvalePage.image.data).join());
    const unplaced = await frameNow();
    await tapAt(undoing, board, centre(board.targets[20]));
    await act(undoing, () => tapAt(undoing, board, centre(board.targets[20])));
    const offered = await big();
    await act(undoing, () => undoing.tap('#commands button[name="undo"]'));
    const taken = await big(), same = (await frameNow()) === unplaced;
    check(JSON.stringify([first, offered, taken]) ===
      JSON.stringify([[false, true, 'Undo'], [false, false, 'Undo'], [false, true, 'Undo']]) && same,
      'with undo, the large Undo is there, enabled after a placement, and takes it back',
      JSON.stringify([first, offered, taken, same]));

    // With a mouse the large controls are hidden until chosen in Preferences, and stay chosen.
    const desk = await browser.newContext({ viewport: { width: 1400, height: 960 } });
    const mouse = await desk.newPage();
    mouse.errors = [];
    mouse.on('pageerror', (e) => mouse.errors.push(String(e)));
    pages.push(mouse);
    await mouse.goto(url);
    await waitIdle(mouse);
    const shown = () => mouse.evaluate(() => !KorvaleTouch.box.hidden);
    const before = await shown();
    await mouse.click('#preferences summary');
    await mouse.check('#preferences input[name="large-controls"]');
    const chosen = await shown();
    await mouse.reload();
    await waitIdle(mouse);
    check(!before && chosen && await shown(), 'with a mouse the large controls come only with their preference',
      `${before} ${chosen}`);

    const errors = pages.flatMap((p) => p.errors);
    check(errors.length === 0, 'the pages report no error', errors.join('; '));
  } finally {
    await browser.close();
    server.close();
  }
  finish();
}

run(main);
