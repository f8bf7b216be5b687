// Ranked play in the browser, in headless Chromium, with the real records
// service serving the page (korvale-records --web): the page takes its own
// origin's service, plays a game on a deal fetched ahead, submits the run
// when the program ends, shows the verdict beside the game, and the game
// reaches the service's table.
//
//   node web_ranked_test.js --web WEB_BUILD_DIR --records EXE --replay EXE --work DIR
'use strict';
const { spawn } = require('child_process');
const path = require('path');
const { options, freshDir, tally, run } = require('./common');
const { launch, openPage, waitIdle, act, clickScreen } = require('./browser');

const MouseOffButton = [400, 326];

// korvale-records on a SQLite file of its own, serving the page; its port
// once it says it listens.
function startService(o, work) {
  const service = spawn(path.resolve(o.records), ['serve', '--listen', '127.0.0.1:0', '--database',
    'sqlite:' + path.join(work, 'records.db'), '--web', path.resolve(o.web), '--verifier', path.resolve(o.replay)],
  { stdio: ['ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    let said = '';
    service.stderr.on('data', (data) => {
      said += data;
      const m = /listening on [\d.]+:(\d+)/.exec(said);
      if (m) resolve({ service, port: Number(m[1]) });
    });
    service.on('exit', () => reject(new Error('korvale-records ended: ' + said)));
  });
}

async function main() {
  const o = options(['web', 'records', 'replay', 'work']);
  const work = freshDir(path.resolve(o.work));
  const { check, finish } = tally();
  const { service, port } = await startService(o, work);
  const origin = `http://127.0.0.1:${port}`;
  const browser = await launch();
  try {
    const context = await browser.newContext({ viewport: { width: 1400, height: 960 }, deviceScaleFactor: 1 });
    const page = await openPage(context, origin + '/korvale.html');
    await waitIdle(page);
    check(await page.evaluate(() => KorvaleRanked.server) === origin, 'the page takes its own origin\'s service');
    check(await page.evaluate(() => document.querySelector('#preferences input[name="records-server"]').value) === origin,
      'the Preferences panel shows the service');
    await page.waitForFunction(() => KorvaleRanked.deal !== null, null, { timeout: 20000 });

    // A tile at A0, F10, the name AB; then the program ends with 9.
    await act(page, () => clickScreen(page, ...MouseOffButton));
    await act(page, () => page.keyboard.press('4'));
    await act(page, () => page.keyboard.press('a'));
    await act(page, () => page.keyboard.press('0'));
    await act(page, () => page.keyboard.press('F10'));
    await act(page, () => page.keyboard.type('ab'));
    await act(page, () => page.keyboard.press('Enter'));
    await act(page, () => page.keyboard.press(' '));
    await page.keyboard.press('9');
    await page.waitForFunction(() => /^Verified and ranked/.test(document.getElementById('ranked').textContent), null,
      { timeout: 30000 }).catch(() => {});
    const said = await page.evaluate(() => document.getElementById('ranked').textContent);
    check(/^Verified and ranked: \d+, place 1\.$/.test(said), 'the verdict shows beside the game', said);
    const table = await (await fetch(origin + '/api/records?board=2&colours=4')).json();
    check(table.records.length === 1 && table.records[0].name === 'AB' && table.records[0].score > 0,
      'the game reaches the table', JSON.stringify(table));
    check(await page.evaluate(() => document.getElementById('tables').href) === origin + '/',
      'the page links the service\'s tables');
    check(page.errors.length === 0, 'the page reports no error', page.errors.join(' | '));
  } finally {
    await browser.close();
    service.kill('SIGTERM');
  }
  finish();
}

run(main);
