// The pages on a phone in headless Chromium: a touch screen of 390 x 844 CSS pixels at three
// device pixels each, upright and turned. The play page's controls for the game's keys, where
// they stand, and that holding them plays exactly as holding the keys; a tap on the view in the
// story; the editor's note. Run with node --test after building the desktop programs and the
// pages.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {
  desktopReference,
  desktopViewShot,
  deviceViewShot,
  differingPixels,
  fingersOn,
  holdPhone,
  launchBrowser,
  matchAny,
  middleOf,
  newPhonePage,
  paceFrames,
  pageHolds,
  phoneTurned,
  phoneUpright,
  runFrames,
  scratchFolder,
  serve,
  sleep,
  storyPageView,
  storyShowing,
  waitForView,
  webFolder,
  wholePixels,
} from './lib.mjs';

const controls = ['Left', 'Right', 'Jump', 'Slowly'];

let server;
let session;
let reference;
let scratch;

before(async () => {
  assert.ok(fs.existsSync(path.join(webFolder, 'index.html')), `no pages built in ${webFolder}`);
  scratch = scratchFolder('phone');
  server = await serve(webFolder);
  session = await launchBrowser({phone: true});
  reference = await desktopReference();
});

after(async () => {
  await session?.close();
  await server?.close();
  fs.rmSync(scratch, {recursive: true, force: true});
});

const file = (name) => path.join(scratch, name);

// The page's control by its accessible name: a button.
async function control(page, name) {
  const found = await page.$(`::-p-aria(${name})`);
  assert.ok(found, `no control named ${name}`);
  assert.equal(await found.evaluate((element) => element.tagName), 'BUTTON');
  return found;
}

function overlaps(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Where the view and the controls stand, in CSS pixels, and the screen's size.
async function layout(page) {
  const view = await (await page.$('#canvas')).boundingBox();
  const boxes = {};
  for (const name of controls) boxes[name] = await (await control(page, name)).boundingBox();
  const screen = await page.evaluate(() => ({width: innerWidth, height: innerHeight,
                                             ratio: devicePixelRatio}));
  return {view, boxes, screen};
}

// The controls fit on the screen, each big enough for a finger and none over the view; resolves
// to the view's device pixels a view pixel, which must be whole.
function checkLayout({view, boxes, screen}, what) {
  for (const [name, box] of Object.entries(boxes)) {
    assert.ok(box.width >= 48 && box.height >= 48,
              `${what}: ${name} is ${box.width} x ${box.height}`);
    assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= screen.width &&
              box.y + box.height <= screen.height, `${what}: ${name} lies off the screen`);
    assert.ok(!overlaps(box, view), `${what}: ${name} is over the view`);
  }
  const scale = Math.round(view.width * screen.ratio) / 400;
  assert.ok(Number.isInteger(scale), `${what}: the view is ${view.width * screen.ratio} device ` +
            'pixels wide');
  assert.equal(Math.round(view.height * screen.ratio), 300 * scale);
  return scale;
}

// A run of the game from its start on the turned phone, frame by frame on the test's clock.
async function pacedRun(play) {
  const page = await newPhonePage(session.browser, phoneTurned);
  await paceFrames(page);
  await page.goto(server.url);
  await pageHolds(page, () => window.vornhalePage?.ready, 60, 'the page made ready');
  const fingers = await fingersOn(page);
  await fingers.tap(9, await middleOf(await page.$('#cover')));
  await pageHolds(page, () => window.vornhalePage.started, 10, 'the game started');
  try {
    return await play(page, fingers);
  } finally {
    await page.close();
  }
}

// The game's keys held on the keyboard, or on the page's controls by their accessible names, each
// by a finger of its own. A press is held a while before the frames run on, longer than the page's
// shortest press, so that both inputs are held exactly through the frames that follow.
const keyboardKeys = {Left: 'ArrowLeft', Right: 'ArrowRight', Jump: 'z', Slowly: 'a'};
const settle = () => sleep(80);
const withKeys = (page) => ({
  hold: async (name) => {
    await page.keyboard.down(keyboardKeys[name]);
    await settle();
  },
  release: (name) => page.keyboard.up(keyboardKeys[name]),
});
const fingerOf = {Left: 1, Right: 2, Jump: 3, Slowly: 4};
const withControls = (page, fingers) => ({
  hold: async (name) => {
    await fingers.down(fingerOf[name], await middleOf(await control(page, name)));
    await settle();
  },
  release: (name) => fingers.up(fingerOf[name]),
});

// Through the story with Jump held, then walking and running right, then jumping while running;
// the shots of the view on the way, as the desktop's window would show it.
async function playThrough(page, input, {jump = true, betweenSteps = async () => {}} = {}) {
  const shots = [];
  const shoot = async (name) => {
    shots.push(await desktopViewShot(page, file(`${input.name}-${name}.png`)));
  };
  await input.hold('Jump');
  await runFrames(page, 400);
  await input.release('Jump');
  await runFrames(page, 30);
  await shoot('play');
  await input.hold('Right');
  await runFrames(page, 30);
  await shoot('walking');
  await betweenSteps();
  await runFrames(page, 40);
  await shoot('running');
  if (jump) await input.hold('Jump');
  await runFrames(page, 12);
  await shoot('jumping');
  await runFrames(page, 12);
  await shoot('jumped');
  if (jump) await input.release('Jump');
  await input.release('Right');
  await runFrames(page, 30);
  await shoot('stopped');
  return shots;
}

describe('the play page on a phone', () => {
  test('shows the four controls beside or under the view, never over it, upright and turned',
       async () => {
    const page = await newPhonePage(session.browser);
    await page.goto(server.url);
    await page.waitForFunction(() => window.vornhalePage?.ready, {timeout: 60000});
    assert.equal(await page.$eval('#cover-text', (text) => text.textContent), 'Tap to play');

    // Upright the view is as wide as whole device pixels allow, 2 x 400 of the 1170, with the
    // controls under it.
    const upright = await layout(page);
    assert.equal(checkLayout(upright, 'upright'), 2);
    for (const name of controls) {
      assert.ok(upright.boxes[name].y >= upright.view.y + upright.view.height,
                `upright: ${name} is not under the view`);
    }
    // On a small screen the console waits behind its button.
    const consoleShown = () => page.$eval('#log',
                                          (log) => getComputedStyle(log).display !== 'none');
    assert.equal(await consoleShown(), false);
    await page.tap('#show-console');
    assert.equal(await consoleShown(), true);
    await page.tap('#show-console');

    // Turned, the view is as high as whole device pixels allow, 3 x 300 of the 1170, with the
    // walking controls left of it and the others right of it.
    await holdPhone(page, phoneTurned);
    await pageHolds(page, () => innerWidth === 844 &&
                    document.documentElement.classList.contains('landscape'), 10, 'the turn');
    const turned = await layout(page);
    assert.equal(checkLayout(turned, 'turned'), 3);
    for (const name of ['Left', 'Right']) {
      assert.ok(turned.boxes[name].x + turned.boxes[name].width <= turned.view.x, name);
    }
    for (const name of ['Jump', 'Slowly']) {
      assert.ok(turned.boxes[name].x >= turned.view.x + turned.view.width, name);
    }
    assert.ok(turned.boxes.Left.x < turned.boxes.Right.x, 'Left is right of Right');

    // The story's first page as the desktop game shows it, each view pixel a square of 3 x 3
    // device pixels; upright again, of 2 x 2, the desktop's own frame.
    const fingers = await fingersOn(page);
    await fingers.tap(1, await middleOf(await page.$('#cover')));
    await waitForView(page, file('turned-story.png'), async (shot) =>
      (await differingPixels(shot, reference.story)) === 0, 30,
    "the desktop game's story page on the turned phone", desktopViewShot);
    assert.equal(await deviceViewShot(page, file('turned-device.png')), 3);
    assert.ok(await wholePixels(file('turned-device.png'), 3, scratch));
    await holdPhone(page, phoneUpright);
    await pageHolds(page, () => innerWidth === 390, 10, 'the turn back');
    await sleep(300);
    assert.equal(await deviceViewShot(page, file('upright-story.png')), 2);
    assert.equal(await differingPixels(file('upright-story.png'), reference.story), 0);
    await page.close();
  });

  test('a finger holds the control it slides onto, and nothing once it slides off', async () => {
    const page = await newPhonePage(session.browser, phoneTurned);
    await page.goto(server.url);
    await page.waitForFunction(() => window.vornhalePage?.ready, {timeout: 60000});
    const held = () => page.evaluate((names) => names.filter(
        (name) => window.Module.touchControls.holds(name)), controls);
    const fingers = await fingersOn(page);
    const at = async (name) => middleOf(await control(page, name));
    await fingers.down(1, await at('Left'));
    assert.deepEqual(await held(), ['Left']);
    await fingers.move(1, await at('Right'));
    await fingers.down(2, await at('Jump'));
    // A press counts for a moment at least, so that the game's steps see a quick tap.
    await sleep(200);
    assert.deepEqual(await held(), ['Right', 'Jump']);
    const view = await (await page.$('#canvas')).boundingBox();
    await fingers.move(1, {x: view.x + view.width / 2, y: view.y + view.height / 2});
    await sleep(200);
    assert.deepEqual(await held(), ['Jump']);
    await fingers.move(1, await at('Slowly'));
    await fingers.up(2);
    await sleep(200);
    assert.deepEqual(await held(), ['Slowly']);
    await fingers.up(1);
    await sleep(200);
    assert.deepEqual(await held(), []);
    await page.close();
  });

  test('goes full screen with its controls, asking for landscape', async () => {
    const page = await newPhonePage(session.browser);
    await page.evaluateOnNewDocument(() => {
      window.orientationsAsked = [];
      screen.orientation.lock = (orientation) => {
        window.orientationsAsked.push(orientation);
        return Promise.resolve();
      };
    });
    await page.goto(server.url);
    await page.waitForFunction(() => window.vornhalePage?.ready, {timeout: 60000});
    await page.tap('#full-screen');
    await pageHolds(page, () => document.fullscreenElement?.id === 'stage' &&
                    window.orientationsAsked.length > 0, 10, 'full screen');
    assert.deepEqual(await page.evaluate(() => window.orientationsAsked), ['landscape']);
    const inStage = await page.$$eval('[data-control]', (buttons) => buttons.map(
        (button) => document.fullscreenElement.contains(button)));
    assert.deepEqual(inStage, [true, true, true, true]);
    checkLayout(await layout(page), 'full screen');
    await page.close();
  });

  test('plays the same frames with the controls held as with the keys, run and jump included',
       async () => {
    const keys = await pacedRun((page) => playThrough(page, {name: 'keys', ...withKeys(page)}));
    const touch = await pacedRun(async (page, fingers) => {
      // A tap on the view in play is no key at all.
      const tapTheView = async () => fingers.tap(8, await middleOf(await page.$('#canvas')));
      return playThrough(page, {name: 'touch', ...withControls(page, fingers)},
                         {betweenSteps: tapTheView});
    });
    const noJump = await pacedRun(
        (page) => playThrough(page, {name: 'no-jump', ...withKeys(page)}, {jump: false}));

    for (const [k, shot] of keys.entries()) {
      assert.equal(await differingPixels(shot, touch[k]), 0,
                   `${path.basename(touch[k])} differs from the keys' frame`);
    }
    assert.ok(await matchAny(keys[0], reference.plays),
              "the runs did not come into the desktop game's first play screen");
    assert.notEqual(await differingPixels(keys[0], keys[1]), 0, 'Right did not walk');
    assert.equal(await differingPixels(keys[2], noJump[2]), 0);
    assert.notEqual(await differingPixels(keys[3], noJump[3]), 0, 'Jump did not jump');
  });

  test('a tap on the view turns the story\'s page once "Press Z" shows, and not before',
       async () => {
    const pages = await Promise.all([0, 1].map((k) => storyPageView(k, scratch)));
    await pacedRun(async (page, fingers) => {
      const view = await middleOf(await page.$('#canvas'));
      const shows = async (picture, name) => storyShowing(
          await desktopViewShot(page, file(`tap-${name}.png`)), [picture], scratch);
      await runFrames(page, 30);
      await fingers.tap(1, view);
      await runFrames(page, 5);
      assert.ok(await shows(pages[0], 'early'), 'a tap before the prompt turned the page');
      await sleep(100);
      await runFrames(page, 100);
      assert.equal(await differingPixels(await desktopViewShot(page, file('tap-prompt.png')),
                                         reference.story), 0, 'no prompt after 135 steps');
      // On the screen and off again between two frames.
      await fingers.tap(1, view);
      await runFrames(page, 1);
      assert.ok(await shows(pages[1], 'turned'), 'the tap did not turn the page');
    });
  });
});

describe('the editor page on a phone', () => {
  test('says in one line that it needs a keyboard and a mouse, and starts as ever', async () => {
    const page = await newPhonePage(session.browser);
    await page.goto(new URL('editor.html', server.url).href);
    await page.waitForFunction(() => window.vornhalePage?.ready, {timeout: 60000});
    const note = await page.$eval('#touch-note', (element) => ({
      text: element.textContent,
      shown: getComputedStyle(element).display !== 'none',
      lines: (element.getBoundingClientRect().height - 12) /
          parseFloat(getComputedStyle(element).lineHeight),
    }));
    assert.equal(note.text, 'The level editor needs a keyboard and a mouse.');
    assert.ok(note.shown);
    assert.ok(note.lines < 1.5, `the note takes ${note.lines} lines`);
    assert.equal(await page.$('[data-control]'), null);
    const fingers = await fingersOn(page);
    await fingers.tap(1, await middleOf(await page.$('#cover')));
    await page.waitForFunction(() => window.vornhalePage.frames > 2, {timeout: 60000});
    await page.close();
  });
});
