// window.ipc: the page's handle on the web view's "ipc" message channel. Frozen
// and defined without attributes, so page script cannot swap it out. The
// channel's handler lives in the bridge's own script world, out of reach of
// page code and of every frame but this one; the text goes there unchanged.
(function () {
  const requestEvent = __TEMPLATE_request_event__;
  const apply = Reflect.apply;
  const dispatchEvent = EventTarget.prototype.dispatchEvent;
  const NewCustomEvent = CustomEvent;
  const pageDocument = document;

  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage(message) {
        // The handler takes texts and credits nothing else; only a text goes
        // across, so that the engine's copy of the detail runs no page code.
        if (typeof message !== 'string') return;
        apply(dispatchEvent, pageDocument, [new NewCustomEvent(requestEvent, { detail: { kind: 'text', text: message } })]);
      },
    }),
  });
})();
