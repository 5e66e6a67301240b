// The application pattern, frozen all the way down so the page cannot alter it.
(function () {
  function deepFreeze(object) {
    for (const key of Reflect.ownKeys(object)) {
      const value = object[key];
      if (value !== null && typeof value === 'object') {
        deepFreeze(value);
      }
    }
    return Object.freeze(object);
  }

  Object.defineProperty(window.__VARLO_INTERNALS__, '__VARLO_PATTERN__', {
    value: deepFreeze(__TEMPLATE_pattern__),
  });
})();
