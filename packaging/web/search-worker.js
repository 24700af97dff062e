// The web editor's level search, away from the page's own thread so that its frames keep coming
// while a check runs. Each message is an encoded request (a snapshot of the edited world and its
// ticket); the answer is its encoded findings, or {failed: reason} when the search could not run.
// The program is its own module with its own game state: the request carries all it reads.
'use strict';

const waiting = [];
let ready = false;

function answer(request) {
  const at = Module._malloc(request.length);
  if (at === 0) {
    postMessage({failed: 'no memory for the request'});
    return;
  }
  Module.HEAPU8.set(request, at);
  const findings = Module._searchEncodedRequest(at, request.length);
  Module._free(at);
  if (findings === 0) {
    postMessage({failed: 'the worker could not read the request'});
    return;
  }
  const bytes = Module.HEAPU8.slice(findings, findings + Module._findingsSize());
  postMessage(bytes, [bytes.buffer]);
}

self.Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized: () => {
    ready = true;
    for (const request of waiting.splice(0)) answer(request);
  },
  // The program stopped (it could not load, or ran out of memory): nothing more is answered.
  onAbort: (reason) => postMessage({failed: `the search stopped: ${reason}`}),
};

// A program that could not load rejects its loading as well; onAbort has told the page already.
self.addEventListener('unhandledrejection', (event) => event.preventDefault());

self.onmessage = (event) => {
  if (ready) {
    answer(event.data);
  } else {
    waiting.push(event.data);
  }
};

importScripts('vornhale-search-worker.js');
