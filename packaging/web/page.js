// The page around the game: it loads the packed game folder and the program, showing how much
// has arrived, starts the game at the first click, key or touch (browsers let sound start only
// after one), scales the 400 x 300 view by whole pixels, keeps the browser's own keys while the
// game has focus, shows the console, gives a touch screen controls for the game's keys, lets its
// service worker keep the page's files for visits without a network, and in the level editor
// keeps the saved world in the browser's storage and moves worlds in and out as files.
'use strict';

(() => {
  const program = document.body.dataset.program;
  const editor = program === 'vornhale-editor';
  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  const cover = document.getElementById('cover');
  const coverText = document.getElementById('cover-text');
  // Under the cover's text, the download's progress as a bar and in megabytes, and a button that
  // tries a failed download again.
  coverText.insertAdjacentHTML('afterend', '<progress id="load-bar" max="1" value="0" ' +
                               'aria-label="Downloaded"></progress><p id="load-amount"></p>' +
                               '<button type="button" id="retry" hidden>Try again</button>');
  const loadBar = document.getElementById('load-bar');
  const loadAmount = document.getElementById('load-amount');
  const retryButton = document.getElementById('retry');
  const bar = document.getElementById('bar');
  const log = document.getElementById('log');
  const fps = document.getElementById('fps');
  const root = document.documentElement;
  // The controls for the game's keys on a touch screen; the editor page has none.
  const touchPads = document.querySelectorAll('.touch-pad');
  const controlButtons = document.querySelectorAll('[data-control]');
  const viewWidth = 400;
  const viewHeight = 300;
  // Where the program finds its folders: the shipped game folder, and the player's own folder
  // whose data folder the browser keeps.
  const savedData = '/user/data';
  // The most of an opened file the page takes in: far beyond any world picture (500 x 500 TGA
  // pictures with an alpha channel or run-length packets come to little more than 1 MB) or object
  // file (192 bytes), and short of what would tie up the browser.
  const largestWorld = 8 * 1024 * 1024;
  const largestObjects = 64 * 1024;

  // What the page knows about itself; the browser tests read it too.
  const state = {
    ready: false,
    started: false,
    startWanted: false,
    frames: 0,
    framesPerSecond: 0,
    firstFrameAt: null,
    keeping: false,
    keptSaves: 0,
    // A touch screen: the page shows the touch controls, or the editor's note.
    touch: false,
    // Bytes of the program and the game folder arrived so far, and of their whole download.
    received: 0,
    total: 0,
    // Every file of the page is in the service worker's store.
    offlineReady: false,
  };
  window.vornhalePage = state;
  const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  const logLines = 200;
  function print(text, kind) {
    const line = document.createElement('div');
    line.textContent = text;
    if (kind) line.className = kind;
    log.append(line);
    while (log.childElementCount > logLines) log.firstElementChild.remove();
    log.scrollTop = log.scrollHeight;
  }

  // --- Layout: the largest whole number of device pixels a view pixel that fits. ---
  // The touch controls' buttons: at least 48 CSS pixels square, as a finger needs, and their gap.
  const smallestButton = 52;
  const largestButton = 96;
  const padGap = 10;

  // The most device pixels a view pixel can take in a room of CSS pixels, and at least 1.
  function largestScale(width, height, ratio) {
    return Math.max(1, Math.floor(Math.min((width * ratio) / viewWidth,
                                           (height * ratio) / viewHeight)));
  }

  function setPixels(name, value) {
    root.style.setProperty(name, `${value}px`);
  }

  function fitView() {
    const ratio = window.devicePixelRatio || 1;
    if (state.touch && touchPads.length > 0) {
      placeTouchControls(ratio);
      return;
    }
    let width = window.innerWidth;
    let height = window.innerHeight;
    if (document.fullscreenElement !== stage) {
      // Room for the controls and the console under the view.
      width = root.clientWidth;
      height -= bar.offsetHeight + log.offsetHeight + 16;
    }
    root.style.setProperty('--scale', String(largestScale(width, height, ratio) / ratio));
  }

  const buttonFor = (room) => Math.max(smallestButton, Math.min(largestButton, Math.floor(room)));

  // Turned on its side: the walking controls left of the view, the others right of it, low,
  // where the thumbs rest, and below the bar, which stands in the corner above the left ones.
  function besideTheView(width, height, ratio, onPixels, withBar) {
    const scale = largestScale(width - 2 * (2 * smallestButton + 3 * padGap), height, ratio);
    const side = onPixels((width - (viewWidth * scale) / ratio) / 2);
    setPixels('--side', side);
    const button = buttonFor((side - 3 * padGap) / 2);
    const padWidth = 2 * button + padGap;
    const barBottom = withBar ? bar.offsetHeight : 0;
    return {
      scale,
      button,
      viewLeft: side,
      viewTop: onPixels((height - (viewHeight * scale) / ratio) / 2),
      padsTop: onPixels(Math.max(barBottom + padGap,
                                 Math.min(height - button - padGap, 0.6 * height - button / 2))),
      walkLeft: onPixels((side - padWidth) / 2),
      actLeft: onPixels(width - side + (side - padWidth) / 2),
      stageHeight: height,
    };
  }

  // Upright: the controls at the bottom of the screen, where the thumbs are, with the bar under
  // them, and the view in the middle of the room above.
  function underTheView(width, height, ratio, onPixels, withBar) {
    const button = buttonFor((width - 5 * padGap) / 4);
    const barHeight = withBar ? bar.offsetHeight : 0;
    const scale = largestScale(width, height - button - 2 * padGap - barHeight, ratio);
    const viewHeightCss = (viewHeight * scale) / ratio;
    const stageHeight = Math.max(viewHeightCss + button + 2 * padGap, height - barHeight);
    const padsTop = onPixels(stageHeight - button - padGap);
    return {
      scale,
      button,
      viewLeft: onPixels((width - (viewWidth * scale) / ratio) / 2),
      viewTop: onPixels((padsTop - padGap - viewHeightCss) / 2),
      padsTop,
      walkLeft: padGap,
      actLeft: onPixels(width - padGap - (2 * button + padGap)),
      stageHeight,
    };
  }

  // The view and the touch controls, each on whole device pixels and never over each other.
  function placeTouchControls(ratio) {
    const onPixels = (css) => Math.round(css * ratio) / ratio;
    const fullScreen = document.fullscreenElement === stage;
    const width = fullScreen ? window.innerWidth : root.clientWidth;
    const height = window.innerHeight;
    const landscape = width > height;
    root.classList.toggle('landscape', landscape);
    const place = (landscape ? besideTheView : underTheView)(width, height, ratio, onPixels,
                                                             !fullScreen);
    root.style.setProperty('--scale', String(place.scale / ratio));
    setPixels('--view-left', place.viewLeft);
    setPixels('--view-top', place.viewTop);
    setPixels('--pad-button', place.button);
    setPixels('--pad-gap', padGap);
    setPixels('--pads-top', place.padsTop);
    setPixels('--walk-left', place.walkLeft);
    setPixels('--act-left', place.actLeft);
    setPixels('--stage-height', place.stageHeight);
  }
  window.addEventListener('resize', fitView);
  document.addEventListener('fullscreenchange', fitView);
  fitView();

  const fullScreenButton = document.getElementById('full-screen');
  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().then(() => {
        canvas.focus();
        // A phone turns to landscape for play where its browser lets a page ask; leaving full
        // screen frees it again.
        if (state.touch && screen.orientation && screen.orientation.lock) {
          screen.orientation.lock('landscape').catch(() => {});
        }
      }).catch((error) => {
        print(`Full screen is not available here: ${error.message}`, 'error');
      });
    }
  }
  fullScreenButton.addEventListener('click', toggleFullScreen);
  // Some phones' browsers give a page no full screen at all.
  if (!stage.requestFullscreen) fullScreenButton.hidden = true;

  // On a small screen the console starts hidden, and this button shows it.
  const consoleButton = document.getElementById('show-console');
  consoleButton.addEventListener('click', () => {
    const shown = log.classList.toggle('shown');
    consoleButton.setAttribute('aria-expanded', String(shown));
    fitView();
  });

  // --- Keys. ---
  // The keys the browser would act on itself: reloading (F5 above all, which would lose the
  // editor's work), help, search, scrolling and moving the focus.
  const browserKeys = new Set([
    'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' ', 'Tab', 'Backspace',
    'PageUp', 'PageDown', 'Home', 'End', '/', "'",
    'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12',
  ]);
  const gameHasFocus = () =>
    state.started && (document.activeElement === canvas || document.activeElement === document.body);

  // Registered before the program's own listeners, so it sees every key first.
  window.addEventListener('keydown', (event) => {
    if (event.key === 'F11') {
      event.preventDefault();
      if (!event.repeat) toggleFullScreen();
    }
    if (!state.started) {
      // Any key but the browser's function keys and shortcuts starts the game.
      if (!/^F\d+$/.test(event.key) && event.key !== 'Tab' && !event.ctrlKey && !event.metaKey &&
          !event.altKey) {
        event.preventDefault();
        start();
      }
      return;
    }
    if (gameHasFocus()) {
      if (browserKeys.has(event.key) && !event.ctrlKey && !event.metaKey) event.preventDefault();
    } else {
      // A key meant for a button of the page is not the game's.
      event.stopImmediatePropagation();
    }
  }, true);

  // --- Touch screens. ---
  // A page on a touch screen (whose main pointer is a finger, or that has just been touched)
  // shows the controls for the game's keys, or in the editor says what the editor needs; with a
  // mouse and a keyboard the page stays as it is.
  function useTouch() {
    if (state.touch) return;
    state.touch = true;
    root.classList.add('touch');
    if (touchPads.length > 0) root.classList.add('touch-controls');
    if (editor) document.getElementById('touch-note').hidden = false;
    if (state.ready && !state.started && holdsWorld) coverText.textContent = readyText();
    fitView();
  }
  if (window.matchMedia('(pointer: coarse)').matches) useTouch();
  window.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'touch') useTouch();
  }, true);

  // Each finger holds the control it is on, and the game reads a held control as the key it
  // stands for (src/platform/web_platform.cpp), so that it cannot tell a finger from a key: a
  // finger that slides onto the next control holds that one, one that slides off holds nothing.
  // A control pressed stays held for a moment at least, so that the game's steps see a quick tap
  // whatever the frames are doing meanwhile.
  const shortestPress = 50;
  const fingers = new Map();
  // Each control's presses still within their shortest time.
  const recentPresses = new Map();
  const touchControls = {
    holds: (control) => recentPresses.has(control) ||
        Array.from(fingers.values()).some((finger) => finger.control === control),
  };

  function press(control) {
    recentPresses.set(control, (recentPresses.get(control) ?? 0) + 1);
    setTimeout(() => {
      const left = recentPresses.get(control) - 1;
      if (left > 0) {
        recentPresses.set(control, left);
      } else {
        recentPresses.delete(control);
      }
      showHeld();
    }, shortestPress);
  }

  function controlAt(x, y) {
    const element = document.elementFromPoint(x, y);
    const button = element && element.closest('[data-control]');
    return button ? button.dataset.control : null;
  }

  function showHeld() {
    for (const button of controlButtons) {
      button.classList.toggle('held', touchControls.holds(button.dataset.control));
    }
  }

  // `follows`: whether the finger takes the control it slides onto.
  function holdWith(pointer, control, follows) {
    fingers.set(pointer, {control, follows});
    if (control !== null) press(control);
    showHeld();
  }

  function lift(event) {
    if (fingers.delete(event.pointerId)) showHeld();
  }

  stage.addEventListener('pointerdown', (event) => {
    const control = controlAt(event.clientX, event.clientY);
    if (control === null) return;
    // No focus, no text selection, no scrolling: the finger is the game's.
    event.preventDefault();
    holdWith(event.pointerId, control, true);
  });
  window.addEventListener('pointermove', (event) => {
    const finger = fingers.get(event.pointerId);
    if (!finger || !finger.follows) return;
    const control = controlAt(event.clientX, event.clientY);
    if (control !== finger.control) holdWith(event.pointerId, control, true);
  });
  window.addEventListener('pointerup', (event) => {
    lift(event);
    if (event.pointerType !== 'mouse' && event.target.closest?.('[data-control]')) start();
  });
  window.addEventListener('pointercancel', lift);
  for (const button of controlButtons) {
    // A press from the keyboard or a screen reader, which comes as a click alone.
    button.addEventListener('click', (event) => {
      if (event.detail === 0) {
        press(button.dataset.control);
        showHeld();
      }
    });
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  // --- The mouse and fingers on the view. ---
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('pointerdown', (event) => {
    canvas.focus();
    // A button released outside the view still ends the stroke.
    canvas.setPointerCapture(event.pointerId);
    // The middle button would start the browser's scrolling.
    if (event.button === 1) event.preventDefault();
    // A finger on the view turns the story's page as 'Z' does once its prompt shows, so that the
    // story can be read with one hand; in play it does nothing.
    if (event.pointerType !== 'mouse' && touchPads.length > 0 && state.started &&
        Module._storyShowing() !== 0) {
      holdWith(event.pointerId, 'Jump', false);
    }
  });
  // Browsers let a page start its sound in the press of a mouse button, or as a finger lifts.
  cover.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    if (event.pointerType === 'mouse') start();
  });
  cover.addEventListener('pointerup', (event) => {
    if (event.pointerType !== 'mouse') start();
  });

  // --- Starting. ---
  function start() {
    state.startWanted = true;
    if (!state.ready || state.started) return;
    state.started = true;
    performance.mark('game started');
    cover.hidden = true;
    canvas.focus();
    // Called inside the click or key that asked for it, so that the sound the program opens may
    // play at once.
    Module.callMain([]);
  }

  // Two editors open in one browser would each save over the other's world, so the editor runs
  // in one page at a time. Another one waits until that page is closed, then starts again from
  // what it saved.
  const editorLock = 'vornhale level editor';
  let holdsWorld = !editor || !navigator.locks;
  let programReady = false;
  if (!holdsWorld) {
    navigator.locks.request(editorLock, {ifAvailable: true}, (lock) => {
      if (lock === null) {
        stopWith('The level editor is open in another tab or window of this browser; it starts ' +
                 'here once that one is closed.');
        navigator.locks.request(editorLock, () => window.location.reload());
        return undefined;
      }
      holdsWorld = true;
      showReady();
      // Held for as long as the page is open.
      return new Promise(() => {});
    });
  }

  const readyText = () => (state.touch ? 'Tap to play' : 'Click or press a key to play');

  function showReady() {
    if (!programReady || !holdsWorld) return;
    performance.mark('program ready');
    state.ready = true;
    coverText.textContent = readyText();
    if (state.startWanted) start();
  }

  function stopWith(message) {
    coverText.textContent = message;
    loadBar.hidden = true;
    loadAmount.textContent = '';
    cover.hidden = false;
    print(message, 'error');
  }

  // --- Frames. ---
  let framesThisSecond = 0;
  let secondStart = 0;
  function countFrame() {
    const now = performance.now();
    state.frames += 1;
    if (state.firstFrameAt === null) {
      performance.mark('first frame');
      state.firstFrameAt = now;
      secondStart = now;
    }
    framesThisSecond += 1;
    if (now - secondStart >= 1000) {
      state.framesPerSecond = (framesThisSecond * 1000) / (now - secondStart);
      fps.textContent = `${Math.round(state.framesPerSecond)} fps`;
      framesThisSecond = 0;
      secondStart = now;
    }
  }

  // --- The saved world, kept in the browser's storage (editor). ---
  // The program asks for it after every frame that changed the saved files; one copy is made
  // at a time, and changes made meanwhile are copied after it. `then` runs once everything
  // changed until then is kept, with the error if the browser refused it.
  let keepAgain = false;
  let storageRefused = false;
  let afterKept = [];
  function keepSavedFiles(then) {
    if (then) afterKept.push(then);
    if (state.keeping) {
      keepAgain = true;
      return;
    }
    state.keeping = true;
    Module.FS.syncfs(false, (error) => {
      state.keeping = false;
      if (error) {
        // Said once: while the browser's storage refuses, every save would say it again.
        if (!storageRefused) {
          print(`The browser did not keep the saved world: ${error.message || error}`, 'error');
        }
        storageRefused = true;
      } else {
        state.keptSaves += 1;
      }
      if (keepAgain) {
        keepAgain = false;
        keepSavedFiles();
        return;
      }
      const waiting = afterKept;
      afterKept = [];
      for (const next of waiting) next(error);
    });
  }
  // Leaving while the world is being handed to the browser's storage would lose that save.
  let leaving = false;
  window.addEventListener('beforeunload', (event) => {
    if (state.keeping && !leaving) {
      event.preventDefault();
      event.returnValue = '';
    }
  });

  function bringBackSavedFiles() {
    Module.FS.mkdir('/user');
    Module.FS.mkdir(savedData);
    Module.FS.mount(Module.IDBFS, {}, savedData);
    Module.addRunDependency('saved world');
    Module.FS.syncfs(true, (error) => {
      if (error) {
        storageRefused = true;
        print(`This browser keeps no saved world here, so saves last until the page closes: ${
          error.message || error}`, 'error');
      }
      Module.removeRunDependency('saved world');
    });
  }

  function saveAs(name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  function downloadWorld() {
    if (!state.ready) return;
    try {
      const world = Module.FS.readFile(`${savedData}/world.tga`);
      const objects = Module.FS.readFile(`${savedData}/objects`);
      saveAs('world.tga', world);
      saveAs('objects', objects);
    } catch (error) {
      print('There is no world to download yet.', 'error');
    }
  }

  // Puts the chosen pair in place of the saved world and starts the editor again on it, which
  // reads it exactly as at any start.
  async function openWorld(files) {
    const chosen = Array.from(files);
    const worlds = chosen.filter((file) => /\.tga$/i.test(file.name));
    const others = chosen.filter((file) => !/\.tga$/i.test(file.name));
    if (chosen.length !== 2 || worlds.length !== 1) {
      print('Choose two files together: the world picture (.tga) and its objects file.', 'error');
      return;
    }
    const [world] = worlds;
    const [objects] = others;
    for (const [file, largest] of [[world, largestWorld], [objects, largestObjects]]) {
      if (file.size > largest) {
        print(`${file.name} is ${file.size} bytes, more than a world's files can be ` +
              `(${largest} bytes); nothing was opened.`, 'error');
        return;
      }
    }
    if (!window.confirm(`Open ${world.name} and ${objects.name} in place of the world saved in ` +
                        'this browser? Download world keeps a copy of that one first.')) {
      return;
    }
    try {
      const worldBytes = new Uint8Array(await world.arrayBuffer());
      const objectsBytes = new Uint8Array(await objects.arrayBuffer());
      // Each file is written beside its place and renamed into it, so that it is replaced whole.
      for (const [name, bytes] of [['world.tga', worldBytes], ['objects', objectsBytes]]) {
        Module.FS.writeFile(`${savedData}/${name}.opening`, bytes);
        Module.FS.rename(`${savedData}/${name}.opening`, `${savedData}/${name}`);
      }
    } catch (error) {
      print(`Could not open the world: ${error.message || error}`, 'error');
      return;
    }
    keepSavedFiles((error) => {
      if (error) {
        print(`The browser did not keep the opened world: ${error.message || error}`, 'error');
        return;
      }
      leaving = true;
      window.location.reload();
    });
  }

  if (editor) {
    document.getElementById('download-world').addEventListener('click', downloadWorld);
    const input = document.getElementById('open-world');
    input.addEventListener('change', () => {
      if (state.ready && input.files.length > 0) openWorld(input.files);
      input.value = '';
    });
  }

  // --- Loading, with its progress on the cover. ---
  const downloads = [`${program}.wasm`, `${program}.js`, 'game-data.js', 'game.data.gz'];
  // The whole files, and the bytes of each that have arrived so far.
  const arrived = new Map();
  const receivedOf = new Map();
  // files.json: the store of this version's files, each file's size, and each page's files.
  let pageFiles = null;

  // What a download is, in the words of the cover when it fails.
  function describe(file) {
    if (file === 'files.json') return "The page's list of its files (files.json)";
    if (file === 'game.data.gz') return "The game's world, pictures and sounds (game.data.gz)";
    if (file === 'game-data.js') return "The loader of the game's files (game-data.js)";
    return `The ${editor ? "editor's" : "game's"} program (${file})`;
  }

  const megabytes = (bytes) => (bytes / 1e6).toFixed(1);

  function showProgress() {
    let received = 0;
    let total = 0;
    for (const file of downloads) {
      const bytes = receivedOf.get(file) ?? 0;
      received += bytes;
      // A host may have unpacked a file on the way, which makes it more than its size.
      total += Math.max(bytes, pageFiles.sizes[file] ?? 0);
    }
    state.received = received;
    state.total = total;
    loadBar.max = Math.max(total, 1);
    loadBar.value = received;
    loadAmount.textContent = `${megabytes(received)} of ${megabytes(total)} MB`;
  }

  // One file, whole, counted as it arrives; fails with what went wrong, in a few words.
  async function fetchWhole(file) {
    let response;
    try {
      response = await fetch(file);
    } catch (error) {
      throw new Error(navigator.onLine === false ? 'this device is offline'
                                                 : 'the network did not answer');
    }
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`.trim());
    const reader = response.body.getReader();
    const parts = [];
    let length = 0;
    for (;;) {
      let part;
      try {
        part = await reader.read();
      } catch (error) {
        throw new Error(`the download broke off after ${megabytes(length)} MB`);
      }
      if (part.done) break;
      parts.push(part.value);
      length += part.value.length;
      receivedOf.set(file, length);
      if (pageFiles !== null) showProgress();
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  }

  function showFailures(failures) {
    const lines = failures.map(([file, error]) => `${describe(file)} did not download: ${
      error.message}.`);
    coverText.textContent = lines.join('\n');
    for (const line of lines) print(line, 'error');
    loadBar.hidden = true;
    retryButton.hidden = false;
  }

  // Downloads what has not arrived yet; a failed file is named on the cover, with a button that
  // tries again.
  async function load() {
    if (typeof DecompressionStream === 'undefined') {
      stopWith('The game could not be loaded: this browser cannot unpack the game; a current ' +
               'browser can');
      return;
    }
    coverText.textContent = 'Loading…';
    retryButton.hidden = true;
    loadBar.hidden = false;
    const registration = await serviceWorkerReady;
    if (pageFiles === null) {
      try {
        pageFiles = JSON.parse(new TextDecoder().decode(await fetchWhole('files.json')));
      } catch (error) {
        showFailures([['files.json', error]]);
        return;
      }
    }
    const missing = downloads.filter((file) => !arrived.has(file));
    for (const file of missing) receivedOf.set(file, 0);
    showProgress();
    const results = await Promise.allSettled(missing.map(async (file) => {
      arrived.set(file, await fetchWhole(file));
    }));
    const failures = [];
    results.forEach((result, k) => {
      if (result.status === 'rejected') failures.push([missing[k], result.reason]);
    });
    if (failures.length > 0) {
      showFailures(failures);
      return;
    }
    performance.mark('downloaded');
    await startProgram();
    keepForOffline(registration);
  }
  retryButton.addEventListener('pointerdown', (event) => event.stopPropagation());
  retryButton.addEventListener('pointerup', (event) => event.stopPropagation());
  retryButton.addEventListener('click', () => load());

  function runScript(file) {
    const script = document.createElement('script');
    script.textContent = `${new TextDecoder().decode(arrived.get(file))}\n//# sourceURL=${file}`;
    arrived.delete(file);
    document.body.append(script);
  }

  // The packed game folder comes compressed and is unpacked here, then handed to its loader; the
  // program's own code is handed to it as it starts.
  async function startProgram() {
    let data = arrived.get('game.data.gz').buffer;
    arrived.delete('game.data.gz');
    // A server may have unpacked it already on the way, as some do for any .gz file.
    const gzipped = new Uint8Array(data, 0, 2);
    if (gzipped[0] === 0x1f && gzipped[1] === 0x8b) {
      const unpacked = new Blob([data]).stream().pipeThrough(new DecompressionStream('gzip'));
      data = await new Response(unpacked).arrayBuffer();
    }
    performance.mark('game data unpacked');
    Module.getPreloadedPackage = () => data;
    const code = arrived.get(`${program}.wasm`);
    arrived.delete(`${program}.wasm`);
    Module.instantiateWasm = (imports, receive) => {
      WebAssembly.instantiate(code, imports).then(
          (result) => receive(result.instance, result.module),
          (error) => stopWith(`The game could not be loaded: ${error.message}`));
      return {};
    };
    runScript('game-data.js');
    runScript(`${program}.js`);
  }

  // --- Offline: the service worker keeps this version's files in the browser. ---
  // On the first visit it takes the page before the downloads begin, and keeps them as they
  // arrive; later visits start from what it kept, without a network. A new version found on the
  // way replaces the page at once while its game has not started, and waits for the next visit
  // once it has, so that no play and no unsaved edit is cut short.
  const firstVisitWait = 5000;
  let updating = false;
  const serviceWorkerReady = startServiceWorker();

  async function startServiceWorker() {
    // Browsers give a service worker only to pages served over HTTPS or from this machine.
    if (!('serviceWorker' in navigator)) {
      print('This page is not served over HTTPS, so every visit needs the network.');
      return null;
    }
    let registration;
    try {
      registration = await navigator.serviceWorker.register('service-worker.js');
    } catch (error) {
      print(`The page cannot keep its files for visits without a network: ${error.message}`,
            'error');
      return null;
    }
    const controlled = navigator.serviceWorker.controller !== null;
    watchForUpdates(registration);
    if (controlled) {
      registration.update().catch(() => {});
    } else if (registration.active === null) {
      await new Promise((resolve) => {
        navigator.serviceWorker.addEventListener('controllerchange', resolve, {once: true});
        setTimeout(resolve, firstVisitWait);
      });
      performance.mark('service worker took the page');
    }
    return registration;
  }

  function watchForUpdates(registration) {
    const offer = (worker) => {
      if (state.started) {
        print('A new version of the game has arrived; it starts at the next visit.');
        return;
      }
      updating = true;
      worker.postMessage('take over');
    };
    if (registration.waiting && navigator.serviceWorker.controller) offer(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      // The first worker takes the page by itself.
      if (worker === null || navigator.serviceWorker.controller === null) return;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed') offer(worker);
      });
    });
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (updating && !state.started) {
        leaving = true;
        window.location.reload();
      }
    });
  }

  // Asks for every file of the page, so that the service worker keeps those no download has
  // brought (the page itself, its style and icon, the editor's search worker); those it keeps
  // already come from its store. The page's own files, which loaded before the worker took the
  // page, may come from the browser's cache, where a host that lets it keep them has them.
  async function keepForOffline(registration) {
    if (registration === null || navigator.serviceWorker.controller === null) return;
    const pageFile = editor ? 'editor.html' : 'index.html';
    const loadedFirst = [pageFile, 'page.css', 'page.js'];
    const files = pageFiles.pages[pageFile];
    try {
      for (const file of files) {
        const response = await fetch(file,
                                     loadedFirst.includes(file) ? {cache: 'force-cache'} : {});
        if (!response.ok) return;
        await response.arrayBuffer();
      }
      const store = await caches.open(pageFiles.store);
      // The worker writes each file into its store a moment after handing it on.
      for (let tries = 0; tries < 100; ++tries) {
        const kept = await Promise.all(files.map((file) => store.match(file)));
        if (kept.every((response) => response !== undefined)) {
          state.offlineReady = true;
          return;
        }
        await wait(100);
      }
    } catch (error) {
      // Offline with a store that lacks a file: the next visit online fills it.
    }
  }

  // --- The program. ---
  const Module = {
    canvas,
    noInitialRun: true,
    print: (text) => print(text),
    // The runtime's own notes on its GL emulation are not the game's.
    printErr: (text) => {
      if (!text.startsWith('WARNING: using emscripten GL')) print(text, 'error');
    },
    preRun: [bringBackSavedFiles],
    onRuntimeInitialized: () => {
      programReady = true;
      loadBar.hidden = true;
      loadAmount.textContent = '';
      showReady();
    },
    postMainLoop: countFrame,
    keepSavedFiles,
    touchControls,
    onAbort: (reason) => stopWith(`The game stopped: ${reason}`),
  };
  window.Module = Module;

  load();
})();
