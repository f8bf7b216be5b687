// The history on the web page, in headless Chromium: each finished game is
// a line of history.csv in the browser's storage; the Statistics panel
// shows its table (against figures worked out by hand for a history put in
// the page's folder, a damaged line said), a chart per board and colour
// count drawn by the library that only the panel's opening loads, and the
// download of the same CSV.
//
//   node web_history_test.js --web WEB_BUILD_DIR --replay EXE --help-dir DIR --work DIR
'use strict';
const fs = require('fs');
const { options, pageFile, sameBytes, tally, run } = require('./common');
const { launch, openPage, waitIdle, act, clickScreen } = require('./browser');
const { serve } = require('./serve');

const MouseOffButton = [400, 325];
const Header = 'date,board,colours,score,placements,passes,duration,rank,recording,undo\r\n';
const FirstHeader = 'date,board,colours,score,placements,passes,duration,rank,recording\r\n';  // no undo column

// The panel opened: its table's rows (cells' text), its notes, and its charts' canvases.
async function panel(page) {
  await page.click('#statistics summary');
  await page.waitForFunction(() => document.querySelector('#statistics .panel').childElementCount > 0, null,
    { timeout: 10000 });
  await page.waitForFunction(() => document.querySelectorAll('#statistics table').length === 0 ||
    document.querySelectorAll('#statistics canvas').length > 0, null, { timeout: 10000 }).catch(() => {});
  const shown = await page.evaluate(() => {
    const p = document.querySelector('#statistics .panel');
    return {
      rows: Array.from(p.querySelectorAll('tr')).map((tr) => Array.from(tr.children).map((c) => c.textContent)),
      notes: Array.from(p.querySelectorAll('p')).map((e) => e.textContent),
      charts: p.querySelectorAll('canvas').length,
      titles: Array.from(p.querySelectorAll('h3')).map((e) => e.textContent),
    };
  });
  await page.click('#statistics summary');
  return shown;
}

async function main() {
  const o = options(['work', 'web']);
  const { check, finish } = tally();
  const server = await serve(o.web);
  const url = `http://127.0.0.1:${server.address().port}/korvale.html`;
  const browser = await launch();
  try {
    const context = await browser.newContext({ viewport: { width: 1400, height: 960 }, acceptDownloads: true });
    const page = await openPage(context, url);
    const library = [];
    page.on('request', (r) => { if (r.url().endsWith('/dygraph.min.js')) library.push(r.url()); });
    await waitIdle(page);
    let shown = await panel(page);
    check(shown.notes.length === 1 && shown.notes[0] === 'No finished games yet.' && shown.rows.length === 0,
      'before any game the panel says there is none', JSON.stringify(shown));

    // Two games left at once (score 0, the default board and colours).
    await act(page, () => clickScreen(page, ...MouseOffButton));
    for (const key of ['4', 'F10', '4', 'F10']) await act(page, () => page.keyboard.press(key));
    const file = await pageFile(page, 'history.csv');
    const text = Buffer.from(file.memory || []).toString('latin1');
    const recording = await page.evaluate(() => FS.readdir('/korvale/recordings').filter((n) => n.endsWith('.txt'))
      .sort().pop());
    const line = `\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,9x8,4,0,0,0,\\d+,,${recording.replace(/\./g, '\\.')},\\r\\n`;
    check(new RegExp(`^${Header}(${line}){2}$`).test(text), 'each game is a line of history.csv', text);
    check(sameBytes(file.memory, file.stored), 'IndexedDB holds history.csv as the page does');
    shown = await panel(page);
    check(JSON.stringify(shown.rows) === JSON.stringify([
      ['board', 'colours', 'games', 'best', 'median', 'last 10', 'trend'],
      ['9x8', '4', '2', '0', '0.0', '0.0', '-']]), 'the panel shows the games played', JSON.stringify(shown.rows));
    check(shown.charts > 0 && library.length === 1, 'the chart library is loaded once the panel opens, and draws',
      JSON.stringify({ charts: shown.charts, library }));

    // A history worked out by hand (see tests/desktop/history_test.cpp), with a damaged line, in a file
    // of the first version's columns.
    let hand = FirstHeader;
    [100, 300, 200, 500, 400, 700, 600, 900, 800, 1000, 1200, 1100].forEach((score, i) => {
      hand += `2026-12-${10 + i} 20:00:00,9x8,5,${score},50,3,600,,r\r\n`;
      if (i === 2) hand += '2026-12-12 20:00:00,9x8,5,one hundred,50,3,600,,r\r\n';
    });
    hand += '2026-12-30 08:00:00,11x10,6,50,80,20,1500,2,r\r\n2026-12-31 08:00:00,11x10,6,-30,70,30,1700,,r\r\n';
    await page.evaluate((t) => FS.writeFile('/korvale/history.csv', t), hand);
    shown = await panel(page);
    check(JSON.stringify(shown.rows) === JSON.stringify([
      ['board', 'colours', 'games', 'best', 'median', 'last 10', 'trend'],
      ['9x8', '5', '12', '1200', '650.0', '740.0', '+540.0'],
      ['11x10', '6', '2', '50', '10.0', '10.0', '-']]), 'the table is the one worked out by hand',
    JSON.stringify(shown.rows));
    check(shown.notes[0] === 'history.csv: 1 damaged line skipped (5)', 'a damaged line is said', shown.notes[0]);
    check(JSON.stringify(shown.titles) === JSON.stringify(['9x8, 5 colours', '11x10, 6 colours']) &&
      shown.charts >= 2, 'a chart per board and colour count', JSON.stringify(shown));

    // The download is the file's bytes.
    await page.click('#statistics summary');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#statistics a[download]')]);
    const downloaded = fs.readFileSync(await download.path(), 'latin1');
    check(download.suggestedFilename() === 'history.csv' && downloaded === hand, 'the download is history.csv',
      download.suggestedFilename());
    await page.click('#statistics summary');
    check(page.errors.length === 0, 'the page reports no error', page.errors.join('; '));
    await context.close();
  } finally {
    await browser.close();
    server.close();
  }
  finish();
}

run(main);
