// The editor page's side of its search worker (search-worker.js), linked into the editor's
// program: the live check's runner (src/editor/worker_search.cpp) posts each request through it
// and takes the answers. A worker is started for the first request and after one has ended; one
// that fails to start or breaks is reported once, in the page's console, and answers its request
// with a failure.
mergeInto(LibraryManager.library, {
  $searchWorker: {
    worker: null,
    // The answers of the current worker not yet taken: findings as bytes, or null for a failure.
    answers: [],
    failureTold: false,
    // The times of the request under way.
    current: null,
    // Each request's times on the page's clock, newest last, for those who watch the page.
    record: function(entry) {
      const searches = Module['searches'] || (Module['searches'] = []);
      searches.push(entry);
      if (searches.length > 50) searches.shift();
    },
    end: function() {
      if (searchWorker.worker) searchWorker.worker.terminate();
      searchWorker.worker = null;
      searchWorker.answers = [];
    },
    // Said once: a worker that cannot start fails again at every check.
    tell: function(reason) {
      if (searchWorker.failureTold) return;
      err('The live check could not search: ' + reason);
      searchWorker.failureTold = true;
    },
    // The current worker failed: it is ended, and its request answered with a failure.
    fail: function(worker, reason) {
      if (worker !== searchWorker.worker) return;
      searchWorker.tell(reason);
      if (searchWorker.current) searchWorker.current.failedAt = performance.now();
      searchWorker.end();
      searchWorker.answers.push(null);
    },
    start: function() {
      let worker;
      try {
        worker = new Worker('search-worker.js');
      } catch (error) {
        searchWorker.tell(error.message || String(error));
        return false;
      }
      searchWorker.worker = worker;
      worker.onmessage = function(event) {
        if (worker !== searchWorker.worker) return;
        if (!(event.data instanceof Uint8Array)) {
          searchWorker.fail(worker, (event.data && event.data.failed) || 'the worker broke');
          return;
        }
        const entry = searchWorker.current;
        if (entry) entry.answeredAt = performance.now();
        searchWorker.answers.push(event.data);
      };
      worker.onerror = function(event) {
        event.preventDefault();
        searchWorker.fail(worker, event.message || 'search-worker.js did not load');
      };
      return true;
    },
  },

  searchWorkerPost__deps: ['$searchWorker'],
  searchWorkerPost: function(request, length) {
    if (!searchWorker.worker && !searchWorker.start()) return 0;
    const bytes = HEAPU8.slice(request, request + length);
    searchWorker.current = {askedAt: performance.now(), answeredAt: null, failedAt: null};
    searchWorker.record(searchWorker.current);
    searchWorker.worker.postMessage(bytes, [bytes.buffer]);
    return 1;
  },

  searchWorkerAnswer__deps: ['$searchWorker'],
  searchWorkerAnswer: function(into, capacity) {
    if (searchWorker.answers.length === 0) return 0;
    const answer = searchWorker.answers.shift();
    if (answer === null || answer.length > capacity) return -1;
    HEAPU8.set(answer, into);
    return answer.length;
  },

  searchWorkerEnd__deps: ['$searchWorker'],
  searchWorkerEnd: function() {
    searchWorker.end();
  },
});
