// Names the window and the web view this document lives in.
Object.defineProperty(window.__VARLO_INTERNALS__, 'metadata', {
  value: {
    currentWindow: { label: __TEMPLATE_window_label__ },
    currentWebview: { label: __TEMPLATE_webview_label__ },
  },
});
