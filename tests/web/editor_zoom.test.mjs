// The editor page's mouse wheel in headless Chromium: over the view it zooms the editing view
// out and back in, as on the desktop, and the page does not scroll; elsewhere the page scrolls
// as any page does. Run with node --test after building the pages.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {
  differingPixels,
  launchBrowser,
  newPage,
  openGame,
  pageIntoPlay,
  pagePoint,
  scratchFolder,
  serve,
  sleep,
  storyPageView,
  viewShot,
  webFolder,
} from './lib.mjs';

let scratch;
let pages;

before(async () => {
  assert.ok(fs.existsSync(path.join(webFolder, 'editor.html')), `no pages built in ${webFolder}`);
  scratch = scratchFolder('editor-zoom');
  pages = await Promise.all([0, 1, 2].map((k) => storyPageView(k, scratch)));
});

after(() => fs.rmSync(scratch, {recursive: true, force: true}));

const file = (name) => path.join(scratch, name);

// Turns the wheel by one notch (a positive delta scrolls down, the wheel turned toward the
// user) until the view differs from, or equals, the picture given; a notch a busy page drew no
// frame for is looked at again before the next.
async function wheelUntil(page, deltaY, reference, want, what) {
  for (let tries = 0; tries < 5; ++tries) {
    await page.mouse.wheel({deltaY});
    for (let looks = 0; looks < 20; ++looks) {
      const differing = await differingPixels(await viewShot(page, file('now.png')), reference);
      if ((differing === 0) === (want === 'same')) return;
      await sleep(100);
    }
  }
  throw new Error(what);
}

describe('the editor page\'s wheel', () => {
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

  test('zooms the view over it rather than scrolling the page', async () => {
    const page = await newPage(session.browser);
    await openGame(page, new URL('editor.html', server.url).href);
    await pageIntoPlay(page, pages, scratch);
    // Room below the page's own, so that the page could scroll.
    await page.evaluate(() => {
      document.body.style.paddingBottom = '3000px';
    });
    const centre = await pagePoint(page, 400, 300);
    await page.mouse.move(centre.x, centre.y);
    await sleep(500);
    const zoomOne = await viewShot(page, file('zoom1.png'));

    await wheelUntil(page, 100, zoomOne, 'other', 'a notch toward the designer did not zoom out');
    assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page scrolled');
    await wheelUntil(page, -100, zoomOne, 'same', 'a notch away did not give back zoom 1');
    assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page scrolled');

    // Below the view the wheel is the page's.
    const below = await pagePoint(page, 400, 700);
    await page.mouse.move(below.x, below.y);
    await page.mouse.wheel({deltaY: 300});
    await page.waitForFunction(() => window.scrollY > 0, {timeout: 10000});
    await page.close();
  });
});
