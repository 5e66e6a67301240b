// The call entry point for the application pattern. Brownfield is the only
// pattern: a call goes straight to the transport, with no isolation frame.
(function () {
  const internals = window.__VARLO_INTERNALS__;
  const { pattern } = internals.__VARLO_PATTERN__;
  if (pattern !== 'brownfield') {
    throw new Error(`unsupported application pattern: ${pattern}`);
  }

  Object.defineProperty(internals, 'ipc', {
    value: Object.freeze(function ipc(message) {
      internals.postMessage(message);
    }),
  });
})();
