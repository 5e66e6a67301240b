// window.ipc: the page's handle on the web view's "ipc" message channel. Frozen
// and defined without attributes, so page script cannot swap it out.
Object.defineProperty(window, 'ipc', {
  value: Object.freeze({
    postMessage(message) {
      window.webkit.messageHandlers.ipc.postMessage(message);
    },
  }),
});
