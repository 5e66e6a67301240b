// The marker the page tests for, and the internals object every later bridge
// script adds its members to.
Object.defineProperty(window, 'isVarlo', { value: true });

if (!('__VARLO_INTERNALS__' in window)) {
  const internals = {};
  Object.defineProperty(internals, 'plugins', { value: {} });
  Object.defineProperty(window, '__VARLO_INTERNALS__', { value: internals });
}
