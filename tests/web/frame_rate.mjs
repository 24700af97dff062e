// Measures the play page in headless Chromium with SwiftShader and prints one line of JSON:
//   firstFrameSeconds     from opening the page to its first frame, with a key pressed as soon as
//                         the page shows (the page starts the game on the first key)
//   downloadBytes         everything the first visit took from the host, headers and all, until
//                         the service worker kept every file of the page for visits without one
//   withoutWorkerBytes    the same for a first visit in a browser that gives the page no service
//                         worker, measured beside it
//   workerFileBytes       the files there for the service worker and installing: the worker
//                         itself, the list of the pages' files and the manifest
//   framesPerSecond       the page's own frame counter over the measured seconds of play, the
//                         figure walking right
//   phoneFramesPerSecond  the same on a phone turned on its side (844 x 390 CSS pixels at three
//                         device pixels each, emulated: see holdPhone; a touch screen), Right
//                         held by a finger on the page's control
//
//   node tests/web/frame_rate.mjs [SECONDS]
//
// tests/bench/run.py runs it and puts the figures in its table.
import fs from 'node:fs';
import path from 'node:path';

import {
  desktopViewShot,
  fingersOn,
  launchBrowser,
  masked,
  matchAny,
  middleOf,
  newPage,
  newPhonePage,
  pageHolds,
  phoneTurned,
  promptCorner,
  scratchFolder,
  sleep,
  serve,
  storyPageView,
  viewShot,
  webFolder,
} from './lib.mjs';

const seconds = Number(process.argv[2] ?? 10);
const scratch = scratchFolder('frame-rate');

// Holds the story's key until the view shows play: none of chapter one's pictures.
async function intoPlay(page, hold, release, shoot) {
  const pages = await Promise.all([0, 1, 2].map((k) => storyPageView(k, scratch)));
  await hold();
  const deadline = Date.now() + 40000;
  for (;;) {
    const shot = await shoot(page, path.join(scratch, 'shot.png'));
    const view = await masked(shot, [promptCorner], path.join(scratch, 'view.png'));
    if ((await matchAny(view, pages)) === null) break;
    if (Date.now() > deadline) throw new Error('the page was still in the story after 40 s');
    await sleep(200);
  }
  await release();
}

// The page's own frame counter over the measured seconds of play.
async function framesPerSecondOf(page) {
  await sleep(500);
  const count = () => page.evaluate(() => [window.vornhalePage.frames, performance.now()]);
  const [framesBefore, timeBefore] = await count();
  await sleep(seconds * 1000);
  const [framesAfter, timeAfter] = await count();
  return ((framesAfter - framesBefore) * 1000) / (timeAfter - timeBefore);
}

// A first visit: its bytes from the host until the page is ready and, with a service worker,
// every file is kept. The page plays on.
async function firstVisit(browser, server, {worker}) {
  const before = server.sent();
  const page = await newPage(browser);
  if (!worker) {
    await page.evaluateOnNewDocument(() => {
      delete Navigator.prototype.serviceWorker;
    });
  }
  await page.goto(server.url, {waitUntil: 'domcontentloaded'});
  await page.keyboard.press('x');
  await page.waitForFunction(() => window.vornhalePage.firstFrameAt !== null, {timeout: 60000});
  if (worker) {
    await pageHolds(page, () => window.vornhalePage.offlineReady, 60, 'every file kept');
  } else {
    await sleep(2000);
  }
  return {page, bytes: server.sent() - before};
}

const plainServer = await serve(webFolder);
const server = await serve(webFolder);
const plain = await launchBrowser();
const desktop = await launchBrowser();
const phone = await launchBrowser();
try {
  const {bytes: withoutWorkerBytes, page: plainPage} = await firstVisit(plain.browser, plainServer,
                                                                        {worker: false});
  await plainPage.close();
  const {bytes: downloadBytes, page} = await firstVisit(desktop.browser, server, {worker: true});
  const firstFrameSeconds = (await page.evaluate(() => window.vornhalePage.firstFrameAt)) / 1000;
  const workerFileBytes = ['service-worker.js', 'files.json', 'manifest.webmanifest'].reduce(
      (sum, name) => sum + fs.statSync(path.join(webFolder, name)).size, 0);

  await intoPlay(page, () => page.keyboard.down('z'), () => page.keyboard.up('z'), viewShot);
  await page.keyboard.down('ArrowRight');
  const framesPerSecond = await framesPerSecondOf(page);
  await page.keyboard.up('ArrowRight');
  await page.close();

  const turned = await newPhonePage(phone.browser, phoneTurned, {emulatedPixels: true});
  await turned.goto(server.url);
  await turned.waitForFunction(() => window.vornhalePage?.ready, {timeout: 60000});
  const fingers = await fingersOn(turned);
  await fingers.tap(1, await middleOf(await turned.$('#cover')));
  const control = async (name) => middleOf(await turned.$(`::-p-aria(${name})`));
  await intoPlay(turned, async () => fingers.down(2, await control('Jump')),
                 () => fingers.up(2), desktopViewShot);
  await fingers.down(3, await control('Right'));
  const phoneFramesPerSecond = await framesPerSecondOf(turned);
  await fingers.up(3);

  console.log(JSON.stringify({firstFrameSeconds, downloadBytes, withoutWorkerBytes,
                              workerFileBytes, framesPerSecond, phoneFramesPerSecond}));
} finally {
  await Promise.all([plain.close(), desktop.close(), phone.close()]);
  await Promise.all([plainServer.close(), server.close()]);
  fs.rmSync(scratch, {recursive: true, force: true});
}
