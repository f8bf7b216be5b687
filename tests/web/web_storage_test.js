// The player's files in the browser when things go wrong, in headless
// Chromium: a second tab finds the game open in the first and takes it over
// (the first saves its records, stores them and stops); with no IndexedDB
// the game plays on and says once that records cannot be kept; after a
// quota error a later store keeps every file.
//
//   node web_storage_test.js --web WEB_BUILD_DIR --replay EXE --help-dir DIR --work DIR
'use strict';
const { options, pageFile, sameBytes, tally, run } = require('./common');
const { launch, openPage, waitIdle, act, clickScreen } = require('./browser');
const { serve } = require('./serve');

const LanguageButton = [400, 293];

// What the page shows: the notices, the ended text, whether the game's screen is up.
const shown = (page) => page.evaluate(() => ({
  storage: document.getElementById('storage').hidden ? null : document.getElementById('storage').textContent,
  elsewhere: document.getElementById('elsewhere').hidden ? null : document.getElementById('elsewhere-text').textContent,
  ended: document.getElementById('ended').hidden ? null : document.getElementById('ended-text').textContent,
  idle: typeof KorvaleWeb !== 'undefined' && KorvaleWeb.idle,
}));

async function main() {
  const o = options(['web']);
  const { check, finish } = tally();
  const server = await serve(o.web);
  const url = `http://127.0.0.1:${server.address().port}/korvale.html`;
  const browser = await launch();
  const viewport = { viewport: { width: 1400, height: 1000 } };
  try {
    // Two tabs of one browser.
    const context = await browser.newContext(viewport);
    const first = await openPage(context, url);
    await waitIdle(first);
    const second = await openPage(context, url);
    await second.waitForFunction(() => !document.getElementById('elsewhere').hidden, null, { timeout: 20000 });
    let s = await shown(second);
    check(s.elsewhere === 'The game is open in another tab.' && !s.idle, 'a second tab says the game is open in another');
    const before = await pageFile(first, 'KORVALE.REC');
    check(before.memory !== null && before.memory.length === 0, 'the first tab has not written its records yet');
    await second.click('#take-over');
    await waitIdle(second);
    await first.waitForFunction(() => !document.getElementById('ended').hidden, null, { timeout: 20000 });
    s = await shown(first);
    check(s.ended === 'The game went on in another tab.', 'the first tab stops and says so', JSON.stringify(s));
    const handed = await pageFile(second, 'KORVALE.REC');
    check(handed.memory !== null && handed.memory.length === 3564,
      'the second tab plays on the records that the first saved and stored');
    await context.close();

    // No IndexedDB (the private windows of some browsers refuse it).
    const bare = await browser.newContext(viewport);
    await bare.addInitScript(() => {
      IDBFactory.prototype.open = () => { throw new DOMException('no storage here', 'SecurityError'); };
    });
    const page = await openPage(bare, url);
    await waitIdle(page);
    await act(page, () => clickScreen(page, ...LanguageButton));
    s = await shown(page);
    const cfg = await page.evaluate(() => Array.from(FS.readFile('/korvale/KORVALE.CFG')));
    check(s.idle && s.storage === 'Os recordes não podem ser guardados neste navegador.' && cfg[6] === 0,
      'without IndexedDB the game plays on and says so in its language', JSON.stringify(s));
    check(await page.evaluate(() => document.querySelectorAll('#storage:not([hidden])').length === 1),
      'the notice is shown once');
    await bare.close();

    // A quota error at first, then room again: the next store keeps every file.
    const full = await browser.newContext(viewport);
    await full.addInitScript(() => {
      window.storeIsFull = true;
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function(...args) {
        if (window.storeIsFull) throw new DOMException('no room', 'QuotaExceededError');
        return put.apply(this, args);
      };
    });
    const quota = await openPage(full, url);
    await waitIdle(quota);
    s = await shown(quota);
    const unsaved = await pageFile(quota, 'KORVALE.CFG');
    check(s.storage === 'Records cannot be kept in this browser.' && unsaved.memory !== null && unsaved.stored === null,
      'a quota error is said, and the files stay in memory', JSON.stringify(s));
    await quota.evaluate(() => { window.storeIsFull = false; });
    await act(quota, () => clickScreen(quota, ...LanguageButton));
    let kept = true;
    for (const name of ['KORVALE.CFG', 'KORVALE.REC', 'KORVALEI.CPT']) {
      const f = await pageFile(quota, name);
      kept = kept && sameBytes(f.memory, f.stored);
    }
    check(kept, 'once there is room, the next store keeps every file');
    await full.close();
  } finally {
    await browser.close();
    server.close();
  }
  finish();
}

run(main);
