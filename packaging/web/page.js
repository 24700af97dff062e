// The page around the game: it loads the packed game folder and the program, starts the game at
// the first click or key (browsers let sound start only after one), scales the 400 x 300 view by
// whole pixels, keeps the browser's own keys while the game has focus, shows the console, and in
// the level editor keeps the saved world in the browser's storage and moves worlds in and out as
// files.
'use strict';

(() => {
  const program = document.body.dataset.program;
  const editor = program === 'vornhale-editor';
  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  const cover = document.getElementById('cover');
  const coverText = document.getElementById('cover-text');
  const log = document.getElementById('log');
  const fps = document.getElementById('fps');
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
  };
  window.vornhalePage = state;

  const logLines = 200;
  function print(text, kind) {
    const line = document.createElement('div');
    line.textContent = text;
    if (kind) line.className = kind;
    log.append(line);
    while (log.childElementCount > logLines) log.firstElementChild.remove();
    log.scrollTop = log.scrollHeight;
  }

  // --- Scaling: the largest whole number of device pixels a view pixel that fits. ---
  function fitView() {
    const ratio = window.devicePixelRatio || 1;
    let width = window.innerWidth;
    let height = window.innerHeight;
    if (document.fullscreenElement !== stage) {
      // Room for the controls and the console under the view.
      width = document.documentElement.clientWidth;
      height -= document.getElementById('bar').offsetHeight + log.offsetHeight + 16;
    }
    const scale = Math.max(1, Math.floor(Math.min((width * ratio) / viewWidth,
                                                  (height * ratio) / viewHeight)));
    document.documentElement.style.setProperty('--scale', String(scale / ratio));
  }
  window.addEventListener('resize', fitView);
  document.addEventListener('fullscreenchange', fitView);
  fitView();

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().then(() => canvas.focus()).catch((error) => {
        print(`Full screen is not available here: ${error.message}`, 'error');
      });
    }
  }
  document.getElementById('full-screen').addEventListener('click', toggleFullScreen);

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

  // --- The mouse on the view. ---
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('pointerdown', (event) => {
    canvas.focus();
    // A button released outside the view still ends the stroke.
    canvas.setPointerCapture(event.pointerId);
    // The middle button would start the browser's scrolling.
    if (event.button === 1) event.preventDefault();
  });
  cover.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    start();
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

  function showReady() {
    if (!programReady || !holdsWorld) return;
    performance.mark('program ready');
    state.ready = true;
    coverText.textContent = 'Click or press a key to play';
    if (state.startWanted) start();
  }

  function stopWith(message) {
    coverText.textContent = message;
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

  function download(name, bytes) {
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
      download('world.tga', world);
      download('objects', objects);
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

  // --- Loading. ---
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
      showReady();
    },
    postMainLoop: countFrame,
    keepSavedFiles,
    onAbort: (reason) => stopWith(`The game stopped: ${reason}`),
  };
  window.Module = Module;

  function loadScript(source) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = source;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${source} did not load`));
      document.body.append(script);
    });
  }

  // The packed game folder comes compressed and is unpacked here, then handed to its loader.
  async function load() {
    if (typeof DecompressionStream === 'undefined') {
      throw new Error('this browser cannot unpack the game; a current browser can');
    }
    const response = await fetch('game.data.gz');
    if (!response.ok) throw new Error(`game.data.gz: ${response.status} ${response.statusText}`);
    let data = await response.arrayBuffer();
    // A server may have unpacked it already on the way, as some do for any .gz file.
    const gzipped = new Uint8Array(data, 0, 2);
    if (gzipped[0] === 0x1f && gzipped[1] === 0x8b) {
      const unpacked = new Blob([data]).stream().pipeThrough(new DecompressionStream('gzip'));
      data = await new Response(unpacked).arrayBuffer();
    }
    performance.mark('game data unpacked');
    Module.getPreloadedPackage = () => data;
    await loadScript('game-data.js');
    await loadScript(`${program}.js`);
  }
  load().catch((error) => stopWith(`The game could not be loaded: ${error.message}`));
})();
