// Input that reaches the page while the program is busy waits for the
// program's next look, as a DOS keyboard buffer and mouse driver kept it:
// keys typed before the game-over tones end are discarded by the name entry,
// and presses taken by one poll are one press. The run's recording says so
// with busy lines and replays to the page's records and sounds. A scripted
// gamepad alone plays a game to a record entry, its name chosen letter by
// letter, as keys and clicks that the recording replays. With the undo
// preference, the Undo button beside the game takes a refused placement
// back, and the game enters no records.
//
//   node web_input_test.js --web WEB_BUILD_DIR --replay EXE --help-dir DIR --work DIR
'use strict';
const path = require('path');
const { options, freshDir, pageFile, replayNewestRecording, sameBytes, differences, tally, run } = require('./common');
const { launch, openPage, waitIdle, act, shownScreen, clickScreen } = require('./browser');
const { serve } = require('./serve');

const MiniFourColours = [1, 0, 4, 0, 7, 0, 1, 0, 1];
// Every entry of the smallest board's four-colour list at the lowest score:
// any score enters it.
function lowestScores() {
  const table = new Array(3564).fill(0);
  for (let at = 0; at < table.length; at += 33) table.fill(0x20, at + 1, at + 13);
  for (let at = 0; at < 12 * 33; at += 33) table[at + 16] = 0x80;
  return table;
}
const MouseOffButton = [400, 326], StartButton = [400, 260], MirrorButton = [398, 212];
const LeaveButton = [567, 463], QuitButton = [400, 359], CellA0 = [34, 60], Aside = [5, 5];

// The page's files replaced, in memory and in IndexedDB, and the page loaded
// again with them (the program stopped first, so that going it saves nothing).
async function startWith(page, files) {
  await page.evaluate((files) => new Promise((resolve) => {
    KorvaleWeb.ended = true;
    for (const [name, bytes] of Object.entries(files)) FS.writeFile('/korvale/' + name, new Uint8Array(bytes));
    KorvaleWeb.sync(false).then(resolve);
  }), files);
  await page.reload();
  await waitIdle(page);
}

// Input handed to the page in one go, while the program runs on: it sees
// none of it before its next wait or look.
const dispatchKeys = (page, keys) => page.evaluate((keys) => {
  for (const key of keys) document.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
}, keys);

async function dispatchPresses(page, [x, y], count) {
  const box = await (await page.$('#screen')).boundingBox();
  const at = { clientX: box.x + (x + 0.5) * box.width / 640, clientY: box.y + (y + 0.5) * box.height / 480 };
  await page.evaluate(({ at, count }) => {
    for (let i = 0; i < count; i++)
      KorvalePage.canvas.dispatchEvent(new PointerEvent('pointerdown', Object.assign({ button: 0, bubbles: true }, at)));
  }, { at, count });
}

// A scripted gamepad: navigator.getGamepads answers it, each call (the
// page looks once a frame) with the next of the states queued, else at
// rest. A button of the standard numbering, or the left stick, is pressed
// for one look and let go at the next, then the program's next wait comes.
const PadButtons = { A: 0, B: 1, X: 2, Y: 3, Back: 8, Start: 9, Up: 12, Down: 13, Left: 14, Right: 15 };

function connectPad(page) {
  return page.evaluate(() => {
    window.padState = (button, axes) => ({ index: 0, id: 'scripted pad', connected: true, mapping: 'standard',
      axes: axes || [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, (_, i) => ({ pressed: i === button, value: i === button ? 1 : 0 })) });
    window.padStates = [];
    Object.defineProperty(navigator, 'getGamepads',
      { value: () => [padStates.length ? padStates.shift() : padState(-1)], configurable: true });
    window.dispatchEvent(new Event('gamepadconnected'));
  });
}

async function padPresses(page, names) {
  for (const name of names.split(' ')) {
    await page.evaluate(([button, axes]) => { padStates.push(padState(button, axes), padState(-1)); },
      name === 'stick-left' ? [-1, [-1, 0, 0, 0]] : [PadButtons[name], null]);
    await page.waitForFunction(() => padStates.length === 0);
    await waitIdle(page);
  }
}

async function main() {
  const o = options(['replay', 'help-dir', 'work', 'web']);
  const work = freshDir(path.resolve(o.work));
  const { check, finish } = tally();
  const server = await serve(o.web);
  const url = `http://127.0.0.1:${server.address().port}/korvale.html`;
  const browser = await launch();
  try {
    const context = await browser.newContext({ viewport: { width: 1400, height: 960 }, deviceScaleFactor: 1 });
    const page = await openPage(context, url);
    await waitIdle(page);

    // 42 passes end the deal with the game-over tones; the last pass, Space
    // (for the game-over message), Q and R come together: Space takes the
    // message, the name entry discards Q and R, Enter stores an empty name.
    await startWith(page, { 'KORVALE.CFG': MiniFourColours, 'KORVALE.REC': lowestScores() });
    await act(page, () => clickScreen(page, ...MouseOffButton));
    await act(page, () => page.keyboard.press('4'));
    for (let pass = 0; pass < 41; pass++) await act(page, () => page.keyboard.press('p'));
    await act(page, () => dispatchKeys(page, ['p', ' ', 'q', 'r']));
    await act(page, () => page.keyboard.press('Enter'));
    const rec = (await pageFile(page, 'KORVALE.REC')).memory;
    check(rec !== null && rec[0] === 0 && rec[13] !== 0,
      'keys typed before the game-over tones end are discarded by the name entry: an empty name is stored',
      rec && JSON.stringify(rec.slice(0, 20)));
    await act(page, () => page.keyboard.press(' '));
    await page.keyboard.press('9');
    await page.waitForFunction(() => KorvaleWeb.ended, null, { timeout: 20000 });
    let replayed = await replayNewestRecording(page, o.replay, path.join(work, 'keys'));
    check(/\nbusy [\d.]+ key /.test(replayed.text), 'the keys that came while the program was busy are busy lines');
    check(replayed.status === 0 && sameBytes(replayed.records, (await pageFile(page, 'KORVALE.REC')).memory),
      'the recording replays to the page\'s records', `status ${replayed.status}`);

    // Three presses on Mirror together: the wait takes the first, the poll
    // after it the other two with it, one press of the mouse driver: one
    // mirror.
    await page.reload();
    await waitIdle(page);
    await act(page, () => clickScreen(page, ...StartButton));
    await act(page, () => dispatchPresses(page, MirrorButton, 3));
    await act(page, () => clickScreen(page, ...LeaveButton));
    await clickScreen(page, ...QuitButton);
    await page.waitForFunction(() => KorvaleWeb.ended, null, { timeout: 20000 });
    replayed = await replayNewestRecording(page, o.replay, path.join(work, 'presses'));
    const mirrors = (replayed.trace.match(/^tone 814$/gm) || []).length;
    check(/\nbusy [\d.]+ click /.test(replayed.text) && replayed.status === 0,
      'the presses that came while the program was busy are busy lines, and the recording replays',
      `status ${replayed.status}`);
    check(mirrors === 1, 'three presses before the program polls are one press: one mirror', `${mirrors} mirrors`);

    // The pad alone: from the main menu's middle to Game, the stick to a
    // cell, the tile placed; Menu (Back) leaves the game, whose score
    // enters the records: the name "BC" (A, B; kept; B, C; Enter), a click
    // to go on; then to Quit.
    await startWith(page, { 'KORVALE.CFG': MiniFourColours, 'KORVALE.REC': lowestScores() });
    await connectPad(page);
    await padPresses(page, 'Right Down');
    const hand = await page.evaluate(() => {
      const h = document.getElementById('pad-pointer'), c = KorvalePage.canvas.getBoundingClientRect();
      if (!h || h.hidden) return null;
      const r = h.getBoundingClientRect(), k = c.width / KorvalePage.frame.width, s = KorvalePage.cursorScale;
      return [Math.floor((r.left + KorvalePage.cursor.hotX * s - c.left) / k),
              Math.floor((r.top + KorvalePage.cursor.hotY * s - c.top) / k)];
    });
    check(hand && hand[0] === StartButton[0] - 1 && hand[1] === StartButton[1] - 1,
      'the pad\'s pointer is shown on the Game button it stepped to', JSON.stringify(hand));
    await padPresses(page, 'A stick-left A Back Up Up A Up Up Start');
    const named = (await pageFile(page, 'KORVALE.REC')).memory;
    check(named && named[0] === 2 && named[1] === 66 && named[2] === 67, 'the name chosen with the pad is stored',
      named && JSON.stringify(named.slice(0, 4)));
    await padPresses(page, 'A Right Down Down Down');
    await page.evaluate(() => { padStates.push(padState(0), padState(-1)); });
    await page.waitForFunction(() => KorvaleWeb.ended, null, { timeout: 20000 });
    replayed = await replayNewestRecording(page, o.replay, path.join(work, 'pad'));
    check(['key A', 'key 0x08', 'key B', 'key C', 'key 0x0D'].every((k) => replayed.text.includes(' ' + k + '\n') ||
      replayed.text.includes('\n' + k + '\n')), 'the pad\'s letters and Enter are keys in the recording');
    check(replayed.status === 0 && sameBytes(replayed.records, named),
      'the pad\'s recording replays to the page\'s records', `status ${replayed.status}`);

    // With undo on, a tile at A0, then A0 again: the fine's message, a click,
    // and the Undo button gives the screen before the refusal back. Leaving,
    // the game says that it enters no records, where any score would.
    await page.reload();
    await waitIdle(page);
    const undoButton = () => page.evaluate(() => (KorvalePage.undo.hidden ? 'hidden' : 'shown') +
      (KorvalePage.undo.disabled ? ', disabled' : ', enabled'));
    check(await undoButton() === 'hidden, disabled', 'no Undo button with undo off', await undoButton());
    await page.click('#preferences summary');
    await page.check('#preferences input[name="undo"]');
    await page.click('#preferences summary');
    await startWith(page, { 'KORVALE.CFG': MiniFourColours, 'KORVALE.REC': lowestScores() });
    check(await undoButton() === 'shown, disabled', 'with undo on, an Undo button, disabled', await undoButton());
    await act(page, () => clickScreen(page, ...StartButton));
    await act(page, () => clickScreen(page, ...CellA0));
    const before = await shownScreen(page);
    await act(page, () => clickScreen(page, ...CellA0));
    await act(page, () => clickScreen(page, ...Aside));
    const fined = await shownScreen(page);
    check(await undoButton() === 'shown, enabled', 'after the fine, the Undo button is enabled', await undoButton());
    check(differences(fined, before) !== '', 'the fine changed the screen');
    await act(page, () => page.click('#undo'));
    const diff = differences(await shownScreen(page), before);
    check(!diff, 'the Undo button gives the screen before the refused placement back', diff);
    check(await undoButton() === 'shown, disabled', 'then the Undo button is disabled', await undoButton());
    await act(page, () => clickScreen(page, ...LeaveButton));
    await act(page, () => clickScreen(page, ...Aside));
    await clickScreen(page, ...QuitButton);
    await page.waitForFunction(() => KorvaleWeb.ended, null, { timeout: 20000 });
    const kept = (await pageFile(page, 'KORVALE.REC')).memory;
    check(sameBytes(kept, lowestScores()), 'a game with an undo enters no records, and no name is asked');
    replayed = await replayNewestRecording(page, o.replay, path.join(work, 'undo'));
    check(/\nundo\n/.test(replayed.text) && replayed.status === 0 && sameBytes(replayed.records, kept),
      'the recording holds the undo and replays to the page\'s records', `status ${replayed.status}`);
    check(page.errors.length === 0, 'the page reports no error', page.errors.join('; '));
  } finally {
    await browser.close();
    server.close();
  }
  finish();
}

run(main);
