// Page script of the "path" command family: the native path conventions.
Object.defineProperty(window.__VARLO_INTERNALS__.plugins, 'path', {
  value: { sep: __TEMPLATE_sep__, delimiter: __TEMPLATE_delimiter__ },
});
