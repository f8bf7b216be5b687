// A run's recording on the web page when the page goes, in headless
// Chromium: a page closed, and a page reloaded, in the middle of a game after
// a record leaves the run's recording with its ending (korvale-replay on it
// ends with 0, the list shows its score); thirty reloads without input keep
// it and list no empty run; a store that only aborts, or a closed
// connection, is said beside the game, which plays on, and is tried again;
// a large recording opened or dropped on the page is watched, as is one at
// the address after #watch=, and one that cannot be handed over is said
// beside the game. A page reloaded, or closed and opened again, in a game
// goes on there, as one recording; a file changed meanwhile makes a new run,
// said beside the game.
//
//   node web_recording_test.js --web WEB_BUILD_DIR --replay EXE --help-dir DIR --work DIR
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const { options, freshDir, readPng, differences, pageFile, sameBytes, tally, run } = require('./common');
const { launch, openPage, waitIdle, act, shownScreen, clickScreen } = require('./browser');
const { serve } = require('./serve');

// The main menu's buttons (mouse form); a record and a game begun after it,
// with the keyboard form: a tile placed, the game left, a name stored, then
// a new game with one tile placed.
const LanguageButton = [400, 293], MouseOffButton = [400, 325];
const RecordThenPlay = ['4', 'a', '0', 'F10', 'w', 'e', 'b', 'Enter', '4', 'a', '0'];

// The page's recordings: name -> bytes (of those with something in them).
const recordings = (page) => page.evaluate(() => {
  const dir = '/korvale/recordings', files = {};
  for (const name of FS.readdir(dir).filter((n) => n.endsWith('.txt')))
    files[name] = Array.from(FS.readFile(dir + '/' + name));
  return files;
});

// The newest recording with input: the run being played.
async function currentRecording(page) {
  const files = await recordings(page);
  return Object.keys(files).filter((n) => files[n].length > 0).sort().pop();
}

// The list's text for each recording, by name (the list is filled by the
// details' toggle event).
async function listed(page) {
  await page.click('#recordings summary');
  await page.waitForFunction(() => document.querySelectorAll('#recordings li').length > 0, null, { timeout: 10000 });
  const items = await page.evaluate(() => Array.from(document.querySelectorAll('#recordings li')).map((li) => {
    const link = li.querySelector('a[download]');
    return [link ? link.download : null, li.firstChild.textContent];
  }));
  await page.click('#recordings summary');
  return items;
}

const ScoreItem = /^\d{4}-\d\d-\d\d \d\d:\d\d · board 2 · 4 colours · [1-9]\d* score $/;

async function playRecord(page) {
  await act(page, () => clickScreen(page, ...MouseOffButton));
  for (const key of RecordThenPlay) await act(page, () => page.keyboard.press(key));
  return currentRecording(page);
}

// korvale-replay on the recording in an empty folder: its status, and
// whether the text ends as a closed run.
function verify(exe, dir, bytes) {
  const text = Buffer.from(bytes).toString('latin1');
  fs.writeFileSync(path.join(freshDir(dir), 'run.txt'), text);
  const status = spawnSync(exe, ['run.txt'], { cwd: dir, stdio: 'ignore' }).status;
  return { status, ended: /\naway\n(?:.*\n)*close\nexpect KORVALE.CFG \w+\nexpect KORVALE.REC \w+\n$/.test(text), text };
}

async function checkGoing(browser, url, o, work, check) {
  const viewport = { viewport: { width: 1400, height: 960 } };
  const exe = path.resolve(o.replay);
  // A page closed in the middle of a game.
  const closed = await browser.newContext(viewport);
  let page = await openPage(closed, url);
  await waitIdle(page);
  const name = await playRecord(page);
  await page.close();
  page = await openPage(closed, url);
  await waitIdle(page);
  const after = (await recordings(page))[name];
  let v = verify(exe, path.join(work, 'closed'), after || []);
  check(after && v.ended && v.status === 0,
    'a page closed in a game leaves the run\'s recording with its ending; korvale-replay ends with 0', `status ${v.status}`);
  let item = (await listed(page)).find(([n]) => n === name);
  check(item && ScoreItem.test(item[1]), 'the list shows the closed run\'s score', item && item[1]);
  await closed.close();

  // A page closed while the program is busy: F10 ends the game, and the page
  // goes during the game-over tones.
  const busy = await browser.newContext(viewport);
  page = await openPage(busy, url);
  await waitIdle(page);
  await act(page, () => clickScreen(page, ...MouseOffButton));
  for (const key of ['4', 'a', '0']) await act(page, () => page.keyboard.press(key));
  const busyName = await currentRecording(page);
  await page.keyboard.press('F10');
  await page.close();
  page = await openPage(busy, url);
  await waitIdle(page);
  const ended = (await recordings(page))[busyName];
  v = verify(exe, path.join(work, 'busy'), ended || []);
  check(ended && v.ended && v.status === 0,
    'a page closed while the program is busy leaves the run\'s recording with its ending; korvale-replay ends with 0',
    `status ${v.status}`);
  await busy.close();

  // A page reloaded in the middle of a game, then reloaded thirty times
  // without input.
  const reloaded = await browser.newContext(viewport);
  page = await openPage(reloaded, url);
  await waitIdle(page);
  const record = await playRecord(page);
  await page.reload();
  await waitIdle(page);
  const kept = (await recordings(page))[record];
  v = verify(exe, path.join(work, 'reloaded'), kept || []);
  check(kept && v.ended && v.status === 0,
    'a page reloaded in a game leaves the run\'s recording with its ending; korvale-replay ends with 0', `status ${v.status}`);
  item = (await listed(page)).find(([n]) => n === record);
  check(item && ScoreItem.test(item[1]), 'the list shows the reloaded run\'s score', item && item[1]);
  for (let i = 0; i < 30; i++) {
    await page.reload();
    await waitIdle(page);
  }
  const files = await recordings(page);
  check(sameBytes(files[record] || null, kept), 'thirty reloads without input keep the record\'s recording');
  const items = await listed(page);
  const empty = items.filter(([n, text]) => !n || !files[n] || files[n].length === 0 || !/^\d{4}-/.test(text));
  check(items.length === 1 && empty.length === 0, 'and the list holds no run without input',
    JSON.stringify(items.map(([, text]) => text)));
  check(page.errors.length === 0, 'the reloaded page reports no error', page.errors.join('; '));
  await reloaded.close();
  return v.text;
}

// What the page says beside the game, and whether the program waits.
const said = (page) => page.evaluate(() => ({
  storage: document.getElementById('storage').hidden ? null : document.getElementById('storage').textContent,
  notice: document.getElementById('notice').hidden ? null : document.getElementById('notice').textContent,
  shown: document.querySelectorAll('#storage:not([hidden])').length,
  idle: KorvaleWeb.idle,
}));

async function stored(page, names) {
  for (const name of names) {
    const f = await pageFile(page, name);
    if (!sameBytes(f.memory, f.stored)) return false;
  }
  return true;
}

async function checkFailingStore(browser, url, check) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 960 } });
  // While storeAborts is set, each write transaction ends with only an abort
  // event, after its requests succeeded (as at a full disk).
  await context.addInitScript(() => {
    window.storeAborts = false;
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function(...args) {
      const request = put.apply(this, args);
      if (window.storeAborts) request.addEventListener('success', () => this.transaction.abort());
      return request;
    };
  });
  const page = await openPage(context, url);
  await waitIdle(page);
  await page.evaluate(() => { window.storeAborts = true; });
  await act(page, () => clickScreen(page, ...LanguageButton));
  let s = await said(page);
  check(s.idle && s.storage === 'Os recordes não podem ser guardados neste navegador.' && s.shown === 1 &&
    !(await stored(page, ['KORVALE.CFG'])),
  'a store that only aborts is said once beside the game, in its language, and the game waits for input',
  JSON.stringify(s));
  await act(page, () => clickScreen(page, ...LanguageButton));
  s = await said(page);
  check(s.idle && s.storage === 'Records cannot be kept in this browser.' && s.shown === 1,
    'the game plays on while the store fails', JSON.stringify(s));
  // With room again, the store is tried again while the program waits.
  await page.evaluate(() => { window.storeAborts = false; });
  const retried = await page.waitForFunction(() => document.getElementById('storage').hidden, null,
    { timeout: 20000 }).then(() => true, () => false);
  check(retried && await stored(page, ['KORVALE.CFG', 'KORVALE.REC']),
    'the store is tried again without input and then keeps the files; the notice goes');

  // A connection that is closed under the game: the next store opens another.
  await page.evaluate(() => IDBFS.dbs['/korvale'].close());
  await act(page, () => clickScreen(page, ...LanguageButton));
  await act(page, () => clickScreen(page, ...LanguageButton));
  s = await said(page);
  check(s.idle && s.storage === null && await stored(page, ['KORVALE.CFG']),
    'after a closed connection a store on a new one keeps the files', JSON.stringify(s));
  check(page.errors.length === 0, 'the page with a failing store reports no error', page.errors.join('; '));
  await context.close();
}

async function watched(page) {
  await page.waitForFunction(() => typeof KorvaleRecordings !== 'undefined' && KorvaleRecordings.ended, null,
    { timeout: 60000 });
  return page.evaluate(() => [KorvaleRecordings.played, KorvaleRecordings.watchText.length]);
}

async function checkLarge(browser, url, text, work, check) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 960 } });
  const page = await openPage(context, url);
  await waitIdle(page);
  // A recording made large by comment lines after its first.
  const padded = (text, megabytes) => {
    const line = '# ' + 'x'.repeat(97) + '\n', first = text.indexOf('\n') + 1;
    return text.slice(0, first) + line.repeat(megabytes * 10000) + text.slice(first);
  };
  const big = padded(text, 10), file = path.join(work, 'large.txt');
  fs.writeFileSync(file, big);
  await Promise.all([page.waitForNavigation(), page.setInputFiles('#recordings input[type=file]', file)]);
  let w = await watched(page);
  check(w[0] && w[1] === big.length, 'a 10 MB recording opened on the page is watched to its end', JSON.stringify(w));
  await Promise.all([page.waitForNavigation(), page.keyboard.press('x')]);
  await waitIdle(page);

  // 50 MB, dropped on the page.
  const size = text.length + 50e6;
  await Promise.all([page.waitForNavigation(), page.evaluate(({ text, megabytes }) => {
    const line = '# ' + 'x'.repeat(97) + '\n', first = text.indexOf('\n') + 1;
    const data = new DataTransfer();
    data.items.add(new File([text.slice(0, first), line.repeat(megabytes * 10000), text.slice(first)], 'large.txt'));
    document.body.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: data }));
  }, { text, megabytes: 50 })]);
  w = await watched(page);
  check(w[0] && w[1] === size, 'a 50 MB recording dropped on the page is watched to its end', JSON.stringify(w));
  await Promise.all([page.waitForNavigation(), page.keyboard.press('x')]);
  await waitIdle(page);

  // A recording at an address after #watch=, as a records service links its runs.
  const address = 'data:text/plain;charset=utf-8,' + encodeURIComponent(text);
  await page.goto(url + '?at#watch=' + encodeURIComponent(address));
  w = await watched(page);
  check(w[0] && w[1] === text.length, 'a recording at the address after #watch= is watched to its end',
    JSON.stringify(w));
  await Promise.all([page.waitForNavigation(), page.keyboard.press('x')]);
  await waitIdle(page);

  // A browser that has no room for it: said beside the game, which waits on.
  await page.evaluate(() => {
    const open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function(name, ...rest) {
      if (name === 'korvale-watch') throw new DOMException('no room for it', 'QuotaExceededError');
      return open.call(this, name, ...rest);
    };
  });
  await page.setInputFiles('#recordings input[type=file]', file);
  const notice = await page.waitForFunction(() => !document.getElementById('notice').hidden, null, { timeout: 10000 })
    .then(() => said(page), () => null);
  check(notice && notice.idle && notice.notice === 'The recording could not be opened: no room for it',
    'a recording that cannot be handed over is said beside the game', JSON.stringify(notice));
  await context.close();
}

// The screen that korvale-replay shows at the end of a recording's text cut
// short (its ending for now left out), in dir.
function replayedScreen(exe, dir, text) {
  const marker = text.indexOf('\n# The run\'s ending for now');
  fs.writeFileSync(path.join(freshDir(dir), 'cut.txt'), (marker < 0 ? text : text.slice(0, marker + 1)) + 'shot s.png\n');
  spawnSync(exe, ['cut.txt'], { cwd: dir, stdio: 'ignore' });
  return fs.existsSync(path.join(dir, 's.png')) ? readPng(path.join(dir, 's.png')) : null;
}

// A page reloaded, or closed and opened again, in the middle of a game goes
// on where it was (the screen of the recording cut short); played on, the
// run is one recording that korvale-replay ends with 0. A file changed
// meanwhile makes a new run, which is said beside the game.
async function checkResume(browser, url, o, work, check) {
  const viewport = { viewport: { width: 1400, height: 960 } };
  const exe = path.resolve(o.replay);
  const context = await browser.newContext(viewport);
  let page = await openPage(context, url);
  await waitIdle(page);
  await act(page, () => clickScreen(page, ...MouseOffButton));
  for (const key of ['4', 'a', '0', 'ArrowRight']) await act(page, () => page.keyboard.press(key));
  const name = await currentRecording(page);
  const cut = Buffer.from((await recordings(page))[name]).toString('latin1');
  await page.reload();
  await waitIdle(page);
  let text = Buffer.from((await recordings(page))[name] || []).toString('latin1');
  let expected = replayedScreen(exe, path.join(work, 'resume-reloaded'), text);
  let shown = await shownScreen(page);
  check(expected && differences(shown, expected) === '', 'a page reloaded in a game shows the game where it was',
    expected ? differences(shown, expected) : 'no shot');
  await page.close();
  page = await openPage(context, url);
  await waitIdle(page);
  shown = await shownScreen(page);
  check(expected && differences(shown, expected) === '', 'and so does the page closed and opened again',
    expected ? differences(shown, expected) : 'no shot');
  for (const key of ['ArrowRight', 'F10', 'w', 'e', 'b', 'Enter', ' ']) await act(page, () => page.keyboard.press(key));
  await page.close();
  page = await openPage(context, url);
  await waitIdle(page);
  const files = await recordings(page);
  const played = Object.keys(files).filter((n) => files[n].length > 0);
  const v = verify(exe, path.join(work, 'resumed'), files[name] || []);
  check(played.length === 1 && v.text.startsWith(cut) && v.ended && v.status === 0,
    'the game played on is one recording, which korvale-replay ends with 0',
    `${played.length} recordings, status ${v.status}`);
  check(page.errors.length === 0, 'the resumed page reports no error', page.errors.join('; '));
  await context.close();

  // The settings changed since (as a page that went kept them): a new run.
  const changed = await browser.newContext(viewport);
  page = await openPage(changed, url);
  await waitIdle(page);
  await act(page, () => clickScreen(page, ...MouseOffButton));
  for (const key of ['4', 'a', '0']) await act(page, () => page.keyboard.press(key));
  const left = await currentRecording(page);
  await page.close();
  await changed.addInitScript(() => {
    const files = JSON.parse(localStorage.getItem('korvale-unstored') || '{}');
    files['/korvale/KORVALE.CFG'] = '\x02\x00\x04\x00\x07\x00\x00\x00\x01';
    localStorage.setItem('korvale-unstored', JSON.stringify(files));
  });
  page = await openPage(changed, url);
  await waitIdle(page);
  const before = (await recordings(page))[left];
  const s = await said(page);
  check(s.idle && s.notice === 'O jogo interrompido não pôde continuar como estava: começa um jogo novo.',
    'a file changed since makes a new run, said once beside the game in its language', JSON.stringify(s));
  await act(page, () => clickScreen(page, ...LanguageButton));
  const after = await recordings(page);
  check(sameBytes(after[left], before) && Object.keys(after).filter((n) => after[n].length > 0).length === 2,
    'the recording cut short is kept as it was, and the new run has its own', Object.keys(after).join(' '));
  await changed.close();
}

async function main() {
  const o = options(['replay', 'help-dir', 'work', 'web']);
  const work = freshDir(path.resolve(o.work));
  const { check, finish } = tally();
  const server = await serve(o.web);
  const url = `http://127.0.0.1:${server.address().port}/korvale.html`;
  const browser = await launch();
  try {
    const text = await checkGoing(browser, url, o, work, check);
    await checkFailingStore(browser, url, check);
    await checkLarge(browser, url, text, work, check);
    await checkResume(browser, url, o, work, check);
  } finally {
    await browser.close();
    server.close();
  }
  finish();
}

run(main);
