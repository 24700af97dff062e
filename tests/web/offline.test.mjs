// The pages' loading and their life without a network, in headless Chromium: the cover's
// progress over a slow network, a failed download and its retry, the service worker's store
// (a visit without a network, a new version replacing the old whole), and the manifest that
// makes the play page an app to install. Run with node --test after building the desktop
// programs and the pages.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {
  desktopBuild,
  desktopReference,
  differingPixels,
  launchBrowser,
  newPage,
  pageHolds,
  repo,
  scratchFolder,
  serve,
  sleep,
  startGame,
  waitForView,
  webFolder,
} from './lib.mjs';

let reference;
let scratch;
let session;
// The list the build made of the pages' files: their sizes, the store and each page's files.
let pageFiles;

before(async () => {
  assert.ok(fs.existsSync(path.join(webFolder, 'files.json')), `no pages built in ${webFolder}`);
  pageFiles = JSON.parse(fs.readFileSync(path.join(webFolder, 'files.json'), 'utf8'));
  scratch = scratchFolder('offline');
  session = await launchBrowser();
  reference = await desktopReference();
});

after(async () => {
  await session?.close();
  fs.rmSync(scratch, {recursive: true, force: true});
});

const file = (name) => path.join(scratch, name);

// The game's version, from the top CMakeLists.txt.
const version = /project\(Vornhale VERSION ([0-9.]+)/.exec(
    fs.readFileSync(path.join(repo, 'CMakeLists.txt'), 'utf8'))[1];

const storyShows = (page, name) => waitForView(
    page, file(name), async (shot) => (await differingPixels(shot, reference.story)) === 0, 30,
    "the desktop game's first story page");

const storesOf = (page) => page.evaluate(() => caches.keys());

// A visit, until the service worker has kept every file of the page.
async function visitUntilKept(url) {
  const page = await newPage(session.browser);
  await page.goto(url);
  await page.waitForFunction(() => window.vornhalePage?.offlineReady, {timeout: 60000});
  return page;
}

// A copy of the built pages as a later version of them: another store, and a title to tell it by.
function laterVersion(name, title) {
  const folder = file(name);
  fs.cpSync(webFolder, folder, {recursive: true});
  const later = `vornhale-${version}-${name}`;
  for (const changed of ['service-worker.js', 'files.json']) {
    const at = path.join(folder, changed);
    fs.writeFileSync(at, fs.readFileSync(at, 'utf8').replaceAll(pageFiles.store, later));
  }
  const index = path.join(folder, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace(
      '<title>Vornhale</title>', `<title>${title}</title>`));
  return {folder, store: later};
}

describe('loading', () => {
  test('shows on the cover how much of the whole download has come, over a slow network',
       async () => {
    const downloads = ['vornhale.wasm', 'vornhale.js', 'game-data.js', 'game.data.gz'];
    const whole = downloads.reduce(
        (sum, name) => sum + fs.statSync(path.join(webFolder, name)).size, 0);
    const server = await serve(webFolder, {bytesPerSecond: 300000});
    const page = await newPage(session.browser);
    // Every state the cover shows until the game is ready, noted in the page as it changes: a
    // look from outside now and then could miss the last bytes, which can come just before the
    // game is ready and the cover's progress goes.
    await page.evaluateOnNewDocument(() => {
      window.progressSeen = [];
      new MutationObserver(() => {
        const amount = document.getElementById('load-amount');
        const state = window.vornhalePage;
        if (amount === null || state === undefined || state.ready) return;
        const bar = document.getElementById('load-bar');
        window.progressSeen.push({
          received: state.received,
          total: state.total,
          bar: [bar.value, bar.max],
          text: amount.textContent,
        });
      }).observe(document, {subtree: true, childList: true, characterData: true});
    });
    await page.goto(server.url, {waitUntil: 'domcontentloaded'});
    await page.waitForFunction(() => window.vornhalePage?.ready, {timeout: 120000});
    const seen = await page.evaluate(() => window.progressSeen);
    await server.close();
    await page.close();

    const counted = seen.filter((sample) => sample.total > 0);
    assert.ok(counted.length > 10, `${counted.length} samples of a download of ${whole} bytes`);
    for (const [k, sample] of counted.entries()) {
      assert.equal(sample.total, whole);
      assert.deepEqual(sample.bar, [sample.received, whole]);
      assert.equal(sample.text, `${(sample.received / 1e6).toFixed(1)} of ${
        (whole / 1e6).toFixed(1)} MB`);
      if (k > 0) assert.ok(sample.received >= counted[k - 1].received, 'the progress went back');
    }
    const between = new Set(counted.map((sample) => sample.received).filter(
        (bytes) => bytes > 0 && bytes < whole));
    assert.ok(between.size > 5, `only ${between.size} steps of progress`);
    assert.equal(counted[counted.length - 1].received, whole);
  });

  test('names a download that failed, and tries again at a button once the file is back',
       async () => {
    const server = await serve(webFolder, {missing: ['game.data.gz']});
    const page = await newPage(session.browser);
    await page.goto(server.url);
    await page.waitForFunction(() => !document.getElementById('retry').hidden, {timeout: 30000});
    assert.equal(await page.$eval('#cover-text', (text) => text.textContent),
                 "The game's world, pictures and sounds (game.data.gz) did not download: " +
                 '404 Not Found.');
    await page.keyboard.press('x');
    await sleep(500);
    assert.equal(await page.evaluate(() => window.vornhalePage.started), false);

    server.missing = [];
    await page.click('#retry');
    await startGame(page);
    await storyShows(page, 'retried.png');
    // The files that had come before were not asked for again.
    const asked = server.requests.filter((request) => request.file === '/vornhale.wasm');
    assert.equal(asked.length, 1);
    await page.close();
    await server.close();
  });
});

describe('without a network', () => {
  test('after one visit the page starts again offline, with the same first frame', async () => {
    const server = await serve(webFolder);
    const page = await newPage(session.browser);
    await page.goto(server.url);
    await startGame(page);
    await storyShows(page, 'online.png');
    await pageHolds(page, () => window.vornhalePage.offlineReady, 30, 'every file kept');
    assert.deepEqual(await storesOf(page), [pageFiles.store]);
    assert.match(pageFiles.store, new RegExp(`^vornhale-${version.replaceAll('.', '\\.')}-`));

    // No network at all: the browser's switch for the page, and no host either.
    await page.setOfflineMode(true);
    await server.close();
    await page.reload();
    await startGame(page);
    await storyShows(page, 'offline.png');
    assert.equal(await page.evaluate(() => navigator.onLine), false);
    await page.close();
  });

  test('the editor page, visited once, starts offline too, with its search worker kept',
       async () => {
    const server = await serve(webFolder);
    const page = await visitUntilKept(new URL('editor.html', server.url).href);
    const kept = await page.evaluate(async (store) => {
      const cache = await caches.open(store);
      return Promise.all(['search-worker.js', 'vornhale-search-worker.js',
                          'vornhale-search-worker.wasm'].map(
          async (name) => (await cache.match(name)) !== undefined));
    }, pageFiles.store);
    assert.deepEqual(kept, [true, true, true]);
    await page.setOfflineMode(true);
    await server.close();
    await page.reload();
    await startGame(page);
    await storyShows(page, 'editor-offline.png');
    await page.close();
  });

  test('a new version replaces the kept one whole at the next visit, and the old store goes',
       async () => {
    const server = await serve(webFolder);
    await (await visitUntilKept(server.url)).close();

    // The next visit, once a later version is served, shows that version, kept whole.
    const later = laterVersion('later', 'Vornhale (later)');
    server.folder = later.folder;
    const second = await newPage(session.browser);
    await second.goto(server.url);
    await pageHolds(second, () => document.title === 'Vornhale (later)' &&
                    window.vornhalePage?.offlineReady, 60, 'the later version');
    assert.deepEqual(await storesOf(second), [later.store]);
    const kept = await second.evaluate(async (store, files) => {
      const cache = await caches.open(store);
      return Promise.all(files.map(async (name) => (await cache.match(name)) !== undefined));
    }, later.store, pageFiles.pages['index.html']);
    assert.ok(kept.every(Boolean), `the store lacks files: ${kept}`);
    await startGame(second);
    await storyShows(second, 'later.png');

    // A version that comes while the game plays waits for the visit after.
    const latest = laterVersion('latest', 'Vornhale (latest)');
    server.folder = latest.folder;
    await second.evaluate(() => navigator.serviceWorker.getRegistration().then(
        (registration) => registration.update()));
    await second.waitForFunction(() => document.getElementById('log').innerText.includes(
        'A new version of the game has arrived; it starts at the next visit.'), {timeout: 60000});
    assert.equal(await second.title(), 'Vornhale (later)');
    await second.close();
    const third = await newPage(session.browser);
    await third.goto(server.url);
    await pageHolds(third, () => document.title === 'Vornhale (latest)' &&
                    window.vornhalePage?.offlineReady, 60, 'the latest version');
    assert.deepEqual(await storesOf(third), [latest.store]);
    await third.close();
    await server.close();
  });
});

describe('installing', () => {
  test('the manifests name our icon files, which load, and the play page can be installed',
       async () => {
    const server = await serve(webFolder);
    const page = await visitUntilKept(server.url);
    for (const name of ['manifest.webmanifest', 'editor.webmanifest']) {
      const manifest = JSON.parse(fs.readFileSync(path.join(webFolder, name), 'utf8'));
      assert.ok(manifest.name.startsWith('Vornhale') && manifest.short_name, name);
      assert.ok(['fullscreen', 'standalone'].includes(manifest.display), name);
      assert.equal(manifest.orientation, 'landscape');
      assert.equal(manifest.background_color, '#000000');
      const sizes = [];
      for (const icon of manifest.icons) {
        const loaded = await page.evaluate((source) => new Promise((resolve) => {
          const image = new Image();
          image.onload = () => resolve(`${image.naturalWidth}x${image.naturalHeight}`);
          image.onerror = () => resolve('no picture');
          image.src = source;
        }), icon.src);
        assert.equal(loaded, icon.sizes, `${name}: ${icon.src}`);
        sizes.push(icon.sizes);
      }
      assert.deepEqual(sizes, ['192x192', '512x512']);
    }
    // The icon is the desktop's, in whole picture pixels.
    const desktopIcon = path.join(desktopBuild, 'icons/32x32/apps/vornhale.png');
    assert.equal(await differingPixels(path.join(webFolder, 'icon-32.png'), desktopIcon), 0);

    const client = await page.createCDPSession();
    const {errors} = await client.send('Page.getAppManifest');
    assert.deepEqual(errors, []);
    const {installabilityErrors} = await client.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    await page.close();
    await server.close();
  });
});
