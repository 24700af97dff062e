// Helpers of the browser tests and the browser benchmark: the built pages served on 127.0.0.1,
// headless Chromium with SwiftShader, screenshots of the view, and picture comparison with
// ImageMagick.
import {execFile, spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import Stream from 'node:stream';
import {fileURLToPath} from 'node:url';
import {promisify} from 'node:util';

import puppeteer from 'puppeteer-core';

const run = promisify(execFile);

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The built pages, the desktop build and the built game folder.
export const webFolder = path.resolve(process.env.VORNHALE_WEB ?? path.join(repo, 'build-web/web'));
export const desktopBuild = path.resolve(process.env.VORNHALE_BIN ?? path.join(repo, 'build'));
export const gameFolder = path.resolve(process.env.VORNHALE_GAME ?? path.join(repo, 'game'));

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function scratchFolder(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `vornhale-${name}-`));
}

const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.wasm': 'application/wasm',
  '.gz': 'application/gzip',
};

// Serves a folder of static files on 127.0.0.1 at a port the system picks. The returned server
// can be changed while it runs: `folder` (another version of the pages), `missing` (files it
// answers as if they were not there, as a host that lacks them would) and `bytesPerSecond` (a
// slow network: every answer is paced to it). `sent()` counts every byte it has sent, headers
// and all, and `requests` lists every file asked for, with its status and its size.
export async function serve(folder, {missing = [], bytesPerSecond = 0} = {}) {
  const settings = {folder: path.resolve(folder), missing: [...missing], bytesPerSecond};
  const requests = [];
  const sockets = new Set();
  let closedBytes = 0;
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    const file = path.join(settings.folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(settings.folder + path.sep) ||
        settings.missing.includes(path.basename(file)) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      requests.push({file: name, status: 404, bytes: 0});
      response.writeHead(404).end();
      return;
    }
    requests.push({file: name, status: 200, bytes: fs.statSync(file).size});
    response.writeHead(200, {
      'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
      'Content-Length': fs.statSync(file).size,
      'Cache-Control': 'no-store',
    });
    const contents = fs.createReadStream(file, {highWaterMark: 16 * 1024});
    if (settings.bytesPerSecond > 0) {
      contents.pipe(new Stream.Transform({
        transform(chunk, encoding, done) {
          setTimeout(() => done(null, chunk), (1000 * chunk.length) / settings.bytesPerSecond);
        },
      })).pipe(response);
    } else {
      contents.pipe(response);
    }
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => {
      closedBytes += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    get folder() { return settings.folder; },
    set folder(other) { settings.folder = path.resolve(other); },
    get missing() { return settings.missing; },
    set missing(files) { settings.missing = [...files]; },
    set bytesPerSecond(rate) { settings.bytesPerSecond = rate; },
    requests,
    sent: () => Array.from(sockets).reduce((sum, socket) => sum + socket.bytesWritten, closedBytes),
    close: () => {
      for (const socket of sockets) socket.destroy();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

// Debian's chromium, or the one the environment names.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (setup.sh all installs it), nor in CHROMIUM');
}

// Headless Chromium drawing WebGL with SwiftShader, with a new empty profile. Its own network
// calls are off: this machine reaches no other host. The sandbox is left on for users; a root
// process has none to give, so there it is turned off. A phone's browser (`phone`) has the
// phone's three device pixels a CSS pixel as its own screen's, which lays pages out in device
// pixels as a phone's browser does; pixels emulated on a screen of one would be laid out in CSS
// pixels and miss the device pixels of a view at a scale that is no multiple of three.
export async function launchBrowser({phone = false} = {}) {
  const profile = scratchFolder('profile');
  const args = [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-default-apps',
    '--no-first-run',
    '--no-default-browser-check',
  ];
  if (phone) {
    args.push(`--force-device-scale-factor=${phoneUpright.deviceScaleFactor}`,
              `--window-size=${phoneUpright.width},${phoneUpright.height}`);
  } else {
    args.push('--window-size=1000,800');
  }
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir: profile,
    args,
    // A phone's pages keep the screen's own pixels: see holdPhone.
    ...(phone ? {defaultViewport: null} : {}),
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// A page whose viewport holds the view at twice its size, the desktop's 800 x 600, with the
// controls and the console below it.
export async function newPage(browser) {
  const page = await browser.newPage();
  await page.setViewport({width: 1000, height: 800, deviceScaleFactor: 1});
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  return page;
}

// A phone: a touch screen of 390 x 844 CSS pixels at three device pixels each, held upright, and
// the same turned on its side.
export const phoneUpright = {width: 390, height: 844, deviceScaleFactor: 3,
                             screenOrientation: {type: 'portraitPrimary', angle: 0}};
export const phoneTurned = {width: 844, height: 390, deviceScaleFactor: 3,
                            screenOrientation: {type: 'landscapePrimary', angle: 90}};

// Shows a page of a phone's browser (launchBrowser's) as the phone shows it, or turns the phone:
// a mobile page on a touch screen that takes several fingers, at the screen's own device pixels.
// In a browser of another screen the device pixels can be emulated instead (`emulatedPixels`):
// the page is laid out in CSS pixels then, which shows the view as a phone does only at a
// multiple of three device pixels a view pixel, as on the turned phone; but headless Chromium
// composites it at 60 frames a second under SwiftShader, where a screen of three device pixels
// a CSS pixel gets about half that for a page that only clears a canvas. The emulation lasts as
// long as the session that asked for it, which stays with its page.
const phoneSessions = new WeakMap();
export async function holdPhone(page, {width, height, deviceScaleFactor, screenOrientation},
                                {emulatedPixels = false} = {}) {
  if (!phoneSessions.has(page)) phoneSessions.set(page, await page.createCDPSession());
  const client = phoneSessions.get(page);
  await client.send('Emulation.setDeviceMetricsOverride', {
    width,
    height,
    deviceScaleFactor: emulatedPixels ? deviceScaleFactor : 0,
    mobile: true,
    screenOrientation,
  });
  await client.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
}

export async function newPhonePage(browser, viewport = phoneUpright, options = {}) {
  const page = await browser.newPage();
  await holdPhone(page, viewport, options);
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  return page;
}

// Fingers on a page's touch screen, at CSS pixels of the page, each by a number of its own. A
// finger that goes down or moves is sent with all the others still on the screen, as a touch
// screen's events carry them; one that lifts is sent alone, which is how Chromium's input takes
// the end of one finger of several.
export async function fingersOn(page) {
  const client = await page.createCDPSession();
  const touching = new Map();
  const point = ([id, {x, y}]) => ({id, x, y, radiusX: 4, radiusY: 4});
  const send = (type, points) => client.send('Input.dispatchTouchEvent', {type, touchPoints: points});
  const fingers = {
    down: async (id, {x, y}) => {
      touching.set(id, {x, y});
      await send('touchStart', Array.from(touching, point));
    },
    move: async (id, {x, y}) => {
      touching.set(id, {x, y});
      await send('touchMove', Array.from(touching, point));
    },
    up: async (id) => {
      const lifted = point([id, touching.get(id)]);
      touching.delete(id);
      await send('touchEnd', [lifted]);
    },
    tap: async (id, at) => {
      await fingers.down(id, at);
      await fingers.up(id);
    },
  };
  return fingers;
}

// The middle of an element of the page, in CSS pixels.
export async function middleOf(element) {
  const box = await element.boundingBox();
  return {x: box.x + box.width / 2, y: box.y + box.height / 2};
}

// The view as the page shows it, at the screen's own pixels, whatever their size: a shot of the
// whole screen cut at the device pixels the view covers. Resolves to the view pixels' size in
// device pixels.
export async function deviceViewShot(page, file) {
  const box = await page.$eval('#canvas', (canvas) => {
    const {x, y, width, height} = canvas.getBoundingClientRect();
    return {x, y, width, height, ratio: window.devicePixelRatio};
  });
  const screen = `${file}.screen.png`;
  await page.screenshot({path: screen});
  const [x, y, width, height] = [box.x, box.y, box.width, box.height].map(
      (css) => Math.round(css * box.ratio));
  await run('convert', [screen, '-alpha', 'off', '-crop', `${width}x${height}+${x}+${y}`,
                        '+repage', file]);
  fs.rmSync(screen);
  return width / 400;
}

// A picture of the view at any whole number of screen pixels a view pixel, brought to another
// size by taking one screen pixel of each square: `view` is one a view pixel, `desktop` two, as
// the desktop's 800 x 600 window shows it.
export async function resampled(file, size, out) {
  await run('convert', [file, '-alpha', 'off', '-sample', `${size}!`, out]);
  return out;
}
export const viewPixels = (file, out) => resampled(file, '400x300', out);
export const desktopPixels = (file, out) => resampled(file, '800x600', out);

// The view on a screen of any pixel size, as the desktop's window would show it: see
// deviceViewShot and desktopPixels.
export async function desktopViewShot(page, file) {
  await deviceViewShot(page, `${file}.device.png`);
  await desktopPixels(`${file}.device.png`, file);
  fs.rmSync(`${file}.device.png`);
  return file;
}

// True when every view pixel of a shot at `scale` is a square of screen pixels of one colour.
export async function wholePixels(file, scale, scratch) {
  const small = await viewPixels(file, path.join(scratch, 'whole-small.png'));
  const again = await resampled(small, `${400 * scale}x${300 * scale}`,
                                path.join(scratch, 'whole-again.png'));
  return (await differingPixels(file, again)) === 0;
}

// Takes the page's clock and its animation frames, for runs that must draw the same frames: the
// game then runs only when runFrames asks, one pass for each frame, 1/60 s apart on its clock.
export async function paceFrames(page) {
  await page.evaluateOnNewDocument(() => {
    const waiting = [];
    let now = 0;
    window.requestAnimationFrame = (callback) => waiting.push(callback);
    performance.now = () => now;
    window.runFrames = (count) => {
      for (let frame = 0; frame < count; ++frame) {
        now += 1000 / 60;
        for (const callback of waiting.splice(0)) callback(now);
      }
    };
  });
}

export const runFrames = (page, count) =>
  page.evaluate((frames) => window.runFrames(frames), count);

// Opens a page of the game and starts it with a key, as a player would; resolves once the
// first frames are drawn.
export async function openGame(page, url) {
  await page.goto(url);
  await startGame(page);
}

// Resolves once check() holds in the page, asking again and again, through any reload of the
// page between two askings; fails after the given time.
export async function pageHolds(page, check, seconds, what) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    try {
      if (await page.evaluate(check)) return;
    } catch (error) {
      // The page was between two documents.
      if (!/context|navigat|detached/i.test(error.message)) throw error;
    }
    if (Date.now() > deadline) throw new Error(`${what} did not happen within ${seconds} s`);
    await sleep(100);
  }
}

// Starts the game of a page that is loading or loaded, with a key.
export async function startGame(page) {
  await page.waitForFunction(() => window.vornhalePage?.ready, {timeout: 60000});
  await page.keyboard.press('x');
  await page.waitForFunction(() => window.vornhalePage.frames > 2, {timeout: 60000});
}

// The view as the page shows it, 800 x 600 screen pixels.
export async function viewShot(page, file) {
  const box = await (await page.$('#canvas')).boundingBox();
  if (Math.round(box.width) !== 800 || Math.round(box.height) !== 600) {
    throw new Error(`the view is ${box.width} x ${box.height} on the page, not 800 x 600`);
  }
  await page.screenshot({path: file, clip: {x: box.x, y: box.y, width: 800, height: 600}});
  return file;
}

// Where a point of the desktop's 800 x 600 window lies on the page.
export async function pagePoint(page, x, y) {
  const box = await (await page.$('#canvas')).boundingBox();
  return {x: box.x + (x * box.width) / 800, y: box.y + (y * box.height) / 600};
}

// How many pixels differ between two pictures of one size, exactly (no tolerance).
export async function differingPixels(a, b) {
  try {
    const {stderr} = await run('compare', ['-metric', 'AE', a, b, 'null:']);
    return Number(stderr.trim());
  } catch (error) {
    // compare ends with status 1 when the pictures differ, and prints the count all the same.
    const count = Number(String(error.stderr ?? '').trim());
    if (Number.isFinite(count)) return count;
    throw error;
  }
}

// Paints rectangles of a picture black, into a new file.
export async function masked(file, rectangles, out) {
  const draws = rectangles.flatMap(([x0, y0, x1, y1]) => ['-draw', `rectangle ${x0},${y0} ${x1},${y1}`]);
  await run('convert', [file, '-alpha', 'off', '-fill', 'black', ...draws, out]);
  return out;
}

// Cuts a rectangle out of a picture, into a new file.
export async function cropped(file, [x0, y0, x1, y1], out) {
  await run('convert', [file, '-alpha', 'off', '-crop', `${x1 - x0 + 1}x${y1 - y0 + 1}+${x0}+${y0}`,
                        '+repage', out]);
  return out;
}

// The first of the pictures that a shot equals exactly, or null.
export async function matchAny(shot, pictures) {
  for (const picture of pictures) {
    if ((await differingPixels(shot, picture)) === 0) return picture;
  }
  return null;
}

// Takes shots of the view (by viewShot, or another shot of the same form) until check(shot)
// holds; resolves to that shot's file, or fails after the given time.
export async function waitForView(page, file, check, seconds, what, shoot = viewShot) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    await shoot(page, file);
    if (await check(file)) return file;
    if (Date.now() > deadline) throw new Error(`${what} did not show within ${seconds} s`);
    await sleep(100);
  }
}

// The desktop programs' frames and saves (desktop_reference.sh), made once per process.
let reference = null;
export function desktopReference() {
  reference ??= new Promise((resolve, reject) => {
    const out = scratchFolder('desktop');
    process.on('exit', () => fs.rmSync(out, {recursive: true, force: true}));
    const script = spawn('bash', [path.join(repo, 'tests/web/desktop_reference.sh'), out], {
      env: {...process.env, VORNHALE_BIN: desktopBuild, VORNHALE_GAME: gameFolder},
      stdio: ['ignore', 'inherit', 'inherit'],
    });
    script.on('error', reject);
    script.on('exit', (status) => {
      if (status !== 0) {
        reject(new Error(`desktop_reference.sh ended with status ${status}`));
        return;
      }
      const shots = (prefix) => fs.readdirSync(out)
          .filter((name) => new RegExp(`^${prefix}-\\d+\\.png$`).test(name))
          .map((name) => path.join(out, name));
      resolve({
        folder: out,
        story: path.join(out, 'story.png'),
        plays: shots('play'),
        slopes: shots('slope'),
        slopeObjects: path.join(out, 'slope-objects'),
        world: path.join(out, 'world.tga'),
        objects: path.join(out, 'objects'),
      });
    });
  });
  return reference;
}

// The view of one of chapter one's pictures (page 0 to 2) as the game shows it, without its
// prompt, and the same with the prompt's corner painted black.
export async function storyPageView(page, scratch) {
  const out = path.join(scratch, `page${page}.png`);
  await run('convert', [path.join(gameFolder, `sprites/spoilers/spoilers${page}.tga`),
                        '-auto-orient', '-alpha', 'off', '-gravity', 'SouthWest', '-crop',
                        '400x300+0+0', '+repage', '-scale', '200%', out]);
  return masked(out, [promptCorner], path.join(scratch, `page${page}-masked.png`));
}

// Where the story's prompt shows on the 800 x 600 screen.
export const promptCorner = [544, 510, 799, 569];

// True while a view shot shows one of the given story pages (storyPageView's), with or without
// its prompt.
export async function storyShowing(shot, pages, scratch) {
  const view = await masked(shot, [promptCorner], path.join(scratch, 'showing.png'));
  return (await matchAny(view, pages)) !== null;
}

// Holds 'Z' until the page shows play, none of the given story pages.
export async function pageIntoPlay(page, pages, scratch) {
  await page.keyboard.down('z');
  await waitForView(page, path.join(scratch, 'into-play.png'),
                    async (shot) => !(await storyShowing(shot, pages, scratch)), 40, 'play');
  await page.keyboard.up('z');
}

// The editor's status line as a view shot shows it, read with the editor's own font picture: its
// lines of text, top line first; none while the line is hidden.
let fontPicture = null;
export async function statusLines(shot) {
  fontPicture ??= fs.readFileSync(path.join(gameFolder, 'sprites/font.tga'));
  const font = fontPicture;
  const {stdout: screen} = await run('convert', [shot, '-depth', '8', 'rgb:-'],
                                     {encoding: 'buffer', maxBuffer: 8 * 1024 * 1024});
  const frameWidth = 8;
  const frameHeight = 12;
  const inkLeft = 1;
  const space = 4;
  const width = font[12] | (font[13] << 8);
  const characters = Array.from({length: 95}, (_, k) => String.fromCharCode(32 + k));
  const bandFrame = characters.length;
  // y counts up from the picture's bottom row, as a TGA stores it.
  const fontPixel = (x, y) => {
    const i = 18 + 4 * (y * width + x);
    return [font[i + 2], font[i + 1], font[i], font[i + 3]];
  };
  const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];

  // Each letter's ink, column by column from its first ink column, as a bit mask of rows.
  const glyphs = [];
  let ink = null;
  characters.forEach((character, k) => {
    const columns = [];
    for (let c = inkLeft; c < frameWidth; ++c) {
      let rows = 0;
      for (let r = 0; r < frameHeight; ++r) {
        const pixel = fontPixel(k * frameWidth + c, r);
        if (pixel[3] === 255) {
          rows |= 1 << r;
          ink = pixel;
        }
      }
      columns.push(rows);
    }
    while (columns.length > 0 && columns[columns.length - 1] === 0) columns.pop();
    if (character !== ' ' && columns.length > 0) glyphs.push([character, [...columns, 0]]);
  });
  glyphs.sort((a, b) => b[1].length - a[1].length);
  const band = fontPixel(bandFrame * frameWidth, 0);

  // One view unit is 2 x 2 screen pixels, and the screen's rows run downward.
  const view = (x, y) => {
    const i = 3 * ((599 - 2 * y) * 800 + 2 * x);
    return [screen[i], screen[i + 1], screen[i + 2]];
  };
  const lines = [];
  for (let line = 0; line * frameHeight < 300 && same(view(399, line * frameHeight), band);
    ++line) {
    const bottom = line * frameHeight;
    const inked = Array.from({length: 400}, (_, x) => {
      let rows = 0;
      for (let r = 0; r < frameHeight; ++r) if (same(view(x, bottom + r), ink)) rows |= 1 << r;
      return rows;
    });
    const anyFrom = (from, to = 400) => inked.slice(from, to).some((rows) => rows !== 0);
    let text = '';
    let pen = 2;
    while (pen < 400 && anyFrom(pen)) {
      const glyph = glyphs.find(([, columns]) => columns.every((rows, k) => inked[pen + k] === rows));
      if (glyph) {
        text += glyph[0];
        pen += glyph[1].length;
      } else if (!anyFrom(pen, pen + space)) {
        text += ' ';
        pen += space;
      } else {
        text += '?';
        pen += 1;
      }
    }
    lines.push(text.trimEnd());
  }
  return lines.reverse();
}
