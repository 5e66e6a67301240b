// Callbacks by number, and invoke: the page's way of calling a native command.
(function () {
  const internals = window.__VARLO_INTERNALS__;
  const callbacks = new Map();

  function newCallbackId() {
    return window.crypto.getRandomValues(new Uint32Array(1))[0];
  }

  function convertFileSrc(filePath, protocol = 'asset') {
    return `${protocol}://localhost/${encodeURIComponent(filePath)}`;
  }

  function transformCallback(callback, once = false) {
    const id = newCallbackId();
    callbacks.set(id, (data) => {
      if (once) {
        callbacks.delete(id);
      }
      return callback && callback(data);
    });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, data) {
    const callback = callbacks.get(id);
    if (callback) {
      callback(data);
    } else {
      console.warn(
        `[VARLO] Couldn't find callback id ${id}. This can happen when the page is reloaded ` +
          'while the native side is still running an asynchronous operation.',
      );
    }
  }

  // Calls made before the dispatcher exists wait here and leave in order.
  const queued = [];
  let waitTimer = null;

  function send(message) {
    if (internals.ipc && queued.length === 0) {
      internals.ipc(message);
      return;
    }
    queued.push(message);
    if (waitTimer === null) {
      waitTimer = setInterval(() => {
        if (!internals.ipc) {
          return;
        }
        clearInterval(waitTimer);
        waitTimer = null;
        for (const waiting of queued.splice(0)) {
          internals.ipc(waiting);
        }
      }, 50);
    }
  }

  function invoke(cmd, payload = {}, options) {
    return new Promise((resolve, reject) => {
      const callback = transformCallback((data) => {
        resolve(data);
        unregisterCallback(error);
      }, true);
      const error = transformCallback((data) => {
        reject(data);
        unregisterCallback(callback);
      }, true);
      send({ cmd, callback, error, payload, options });
    });
  }

  const members = { convertFileSrc, transformCallback, unregisterCallback, runCallback, callbacks, invoke };
  for (const [name, value] of Object.entries(members)) {
    Object.defineProperty(internals, name, { value });
  }
})();
