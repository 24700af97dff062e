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

// Notes the time of every animation frame and the page's own frame count at it, and the time of
// every turn of a short timer, which runs whenever the page's thread is free.
function watchFrames(page) {
  return page.evaluate(() => {
    window.framesSeen = [];
    window.turnsSeen = [];
    const note = () => {
      window.framesSeen.push([performance.now(), window.vornhalePage.frames]);
      requestAnimationFrame(note);
    };
    requestAnimationFrame(note);
    setInterval(() => window.turnsSeen.push(performance.now()), 10);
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

// Times noted around a span: whether some came before it and some after it, the first within it
// or after it, how many fell within it, the longest time between two of them from the last
// before it to the first after it, and the usual time between two over all that was watched.
function gapsAround(times, from, to) {
  const gaps = times.slice(1).map((time, k) => time - times[k]);
  const first = times.findIndex((time) => time >= from);
  const after = times.findIndex((time) => time > to);
  return {
    watched: first > 0 && after >= first,
    first,
    within: after - first,
    longest: Math.max(...gaps.slice(first - 1, after)),
    usual: [...gaps].sort((a, b) => a - b)[Math.floor(gaps.length / 2)],
  };
}

// How the page went while a search ran: how many frames it drew between the asking and the
// answer, the longest time between two animation frames around and within it, the longest time
// in which its thread could run nothing else, and the usual times between two frames and
// between two turns of the timer over all that was watched.
async function framesWhile(page, search) {
  const {framesSeen, turnsSeen} = await page.evaluate(() => ({
    framesSeen: window.framesSeen,
    turnsSeen: window.turnsSeen,
  }));
  // The frames begun after the asking, of which the first may be the very frame that asked.
  const frames = gapsAround(framesSeen.map(([time]) => time), search.askedAt, search.answeredAt);
  const turns = gapsAround(turnsSeen, search.askedAt, search.answeredAt);
  assert.ok(frames.watched && turns.watched,
            `the page around the search was not watched: ${JSON.stringify(search)}, frames ` +
            `watched from ${framesSeen[0]?.[0]} to ${framesSeen.at(-1)?.[0]}, the thread from ` +
            `${turnsSeen[0]} to ${turnsSeen.at(-1)}`);
  const drawn = (k) => framesSeen[k][1];
  return {
    length: search.answeredAt - search.askedAt,
    frames: frames.within > 0 ? drawn(frames.first + frames.within - 1) - drawn(frames.first) : 0,
    longestGap: frames.longest,
    usualGap: frames.usual,
    turns: turns.within,
    longestWait: turns.longest,
    usualWait: turns.usual,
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
    // from inside the rock the figure reaches no memory. The editor must have seen the pointer
    // there before the button goes down: a busy page can take the press in a frame that still
    // has the pointer where it was, and the stroke would then paint from there.
    const point = await pagePoint(page, 400, 284);
    await page.mouse.move(point.x, point.y);
    await waitForStatus(page, 'row 302 column 50: empty |', 30);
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

    // A search on the page's own thread would hold up the frame in which it runs: the thread
    // could run nothing else while it ran, no timer and no frame, and one wait of the timer would
    // span all of it, far longer than the thread's usual wait. In a worker the thread stays free
    // to take every frame the browser offers, however long the search takes and however busy the
    // machine. The frames themselves are the browser's to offer: on a busy machine of two
    // processors its compositor can offer none for most of a second while the thread waits idle
    // (a worker that starts and compiles its program, a shot of the view, other work beside it),
    // so they are told, but the thread is what is judged. The searches of the whole world (the
    // first, with the worker's start, and the undo's) take long enough to tell; the shipped
    // world's takes about 0.3 s on this machine, more when it is busy. The stroke's, which the
    // rock ends at once, is answered as soon as the frame that asked for it is over.
    const whole = [all[0], ...all.slice(asked)];
    for (const search of whole) {
      const seen = await framesWhile(page, search);
      const said = `a check of ${seen.length.toFixed(0)} ms: ${seen.frames} frames, the longest ` +
                   `gap ${seen.longestGap.toFixed(0)} ms, the page's usual gap ` +
                   `${seen.usualGap.toFixed(0)} ms; ${seen.turns} turns of the timer, its ` +
                   `longest wait ${seen.longestWait.toFixed(0)} ms, its usual wait ` +
                   `${seen.usualWait.toFixed(0)} ms`;
      console.log(said);
      assert.ok(seen.turns >= 1, said);
      const stall = seen.longestWait > Math.max(250, 4 * seen.usualWait);
      assert.ok(!(stall && seen.longestWait > seen.length / 2), said);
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
