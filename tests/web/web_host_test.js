// The web build in headless Chromium against the replay host: the same runs
// (a page load in the browser, a program start in one folder for the replay),
// the same input, and after each input the canvas, scaled back, must equal the
// replay's shot pixel for pixel. Also: the player's files reach IndexedDB and
// survive reloads, a hidden page saves the records, an idle page schedules
// nothing, the key events give the DOS codes, and Quit ends the page.
//
//   node web_host_test.js --web WEB_BUILD_DIR --replay EXE --help-dir DIR --work DIR
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const { options, freshDir, replay, readPng, writeScreen, differences, pageFile, sameBytes, tally, run } =
  require('./common');
const { launch, openPage, waitIdle, act, shownScreen, clickScreen } = require('./browser');
const { serve } = require('./serve');

// ---- The runs ---------------------------------------------------------------
// Design grid to pixels at 640 x 480, as the game's layout does.
const X = (v) => Math.round((v * 639) / 640);
const Y = (v) => Math.round((v * 479) / 480);
// The main menu's mouse form: the middle of a button, by its design rows.
const button = (top, bottom) => [X(400), Y((top + bottom) / 2)];
const LanguageButton = button(285, 301), MouseOffButton = button(318, 334), QuitButton = button(351, 367);
// The tile shown in the preview cell is dealt at random.
const PreviewCell = { x0: 385, x1: 411, y0: 80, y1: 120 };

// Each run starts the program afresh; each step is one input (none for the
// first) and names the screen that the program then waits on.
const Runs = [
  [
    { shot: 'menu' },
    { click: LanguageButton, shot: 'language', filesSynced: ['KORVALE.CFG'] },
  ],
  [
    { shot: 'reloaded' },
    { hidden: true },
    { click: MouseOffButton, shot: 'mouse-off' },
    { key: '4', shot: 'game', mask: PreviewCell },
    { key: 'F10', shot: 'after-game' },
    { key: '5', shot: 'language-again' },
  ],
  [
    { shot: 'reloaded-again' },
    { click: QuitButton, ended: true },
  ],
];
const PlayerFiles = ['KORVALE.CFG', 'KORVALE.REC'];

// What each key event must give the program.
const KeyCases = [
  { event: { key: 'a' }, codes: [0x61] },
  { event: { key: 'A', shiftKey: true }, codes: [0x41] },
  { event: { key: 'ç' }, codes: [0x87] },
  { event: { key: 'Ç', shiftKey: true }, codes: [0x80] },
  { event: { key: ' ' }, codes: [0x20] },
  { event: { key: 'Enter' }, codes: [0x0D] },
  { event: { key: 'Escape' }, codes: [0x1B] },
  { event: { key: 'Backspace' }, codes: [0x08] },
  { event: { key: 'F1' }, codes: [0, 0x3B] },
  { event: { key: 'F10' }, codes: [0, 0x44] },
  { event: { key: 'F12' }, codes: [0, 0x86] },
  { event: { key: 'PageUp' }, codes: [0, 0x49] },
  { event: { key: 'ArrowLeft' }, codes: [0, 0x4B] },
  { event: { key: 'Delete' }, codes: [0, 0x53] },
  { event: { key: 'n', code: 'KeyN', altKey: true }, codes: [0, 0x31] },
  { event: { key: 'µ', code: 'KeyM', altKey: true }, codes: [0, 0x32] },
  { event: { key: '1', code: 'Digit1', altKey: true }, codes: [0, 0x78] },
  { event: { key: '¹', code: 'Digit1', altKey: true, shiftKey: true }, codes: [0, 0x78] },
  { event: { key: '0', code: 'Digit0', altKey: true }, codes: [0, 0x81] },
  { event: { key: 'a', code: 'KeyA', ctrlKey: true }, codes: [1] },
  { event: { key: 'z', code: 'KeyZ', ctrlKey: true }, codes: [26] },
  { event: { key: '@', code: 'Digit2', ctrlKey: true, altKey: true }, codes: [0x40] },
  { event: { key: 'Shift', code: 'ShiftLeft', shiftKey: true }, codes: [] },
  { event: { key: 'Dead', code: 'BracketLeft' }, codes: [] },
  { event: { key: '€' }, codes: [] },
  { event: { key: 'ã' }, codes: [] },
];

// ---- The replay --------------------------------------------------------------
// The replay of all runs in one folder, the player's files copied after each
// run to runN/; returns { shots: name -> png path, statuses: per run }.
function replayRuns(exe, helpDir, dir) {
  const shots = {}, statuses = [];
  Runs.forEach((steps, r) => {
    const lines = ['mouse on'];
    for (const step of steps) {
      if (step.click) lines.push(`click ${step.click[0]} ${step.click[1]}`);
      if (step.key) lines.push(`key ${step.key}`);
      if (step.shot) {
        shots[step.shot] = path.join(dir, `replay-${step.shot}.png`);
        lines.push(`shot replay-${step.shot}.png`);
      }
    }
    statuses.push(replay(exe, helpDir, dir, `run${r + 1}`, lines));
    const copy = freshDir(path.join(dir, `run${r + 1}`));
    for (const name of PlayerFiles) fs.copyFileSync(path.join(dir, name), path.join(copy, name));
  });
  return { shots, statuses };
}

// ---- Preferences and the first start's language ---------------------------
// A first visit from a Portuguese browser: the new KORVALE.CFG speaks
// Portuguese. The Preferences control's boxes are stored and, from the next
// screen on, the page shows what the replay host shows with the same prefer
// lines; a window that loses focus pauses the turn.
const PrefsSteps = [
  { shot: 'title' },
  { key: '4', shot: 'game', mask: PreviewCell },
  { key: 'F2', shot: 'palette', mask: PreviewCell },
  { key: 'F10' }, { key: 'Enter' }, { click: [5, 5] }, { click: MouseOffButton },
  { key: '4', shot: 'keyboard', mask: PreviewCell },
  { away: true, shot: 'away', mask: PreviewCell },
];

async function checkPreferences(browser, url, o, work, check) {
  const dir = freshDir(path.join(work, 'prefs-replay'));
  const lines = ['file KORVALE.CFG 020004000700000001', 'mouse on', 'prefer marks on', 'prefer keys-with-mouse on',
    'prefer clear-hints on', 'prefer pause-when-away on'];
  for (const step of PrefsSteps) {
    if (step.click) lines.push(`click ${step.click[0]} ${step.click[1]}`);
    if (step.key) lines.push(`key ${step.key}`);
    if (step.away) lines.push('away');
    if (step.shot) lines.push(`shot ${step.shot}.png`);
  }
  const status = replay(path.resolve(o.replay), path.resolve(o['help-dir']), dir, 'prefs', lines);
  check(status === 3, 'the replay with preferences ends waiting', `status ${status}`);

  const context = await browser.newContext({ viewport: { width: 1400, height: 960 }, deviceScaleFactor: 1,
    locale: 'pt-BR' });
  const page = await openPage(context, url);
  await waitIdle(page);
  const cfg = (await pageFile(page, 'KORVALE.CFG')).memory;
  check(cfg !== null && cfg[6] === 0, 'a first start in a Portuguese browser writes Portuguese', JSON.stringify(cfg));
  const boxes = () => page.evaluate(() => Array.from(document.querySelectorAll('#preferences input[type=checkbox]'))
    .map((b) => b.name + '=' + b.checked).join(' '));
  check(await boxes() === 'marks=false pause-when-away=true keys-with-mouse=false clear-hints=false resume=true undo=false ' +
    'large-controls=false',
    'the Preferences control shows every preference at its default', await boxes());
  await page.click('#preferences summary');
  for (const name of ['marks', 'keys-with-mouse', 'clear-hints']) await page.check(`#preferences input[name="${name}"]`);
  await page.reload();
  await waitIdle(page);
  check(await boxes() === 'marks=true pause-when-away=true keys-with-mouse=true clear-hints=true resume=true undo=false ' +
    'large-controls=false',
    'the chosen preferences are kept over a reload', await boxes());
  for (const step of PrefsSteps) {
    const input = step.click ? () => clickScreen(page, step.click[0], step.click[1])
      : step.key ? () => page.keyboard.press(step.key)
        : step.away ? () => page.evaluate(() => window.dispatchEvent(new Event('blur'))) : null;
    if (input) await act(page, input);
    if (!step.shot) continue;
    const shown = await shownScreen(page);
    writeScreen(path.join(work, `web-prefs-${step.shot}.png`), shown);
    const diff = shown.whole ? differences(shown, readPng(path.join(dir, step.shot + '.png')), step.mask)
      : 'not at a whole scale';
    check(!diff, `with preferences, screen "${step.shot}" equals the replay's`, diff);
  }
  check(page.errors.length === 0, 'the page with preferences reports no error', page.errors.join('; '));
  await context.close();
}

// ---- The recording -----------------------------------------------------------
// The run is recorded as it goes. Hidden, the page ends its recording for now
// as if the window were closed then: korvale-replay on it, in an empty
// folder, ends with 0, leaves the page's files, and its screen at the close
// is the page's. The page is shown again after.
// Waits until the watch's state has gone from over the screen.
async function noticeGone(page) {
  await page.waitForFunction(() => {
    const box = document.getElementById('watch-state');
    return !box || box.hidden;
  }, null, { timeout: 10000 });
}

async function checkRecording(page, work, exe, check) {
  await act(page, () => page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  }));
  const last = await shownScreen(page);
  const name = await page.evaluate(() => {
    const dir = '/korvale/recordings', at = (n) => FS.stat(dir + '/' + n).mtime.getTime();
    return FS.readdir(dir).filter((n) => n.endsWith('.txt')).sort((a, b) => at(a) - at(b)).pop();
  });
  const recording = await pageFile(page, 'recordings/' + name);
  check(recording.memory !== null && sameBytes(recording.memory, recording.stored),
    'the run\'s recording is in IndexedDB once the program waits');
  const text = Buffer.from(recording.memory || []).toString('latin1');
  const dir = freshDir(path.join(work, 'recorded'));
  fs.writeFileSync(path.join(dir, 'run.txt'), text.replace(/\nclose\n/, '\nshot last.png\nclose\n'));
  const status = spawnSync(path.resolve(exe), ['run.txt'], { cwd: dir, stdio: 'ignore' }).status;
  check(status === 0 && /\nclose\nexpect KORVALE.CFG \w+\nexpect KORVALE.REC \w+\n$/.test(text),
    'the recording ends as if closed and replays in an empty folder with status 0', `status ${status}`);
  for (const file of PlayerFiles) {
    const f = await pageFile(page, file), replayed = path.join(dir, file);
    check(fs.existsSync(replayed) && sameBytes(f.memory, Array.from(fs.readFileSync(replayed))),
      `the replayed recording leaves the page's ${file}`);
  }
  const diff = fs.existsSync(path.join(dir, 'last.png')) ? differences(last, readPng(path.join(dir, 'last.png'))) : 'no shot';
  check(!diff, 'the replayed recording ends on the page\'s last screen', diff);

  // The list shows the run with its download. Shown again, the page takes
  // the ending back; watching the run plays it to the same screen and leaves
  // the stored files alone; a key ends the watch.
  // The list is filled by the details' toggle event, which comes after the click.
  await page.click('#recordings summary');
  const item = await page.waitForFunction((name) => {
    const li = Array.from(document.querySelectorAll('#recordings li')).find((l) => l.querySelector(`a[download="${name}"]`));
    return li ? li.firstChild.textContent : null;
  }, name, { timeout: 10000 }).then((h) => h.jsonValue(), () => null);
  check(/ · (board|tabuleiro) 2 · 4 (colours|cores) · [1-9]\d* (score|pontos) $/.test(item || ''),
    'the recordings list shows the run with its board, colours and the score it entered', item);
  await act(page, () => page.evaluate(() => {
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  }));
  const stored = (await pageFile(page, 'KORVALE.REC')).stored;
  await Promise.all([page.waitForNavigation(), page.click(`#recordings li:has(a[download="${name}"]) button`)]);
  await page.waitForFunction(() => typeof KorvaleRecordings !== 'undefined' && KorvaleRecordings.ended, null,
    { timeout: 30000 });
  const state = await page.evaluate(() => {
    const box = document.getElementById('watch-state'), c = document.getElementById('screen').getBoundingClientRect();
    const b = box && !box.hidden ? box.getBoundingClientRect() : null;
    return b && b.left >= c.left && b.right <= c.right && b.top >= c.top && b.bottom <= c.bottom ? box.textContent : null;
  });
  check(/recording has ended: press a key|gravação terminou: pressione uma tecla/.test(state || ''),
    'the end of the watch is said over the screen', state);
  await noticeGone(page);
  const watched = await shownScreen(page);
  const watchDiff = differences(watched, last);
  check(!watchDiff, 'watching the recording on the page ends on its last screen', watchDiff);
  check(sameBytes((await pageFile(page, 'KORVALE.REC')).stored, stored), 'watching leaves the stored records alone');
  await Promise.all([page.waitForNavigation(), page.keyboard.press('x')]);
  await waitIdle(page);

  // A recording opened with the control plays the same way.
  const opened = path.join(dir, 'opened.txt');
  fs.writeFileSync(opened, text);
  await Promise.all([page.waitForNavigation(), page.setInputFiles('#recordings input[type=file]', opened)]);
  await page.waitForFunction(() => typeof KorvaleRecordings !== 'undefined' && KorvaleRecordings.ended, null,
    { timeout: 30000 });
  await noticeGone(page);
  const openedDiff = differences(await shownScreen(page), last);
  check(!openedDiff, 'a recording opened on the page plays to its last screen', openedDiff);
  await Promise.all([page.waitForNavigation(), page.keyboard.press('x')]);
  await waitIdle(page);

  // A file that is no recording is said to be none.
  const nonsense = path.join(dir, 'nonsense.txt');
  fs.writeFileSync(nonsense, 'no line of the replay language\n');
  await Promise.all([page.waitForNavigation(), page.setInputFiles('#recordings input[type=file]', nonsense)]);
  await page.waitForFunction(() => typeof KorvaleRecordings !== 'undefined' && KorvaleRecordings.ended, null,
    { timeout: 30000 });
  const said = await page.evaluate(() => document.getElementById('line').textContent);
  check(/no recording|não é uma gravação/.test(said), 'a file that is no recording is said to be none', said);
  await Promise.all([page.waitForNavigation(), page.keyboard.press('x')]);
  await waitIdle(page);
}

// ---- The test ---------------------------------------------------------------
async function main() {
  const o = options(['replay', 'help-dir', 'work', 'web']);
  const work = freshDir(path.resolve(o.work));
  const replayDir = freshDir(path.join(work, 'replay'));
  const { shots, statuses } = replayRuns(path.resolve(o.replay), path.resolve(o['help-dir']), replayDir);
  const replayedFile = (run, name) => Array.from(fs.readFileSync(path.join(replayDir, `run${run + 1}`, name)));

  const { check, finish } = tally();
  check(statuses.join() === Runs.map((_, r) => (r === Runs.length - 1 ? 0 : 3)).join(),
    'the replay runs end waiting, waiting, and after Quit with 0', `statuses ${statuses}`);

  const server = await serve(o.web);
  const url = `http://127.0.0.1:${server.address().port}/korvale.html`;
  const browser = await launch();
  try {
    const context = await browser.newContext({ viewport: { width: 1400, height: 960 }, deviceScaleFactor: 1 });
    // Counts the page's timer and frame requests, to see that a wait schedules
    // none, and notes the sound's scheduled changes.
    await context.addInitScript(() => {
      window.scheduled = 0;
      for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
        const original = window[name];
        window[name] = function() { window.scheduled++; return original.apply(this, arguments); };
      }
      window.soundChanges = [];
      const setValueAtTime = AudioParam.prototype.setValueAtTime;
      AudioParam.prototype.setValueAtTime = function(value, time) {
        window.soundChanges.push([value, time]);
        return setValueAtTime.call(this, value, time);
      };
    });
    const page = await openPage(context, url);

    for (let r = 0; r < Runs.length; r++) {
      if (r > 0) await page.reload();
      for (const step of Runs[r]) {
        const input = step.click ? () => clickScreen(page, step.click[0], step.click[1])
          : step.key ? () => page.keyboard.press(step.key) : null;
        if (step.ended) {
          await input();
          await page.waitForFunction(() => KorvaleWeb.ended, null, { timeout: 20000 });
          const shown = await page.evaluate(() => [KorvaleWeb.exitCode, !document.getElementById('ended').hidden,
            document.getElementById('screen').hidden]);
          check(shown.join() === '0,true,true', 'Quit ends the program with 0 and the page offers a new game',
            `exit code, message shown, canvas hidden: ${shown}`);
          continue;
        }
        if (step.hidden) {
          // The records file is spoilt, also in IndexedDB; hiding the page must
          // write the table again and store it.
          await page.evaluate(() => new Promise((resolve) => {
            FS.writeFile('/korvale/KORVALE.REC', new Uint8Array(3564).fill(0x58));
            FS.syncfs(false, resolve);
          }));
          await act(page, () => page.evaluate(() => {
            Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
            document.dispatchEvent(new Event('visibilitychange'));
            delete document.visibilityState;
            // The player comes back: the page is visible again.
            document.dispatchEvent(new Event('visibilitychange'));
          }));
          const rec = await pageFile(page, 'KORVALE.REC');
          // The table is still the cleared one that the replay's Quit writes.
          check(sameBytes(rec.memory, replayedFile(Runs.length - 1, 'KORVALE.REC')) && sameBytes(rec.memory, rec.stored),
            'a hidden page writes the records and stores them in IndexedDB');
          continue;
        }
        if (input) await act(page, input);
        else await waitIdle(page);
        const shown = await shownScreen(page);
        writeScreen(path.join(work, `web-${step.shot}.png`), shown);
        const diff = shown.whole ? differences(shown, readPng(shots[step.shot]), step.mask) : 'not at a whole scale';
        check(!diff, `run ${r + 1}, screen "${step.shot}" equals the replay's (shown at scale ${shown.scale})`, diff);
        for (const name of step.filesSynced || []) {
          const f = await pageFile(page, name);
          check(sameBytes(f.stored, f.memory) && sameBytes(f.memory, replayedFile(r, name)),
            `${name} is written as the replay's and in IndexedDB before the next wait`);
        }
      }
    }

    // The files after Quit, on a new load: the replay's, byte for byte.
    await page.reload();
    await waitIdle(page);
    for (const name of PlayerFiles) {
      const f = await pageFile(page, name);
      check(sameBytes(f.memory, replayedFile(Runs.length - 1, name)),
        `${name} after Quit and a reload equals the replay's`);
    }

    // An idle page waits on a promise: no timers, no frames.
    const before = await page.evaluate(() => window.scheduled);
    await page.waitForTimeout(700);
    const after = await page.evaluate(() => [window.scheduled, KorvaleWeb.idle]);
    check(after[0] === before && after[1], 'a waiting page schedules no timer or frame', `${after[0] - before} scheduled`);

    // A click on the shown canvas lands on the screen pixel under it.
    const probe = [[0, 0], [639, 479], [123, 321]];
    const landed = [];
    for (const [x, y] of probe) {
      await clickScreen(page, x, y);
      landed.push(await page.evaluate(() => [KorvaleWeb.pressX, KorvaleWeb.pressY]));
    }
    check(JSON.stringify(landed) === JSON.stringify(probe), 'clicks map to screen pixels', JSON.stringify(landed));

    // A record: one tile placed, the game left, a name stored. The file must be
    // in IndexedDB while the program waits after the name, and a reload keeps it.
    await act(page, () => clickScreen(page, MouseOffButton[0], MouseOffButton[1]));
    for (const key of ['4', 'a']) await act(page, () => page.keyboard.press(key));
    await page.evaluate(() => { window.soundChanges = []; });
    await act(page, () => page.keyboard.press('0'));
    // The placement sound: 1800 Hz on (frequency, volume), silent 30 ms later.
    const changes = await page.evaluate(() => window.soundChanges);
    const t = changes.length === 3 ? changes[0][1] : NaN;
    check(changes.length === 3 && changes[0][0] === 1800 && changes[1][1] === t && changes[1][0] > 0 &&
      changes[2][0] === 0 && Math.abs(changes[2][1] - t - 0.030) < 1e-9,
    'a placement sounds 1800 Hz for 30 ms of audio time', JSON.stringify(changes));
    await act(page, () => page.keyboard.press('F10'));
    check(await page.evaluate(() => KorvalePage.entry.hidden), 'a mouse and keyboard page types the name without a field');
    for (const key of ['w', 'e', 'b', 'Enter']) await act(page, () => page.keyboard.press(key));
    const holdsName = (bytes) => bytes !== null && Buffer.from(bytes).includes('WEB');
    const entered = await pageFile(page, 'KORVALE.REC');
    check(holdsName(entered.memory) && sameBytes(entered.memory, entered.stored),
      'a stored name is in IndexedDB before the program goes on');
    await checkRecording(page, work, o.replay, check);
    await page.reload();
    await waitIdle(page);
    check(holdsName((await pageFile(page, 'KORVALE.REC')).memory), 'a reload straight after a name entry keeps it');

    const codes = await page.evaluate((cases) => cases.map((c) => KorvaleWeb.codesOf(
      Object.assign({ code: '', ctrlKey: false, altKey: false, shiftKey: false, metaKey: false }, c.event))), KeyCases);
    KeyCases.forEach((c, i) => check(JSON.stringify(codes[i]) === JSON.stringify(c.codes),
      `key ${JSON.stringify(c.event)} gives [${c.codes}]`, `got [${codes[i]}]`));
    const unknown = await page.evaluate(() =>
      Object.values(KorvaleWeb.keyNames).filter((name) => !KorvaleWeb.dosKeys.hasOwnProperty(name)));
    check(unknown.length === 0, "every browser key the page names is in the module's key table", unknown.join(' '));

    check(page.errors.length === 0, 'the page reports no error', page.errors.join('; '));
    await checkPreferences(browser, url, o, work, check);
  } finally {
    await browser.close();
    server.close();
  }
  finish();
}

run(main);
