// The game's two pages in headless Chromium, against the desktop programs' own frames and
// saves. Run with node --test after building both the desktop programs and the pages.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {
  cropped,
  desktopReference,
  differingPixels,
  gameFolder,
  launchBrowser,
  masked,
  matchAny,
  newPage,
  openGame,
  pageHolds,
  pageIntoPlay,
  pagePoint,
  scratchFolder,
  serve,
  sleep,
  startGame,
  storyPageView,
  storyShowing,
  viewShot,
  waitForView,
  webFolder,
} from './lib.mjs';

let server;
let reference;
let scratch;

before(async () => {
  assert.ok(fs.existsSync(path.join(webFolder, 'index.html')), `no pages built in ${webFolder}`);
  scratch = scratchFolder('pages');
  server = await serve(webFolder);
  reference = await desktopReference();
  assert.ok(reference.plays.length > 0, 'the desktop game showed no play frame');
});

after(async () => {
  await server?.close();
  fs.rmSync(scratch, {recursive: true, force: true});
});

// A picture file in the scratch folder.
const file = (name) => path.join(scratch, name);

// The point of the desktop window under which the editor tests paint, and around it the part of
// the view that painting there may change (the painted cell and the pieces of its neighbours).
const paintPoint = [500, 200];
const paintedPart = [452, 152, 547, 247];

describe('the play page', () => {
  let session;
  let pages;

  before(async () => {
    session = await launchBrowser();
    pages = await Promise.all([0, 1, 2].map((k) => storyPageView(k, scratch)));
  });
  after(async () => session?.close());

  test('shows the story and the first play screen as the desktop game does; Z pages, Right walks',
       async () => {
    // A frame of the story would pass for one of play once the page's own story showed it.
    for (const play of reference.plays) {
      assert.equal(await storyShowing(play, pages, scratch), false,
                   `the desktop game's frame ${path.basename(play)} shows the story, not play`);
    }
    const sentBefore = server.sent();
    const page = await newPage(session.browser);
    await openGame(page, server.url);
    // With a mouse and a keyboard the page shows no touch control, and the console as ever.
    const shown = await page.$$eval('[data-control], #show-console, #log', (elements) =>
      elements.map((element) => element.getClientRects().length > 0));
    assert.deepEqual(shown, [false, false, false, false, false, true]);

    const story = await waitForView(page, file('story.png'),
                                    async (shot) => (await differingPixels(shot, reference.story)) === 0,
                                    30, "the desktop game's first story page with its prompt");
    assert.ok(story);

    // 'Z' held turns each page once its prompt shows; the figure, in the air when play begins,
    // does not jump on a 'Z' held into play.
    await page.keyboard.down('z');
    await waitForView(page, file('play.png'), (shot) => matchAny(shot, reference.plays), 40,
                      "a frame of the desktop game's first play screen");
    await page.keyboard.up('z');

    await page.keyboard.down('ArrowRight');
    await sleep(1000);
    await page.keyboard.up('ArrowRight');
    await sleep(300);
    const walked = await viewShot(page, file('walked.png'));
    assert.equal(await matchAny(walked, reference.plays), null,
                 'the view did not move when Right was held');
    assert.equal(await storyShowing(walked, pages, scratch), false);

    // What the first visit took over the network, headers and all, with what the service worker
    // took to keep the page for visits without one.
    await pageHolds(page, () => window.vornhalePage.offlineReady, 30, 'every file kept');
    const bytes = server.sent() - sentBefore;
    console.log(`play page download, with the service worker's files: ${bytes} bytes`);
    assert.ok(bytes > 1000000 && bytes <= 3000000, `the play page downloaded ${bytes} bytes`);
    await page.close();
  });

  test('keeps the browser\'s own keys while the game has focus, and Escape does not end it',
       async () => {
    const page = await newPage(session.browser);
    await openGame(page, server.url);
    await page.evaluate(() => {
      window.keysSeen = [];
      window.addEventListener('keydown', (event) => {
        window.keysSeen.push([event.key, event.defaultPrevented]);
      });
      window.notReloaded = true;
    });
    const browserKeys = ['F5', 'F1', 'F3', 'F6', 'F12', 'ArrowUp', 'ArrowDown', 'ArrowLeft',
                         'Space', 'Tab', 'PageDown', 'Backspace'];
    for (const key of browserKeys) {
      await page.keyboard.down(key);
      await sleep(50);
      await page.keyboard.up(key);
    }
    const seen = await page.evaluate(() => window.keysSeen);
    assert.deepEqual(seen.map(([, prevented]) => prevented), browserKeys.map(() => true),
                     `keys that reached the browser: ${JSON.stringify(seen)}`);
    assert.equal(await page.evaluate(() => window.notReloaded), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
    assert.equal(await page.evaluate(() => window.scrollY), 0);

    const before = await page.evaluate(() => window.vornhalePage.frames);
    await page.keyboard.down('Escape');
    await sleep(300);
    await page.keyboard.up('Escape');
    await page.waitForFunction((count) => window.vornhalePage.frames > count + 20, {timeout: 20000},
                               before);

    // With a control of the page focused the keys are the page's again: Tab moves on.
    await page.focus('#full-screen');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Level editor');
    await page.close();
  });

  test('loads every sound and starts a play only after the first key', async () => {
    const audio = await newPage(session.browser);
    // Watches the page's sound from outside: the buffers made and each sound started.
    await audio.evaluateOnNewDocument(() => {
      window.soundsSeen = {contexts: 0, buffers: [], starts: []};
      const Context = window.AudioContext;
      window.AudioContext = class extends Context {
        constructor(...options) {
          super(...options);
          window.soundsSeen.contexts += 1;
        }
        createBuffer(...shape) {
          window.soundsSeen.buffers.push(shape[1] / shape[2]);
          return super.createBuffer(...shape);
        }
      };
      const start = AudioBufferSourceNode.prototype.start;
      AudioBufferSourceNode.prototype.start = function(...when) {
        window.soundsSeen.starts.push(this.context.state);
        return start.apply(this, when);
      };
    });
    await audio.goto(server.url);
    await audio.waitForFunction(() => window.vornhalePage?.ready, {timeout: 60000});
    await sleep(500);
    assert.deepEqual(await audio.evaluate(() => window.soundsSeen),
                     {contexts: 0, buffers: [], starts: []}, 'sound began before any key');

    await audio.keyboard.press('x');
    await audio.waitForFunction(() => window.soundsSeen.buffers.length === 14 &&
                                      window.soundsSeen.starts.length > 0, {timeout: 60000});
    const seen = await audio.evaluate(() => window.soundsSeen);
    assert.equal(seen.contexts, 1);
    // Fourteen decoded files, from footsteps of a fraction of a second to the half-minute drones.
    assert.ok(Math.min(...seen.buffers) > 0.05, `buffers of ${seen.buffers} s`);
    assert.ok(Math.max(...seen.buffers) > 20, `buffers of ${seen.buffers} s`);
    // The intro, started with the sound running.
    assert.deepEqual(seen.starts, ['running']);
    await audio.close();
  });

  test('a standard gamepad pages the story and walks the figure', async () => {
    const padPage = await newPage(session.browser);
    await padPage.evaluateOnNewDocument(() => {
      const button = () => ({pressed: false, touched: false, value: 0});
      window.testPad = {
        id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
        axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, button),
      };
      navigator.getGamepads = () => [window.testPad];
    });
    const hold = (index, down) => padPage.evaluate((k, pressed) => {
      window.testPad.buttons[k] = {pressed, touched: pressed, value: pressed ? 1 : 0};
      window.testPad.timestamp += 1;
    }, index, down);
    const south = 0;
    const padRight = 15;

    await openGame(padPage, server.url);
    await hold(south, true);
    await waitForView(padPage, file('pad-play.png'), (shot) => matchAny(shot, reference.plays), 40,
                      'play, paged by the south button');
    await hold(south, false);
    await hold(padRight, true);
    await sleep(1000);
    await hold(padRight, false);
    await sleep(300);
    assert.equal(await matchAny(await viewShot(padPage, file('pad-walked.png')), reference.plays),
                 null, 'the view did not move with the pad held right');
    await padPage.close();
  });
});

describe('the editor page', () => {
  let session;
  let page;
  let pages;
  let downloads;

  before(async () => {
    pages = await Promise.all([0, 1, 2].map((k) => storyPageView(k, scratch)));
    session = await launchBrowser();
    page = await newPage(session.browser);
    downloads = scratchFolder('downloads');
    const client = await page.createCDPSession();
    await client.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  });
  after(async () => {
    await session?.close();
    fs.rmSync(downloads, {recursive: true, force: true});
  });

  const log = () => page.evaluate(() => document.getElementById('log').innerText);
  const saves = async () => ((await log()).match(/SAVING MAP/g) ?? []).length;
  async function waitForSaves(count) {
    const deadline = Date.now() + 30000;
    while ((await saves()) < count) {
      assert.ok(Date.now() < deadline, `fewer than ${count} saves within 30 s`);
      await sleep(50);
    }
  }
  async function downloadWorld() {
    for (const name of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, name));
    await page.click('#download-world');
    const deadline = Date.now() + 20000;
    while (!['world.tga', 'objects'].every((name) => fs.existsSync(path.join(downloads, name)))) {
      assert.ok(Date.now() < deadline, `downloaded only ${fs.readdirSync(downloads)}`);
      await sleep(100);
    }
    return {
      world: fs.readFileSync(path.join(downloads, 'world.tga')),
      objects: fs.readFileSync(path.join(downloads, 'objects')),
    };
  }

  test('keeps a painted and saved cell through a reload and downloads what the desktop editor saves',
       async () => {
    await openGame(page, new URL('editor.html', server.url).href);
    // With a mouse and a keyboard the editor says nothing of what it needs.
    assert.equal(await page.$eval('#touch-note', (note) => note.getClientRects().length), 0);
    const point = await pagePoint(page, ...paintPoint);
    await page.mouse.move(point.x, point.y);
    // The same keys as for the desktop editor: the first save says play has begun.
    await page.keyboard.down('z');
    await page.keyboard.down('s');
    await waitForSaves(1);
    await page.keyboard.up('s');
    await page.keyboard.up('z');
    await page.keyboard.down('3');
    await sleep(300);
    const before = await saves();
    await page.mouse.down();
    await page.keyboard.down('s');
    await waitForSaves(before + 2);
    await page.keyboard.up('s');
    await page.mouse.up();
    await page.keyboard.up('3');
    await page.waitForFunction(() => window.vornhalePage.keptSaves > 0 &&
                                      !window.vornhalePage.keeping, {timeout: 20000});
    assert.doesNotMatch(await log(), /FAILED|did not keep/);
    const paintedBefore = await cropped(await viewShot(page, file('painted.png')), paintedPart,
                                        file('painted-part.png'));
    const shippedPart = await cropped(reference.plays[0], paintedPart, file('shipped-part.png'));
    assert.notEqual(await differingPixels(paintedBefore, shippedPart), 0, 'nothing was painted');

    await page.reload();
    await startGame(page);
    await pageIntoPlay(page, pages, scratch);
    const paintedAfter = await cropped(await viewShot(page, file('reloaded.png')), paintedPart,
                                       file('reloaded-part.png'));
    assert.equal(await differingPixels(paintedAfter, paintedBefore), 0,
                 'the painted cell is not there after the reload');

    const downloaded = await downloadWorld();
    assert.equal(downloaded.world.length, 750018);
    assert.ok(downloaded.world.equals(fs.readFileSync(reference.world)),
              'world.tga differs from the desktop editor\'s save of the same edit');
    assert.ok(downloaded.objects.equals(fs.readFileSync(reference.objects)),
              'objects differs from the desktop editor\'s save');
  });

  test('the play page in the same browser plays the world the editor saved there', async () => {
    const play = await newPage(session.browser);
    await openGame(play, server.url);
    await play.keyboard.down('z');
    // Everywhere but around the painted cell the desktop's first play screen, and there not.
    const desktopMasked = await Promise.all(reference.plays.map(
        (shot, k) => masked(shot, [paintedPart], file(`desktop-masked-${k}.png`))));
    const shot = await waitForView(play, file('saved-play.png'), async (view) =>
      matchAny(await masked(view, [paintedPart], file('saved-play-masked.png')), desktopMasked),
    40, 'play in the saved world');
    await play.keyboard.up('z');
    const part = await cropped(shot, paintedPart, file('saved-play-part.png'));
    assert.notEqual(await differingPixels(part, await cropped(reference.plays[0], paintedPart,
                                                              file('shipped-part.png'))), 0);
    await play.close();
  });

  test('opens a chosen pair of files as the world, read as at any start', async () => {
    const input = await page.$('#open-world');
    const logHas = (text) => page.waitForFunction(
        (words) => document.getElementById('log').innerText.includes(words), {timeout: 10000},
        text);
    await input.uploadFile(reference.world);
    await logHas('Choose two files together');
    const huge = file('huge.tga');
    fs.writeFileSync(huge, Buffer.alloc(9 * 1024 * 1024));
    await input.uploadFile(huge, reference.objects);
    await logHas('huge.tga is 9437184 bytes');

    // The shipped world, with bytes past its end that a start does not read.
    const world = file('world.tga');
    const shippedWorld = fs.readFileSync(path.join(gameFolder, 'data/world.tga'));
    const opened = Buffer.concat([shippedWorld, Buffer.alloc(1000, 7)]);
    fs.writeFileSync(world, opened);
    const objects = file('objects');
    fs.copyFileSync(reference.objects, objects);

    page.once('dialog', (dialog) => dialog.accept());
    await page.evaluate(() => { window.beforeOpening = true; });
    await input.uploadFile(world, objects);
    // The page starts the editor again on the opened world.
    await pageHolds(page, () => !window.beforeOpening && window.vornhalePage?.ready, 60,
                    'the editor page made ready again on the opened world');
    await startGame(page);
    await pageIntoPlay(page, pages, scratch);
    const part = await cropped(await viewShot(page, file('opened.png')), paintedPart,
                               file('opened-part.png'));
    assert.equal(await differingPixels(part, await cropped(reference.plays[0], paintedPart,
                                                           file('shipped-part.png'))), 0,
                 'the opened world still shows the painted cell');
    // Kept as chosen, until the editor saves it anew.
    const downloaded = await downloadWorld();
    assert.ok(downloaded.world.equals(opened));
    assert.ok(downloaded.objects.equals(fs.readFileSync(reference.objects)));
  });

  test('the play page shows the desktop game\'s frames where the background bands sink by parts ' +
       'of a unit', async () => {
    assert.ok(reference.slopes.length > 0, 'the desktop game showed no frame on the slope');
    // A frame of the story would pass for one of play once the page's own story showed it.
    for (const slope of reference.slopes) {
      assert.equal(await storyShowing(slope, pages, scratch), false,
                   `the desktop game's frame ${path.basename(slope)} shows the story, not play`);
    }
    // The shipped world with the start on the slope, kept by the editor page as it was chosen.
    const world = file('world.tga');
    fs.copyFileSync(path.join(gameFolder, 'data/world.tga'), world);
    const objects = file('objects');
    fs.copyFileSync(reference.slopeObjects, objects);
    await page.goto(new URL('editor.html', server.url).href);
    await page.waitForFunction(() => window.vornhalePage?.ready, {timeout: 60000});
    page.once('dialog', (dialog) => dialog.accept());
    await page.evaluate(() => { window.beforeOpening = true; });
    await (await page.$('#open-world')).uploadFile(world, objects);
    await pageHolds(page, () => !window.beforeOpening && window.vornhalePage?.ready, 60,
                    'the editor page made ready again on the opened world');

    const play = await newPage(session.browser);
    await openGame(play, server.url);
    // Shown at two screen pixels a unit, the canvas holds the view at two pixels a unit.
    assert.deepEqual(await play.evaluate(() => {
      const canvas = document.getElementById('canvas');
      return [canvas.width, canvas.height];
    }), [800, 600]);
    await play.keyboard.down('z');
    await waitForView(play, file('slope.png'), (shot) => matchAny(shot, reference.slopes), 40,
                      "a frame of the desktop game's play at rest on the slope");
    await play.keyboard.up('z');
    await play.close();
  });

  test('runs in one page of a browser at a time, the next once the first is closed', async () => {
    const second = await newPage(session.browser);
    await second.goto(new URL('editor.html', server.url).href);
    await second.waitForFunction(() => document.getElementById('cover-text').textContent
        .includes('open in another tab'), {timeout: 30000});
    await second.keyboard.press('x');
    await sleep(500);
    assert.equal(await second.evaluate(() => window.vornhalePage.started), false);

    await page.close();
    await startGame(second);
    await second.close();
  });
});
