// Measures the play page in headless Chromium with SwiftShader and prints one line of JSON:
//   firstFrameSeconds   from opening the page to its first frame, with a key pressed as soon as
//                       the page shows (the page starts the game on the first key)
//   downloadBytes       everything the page took over the network, headers and all
//   framesPerSecond     the page's own frame counter over the measured seconds of play, the
//                       figure walking right
//
//   node tests/web/frame_rate.mjs [SECONDS]
//
// tests/bench/run.py runs it and puts the figures in its table.
import fs from 'node:fs';
import path from 'node:path';

import {
  launchBrowser,
  masked,
  matchAny,
  newPage,
  promptCorner,
  scratchFolder,
  serve,
  sleep,
  storyPageView,
  viewShot,
  webFolder,
} from './lib.mjs';

const seconds = Number(process.argv[2] ?? 10);
const scratch = scratchFolder('frame-rate');
const server = await serve(webFolder);
const session = await launchBrowser();
try {
  const page = await newPage(session.browser);
  await page.goto(server.url, {waitUntil: 'domcontentloaded'});
  await page.keyboard.press('x');
  await page.waitForFunction(() => window.vornhalePage.firstFrameAt !== null, {timeout: 60000});
  const firstFrameSeconds = (await page.evaluate(() => window.vornhalePage.firstFrameAt)) / 1000;
  const downloadBytes = await page.evaluate(() => performance.getEntriesByType('resource')
      .concat(performance.getEntriesByType('navigation'))
      .reduce((sum, entry) => sum + entry.transferSize, 0));

  // 'Z' held pages chapter one; play shows when the view is none of its pictures.
  const pages = await Promise.all([0, 1, 2].map((k) => storyPageView(k, scratch)));
  await page.keyboard.down('z');
  const deadline = Date.now() + 40000;
  for (;;) {
    const shot = await viewShot(page, path.join(scratch, 'shot.png'));
    const view = await masked(shot, [promptCorner], path.join(scratch, 'view.png'));
    if ((await matchAny(view, pages)) === null) break;
    if (Date.now() > deadline) throw new Error('the page was still in the story after 40 s of Z');
    await sleep(200);
  }
  await page.keyboard.up('z');
  await page.keyboard.down('ArrowRight');
  await sleep(500);
  const count = () => page.evaluate(() => [window.vornhalePage.frames, performance.now()]);
  const [framesBefore, timeBefore] = await count();
  await sleep(seconds * 1000);
  const [framesAfter, timeAfter] = await count();
  await page.keyboard.up('ArrowRight');
  const framesPerSecond = ((framesAfter - framesBefore) * 1000) / (timeAfter - timeBefore);
  console.log(JSON.stringify({firstFrameSeconds, downloadBytes, framesPerSecond}));
} finally {
  await session.close();
  await server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}
