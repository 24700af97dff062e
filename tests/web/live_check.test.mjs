// The editor page's live check in headless Chromium: it searches in a web worker, so the page's
// frames keep coming while a check runs, and its findings show on the status line; a page whose
// worker cannot start says so there and goes on. Run with node --test after building the pages.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {
  launchBrowser,
  newPage,
  openGame,
  pageIntoPlay,
  pagePoint,
  scratchFolder,
  serve,
  sleep,
  statusLines,
  storyPageView,
  viewShot,
  webFolder,
} from './lib.mjs';

let scratch;
let pages;

before(async () => {
  assert.ok(fs.existsSync(path.join(webFolder, 'editor.html')), `no pages built in ${webFolder}`);
  scratch = scratchFolder('live-check');
  pages = await Promise.all([0, 1, 2].map((k) => storyPageView(k, scratch)));
});

after(() => fs.rmSync(scratch, {recursive: true, force: true}));

// Keys are read once a frame, and a loaded machine can draw few of them: each key is held a while.
async function hold(page, keys, ms = 300) {
  for (const key of keys) await page.keyboard.down(key);
  await sleep(ms);
  for (const key of [...keys].reverse()) await page.keyboard.up(key);
}

// The status line's text, top line first; none while it is hidden.
async function statusNow(page) {
  return statusLines(await viewShot(page, path.join(scratch, 'status.png')));
}

async function waitForStatus(page, text, seconds = 60) {
  const deadline = Date.now() + seconds * 1000;
  let lines = [];
  while (Date.now() < deadline) {
    lines = await statusNow(page);
    if (lines.some((line) => line.includes(text))) return lines;
    await sleep(100);
  }
  throw new Error(`the status line did not say "${text}" within ${seconds} s; it said:\n${
    lines.join('\n')}`);
}

// Notes the time of every animation frame and the page's own frame count at it.
function watchFrames(page) {
  return page.evaluate(() => {
    window.framesSeen = [];
    const note = () => {
      window.framesSeen.push([performance.now(), window.vornhalePage.frames]);
      requestAnimationFrame(note);
    };
    requestAnimationFrame(note);
  }).then(() => page.waitForFunction(() => window.framesSeen.length >= 5, {timeout: 20000}));
}

// Opens the editor page, pages into play, watches its frames and shows the status line with H.
async function openEditor(browser, url) {
  const page = await newPage(browser);
  await openGame(page, new URL('editor.html', url).href);
  await pageIntoPlay(page, pages, scratch);
  await watchFrames(page);
  // After each press the frame is given a while to change, so that a press that was seen is
  // not pressed again.
  for (let tries = 0; tries < 10; ++tries) {
    await hold(page, ['h']);
    const deadline = Date.now() + 3000;
    while (Date.now() < deadline) {
      if ((await statusNow(page)).length > 0) return page;
      await sleep(200);
    }
  }
  throw new Error('H did not show the status line');
}

// The searches the page has asked for, with the times of their asking and answer.
const searches = (page) => page.evaluate(() => window.Module.searches ?? []);

// How the page's frames went while a search ran: how many the page drew between its asking and
// its answer, the longest time between two animation frames around and within it, and the
// page's usual time between two frames over all that was watched.
async function framesWhile(page, search) {
  const seen = await page.evaluate(() => window.framesSeen);
  // The first frame begun after the asking, which may be the very frame that asked, and the
  // first after the answer.
  const first = seen.findIndex(([time]) => time >= search.askedAt);
  const after = seen.findIndex(([time]) => time > search.answeredAt);
  assert.ok(first > 0 && after > first,
            `the frames around the search were not watched: ${JSON.stringify(search)}, frames ` +
            `watched from ${seen[0]?.[0]} to ${seen.at(-1)?.[0]}`);
  const gaps = seen.slice(1).map(([time], k) => time - seen[k][0]);
  const longestGap = Math.max(...gaps.slice(first - 1, after));
  const usualGap = [...gaps].sort((a, b) => a - b)[Math.floor(gaps.length / 2)];
  return {
    length: search.answeredAt - search.askedAt,
    frames: seen[after - 1][1] - seen[first][1],
    longestGap,
    usualGap,
  };
}

describe('the editor page\'s live check', () => {
  let session;
  let server;

  before(async () => {
    server = await serve(webFolder);
    session = await launchBrowser();
  });
  after(async () => {
    await session?.close();
    await server?.close();
  });

  test('searches beside the page, whose frames keep coming, and shows each finding on the line',
       async () => {
    const page = await openEditor(session.browser, server.url);
    await waitForStatus(page, 'can be finished: one run collects all 10 memories');

    // A 3 x 3 stroke of rock where the figure starts, in rows 301 to 303 of columns 49 to 51:
    // from inside the rock the figure reaches no memory.
    const point = await pagePoint(page, 400, 284);
    await page.mouse.move(point.x, point.y);
    await page.keyboard.down('3');
    await page.keyboard.down('a');
    await sleep(300);
    await page.mouse.down();
    await waitForStatus(page, 'row 302 column 50: rock |', 30);
    await page.mouse.up();
    await page.keyboard.up('a');
    await page.keyboard.up('3');
    await waitForStatus(page, 'cannot be finished: the best run found collects 0 of 10 memories');

    // Ctrl+Z takes the stroke back, and the whole shipped world is searched again.
    const asked = (await searches(page)).length;
    await hold(page, ['Control', 'z']);
    await waitForStatus(page, 'can be finished: one run collects all 10 memories');
    const all = await searches(page);
    assert.ok(all.length > asked, 'the undo asked for no check');
    assert.ok(all.every((search) => search.failedAt === null), JSON.stringify(all));

    // A search on the page's own thread would hold up the frame in which it runs: the page would
    // draw no frame while it ran, and one gap between frames would span all of it, far longer
    // than the page's usual time between frames. In a worker the frames go on at the page's own
    // pace, however long the search takes and however busy the machine. The searches of the
    // whole world (the first, with the worker's start, and the undo's) take long enough to tell;
    // the shipped world's takes about 0.3 s on this machine, more when it is busy.
    const long = all.filter((search) => search.answeredAt - search.askedAt >= 100);
    assert.ok(long.length > 0, `no search took long enough to tell: ${JSON.stringify(all)}`);
    for (const search of long) {
      const seen = await framesWhile(page, search);
      const said = `a check of ${seen.length.toFixed(0)} ms: ${seen.frames} frames, the longest ` +
                   `gap ${seen.longestGap.toFixed(0)} ms, the page's usual gap ` +
                   `${seen.usualGap.toFixed(0)} ms`;
      console.log(said);
      assert.ok(seen.frames >= 1, said);
      const stall = seen.longestGap > Math.max(250, 4 * seen.usualGap);
      assert.ok(!(stall && seen.longestGap > seen.length / 2), said);
    }
    await page.close();
  });

  // Each way a worker can fail to start: its script, its program or the program's code missing.
  for (const missing of ['search-worker.js', 'vornhale-search-worker.js',
                         'vornhale-search-worker.wasm']) {
    test(`says on the line that the search could not run, and goes on, without ${missing}`,
         async () => {
      const lacking = await serve(webFolder, {missing: [missing]});
      try {
        const page = await openEditor(session.browser, lacking.url);
        await waitForStatus(page, 'reachability unknown: the level search could not run');
        await page.waitForFunction(() => document.getElementById('log').innerText
            .includes('The live check could not search: '), {timeout: 10000});

        // The editor goes on: the pointer's cell follows the mouse, a stroke paints, and the
        // check that follows it fails the same way.
        const point = await pagePoint(page, 400, 284);
        await page.mouse.move(point.x, point.y);
        await waitForStatus(page, 'row 302 column 50: empty |', 30);
        const asked = (await searches(page)).length;
        await page.keyboard.down('3');
        await sleep(300);
        await page.mouse.down();
        await waitForStatus(page, 'row 302 column 50: rock |', 30);
        await page.mouse.up();
        await page.keyboard.up('3');
        await page.waitForFunction((count) => window.Module.searches.length > count &&
                                              window.Module.searches.at(-1).failedAt !== null,
                                   {timeout: 30000}, asked);
        await waitForStatus(page, 'reachability unknown: the level search could not run');
        const frames = await page.evaluate(() => window.vornhalePage.frames);
        await page.waitForFunction((count) => window.vornhalePage.frames > count + 10,
                                   {timeout: 20000}, frames);
        await page.close();
      } finally {
        await lacking.close();
      }
    });
  }
});
