// The bridge's half in a script world of its own. Page code runs in the
// page's world and reaches nothing defined here: no global, no built-in, no
// prototype of this world is the page's. This half alone holds the run's
// invoke key; it makes the requests on the "ipc" scheme and posts on the
// "ipc" message handler, which is registered in this world only. The shell
// tells it which of the web view's documents it runs in, and it hands the
// page's half (transport.js) only what the shell sent for this document.
// The two halves share the document, not their objects: they meet through
// events on it, whose details the engine copies from one world to the other.
// Strict, as every script of this world (the shell makes sure of it too): the
// engine runs page code with this world's functions below it on the stack,
// and a sloppy one would be that code's `caller`.
(function () {
  'use strict';
  // Lives in this world only: no page code can read it.
  const invokeKey = __TEMPLATE_invoke_key__;
  const requestEvent = __TEMPLATE_request_event__;
  const deliveryEvent = __TEMPLATE_delivery_event__;
  const messageHandler = window.webkit.messageHandlers.ipc;
  // What the key and the records that carry it pass through, taken before
  // anything else runs here: should code ever get into this world after all,
  // replacing a built-in still shows it no key.
  const apply = Reflect.apply;
  const postToShell = messageHandler.postMessage;
  const NewHeaders = Headers;
  const setHeader = Headers.prototype.set;
  const theFetch = fetch;
  const parseJson = JSON.parse;
  const stringify = JSON.stringify;
  const defineProperty = Object.defineProperty;
  const hasOwn = Object.hasOwn;
  const ownKeys = Object.keys;
  const encodeComponent = encodeURIComponent;
  // The document's named elements can shadow its members in every world
  // (<img name="dispatchEvent">): its methods are called through their own.
  const theDocument = document;
  const dispatchEvent = EventTarget.prototype.dispatchEvent;
  const addEventListener = EventTarget.prototype.addEventListener;

  // The number the shell gave this document when the engine reported its
  // commit; null until then. Messages wait for it: the shell credits each to
  // the document that number names.
  let shownDocument = null;
  const waitingTexts = [];
  let schemeFailed = false;
  // Callbacks of this world's own calls (the channel fetches), by id.
  const ownCallbacks = new Map();

  function toPage(detail) {
    Reflect.apply(dispatchEvent, theDocument, [new CustomEvent(deliveryEvent, { detail })]);
  }

  function post(text) {
    if (shownDocument === null) {
      waitingTexts.push(text);
      return;
    }
    apply(postToShell, messageHandler, [{ document: shownDocument, text }]);
  }

  // A fallback record the page's half encoded, with the key put in. A text
  // that is no record goes on as it is, without the key, for the shell to
  // report.
  function postRecord(text) {
    let record = null;
    try {
      record = parseJson(text);
    } catch {
      record = null;
    }
    if (record === null || typeof record !== 'object' || Array.isArray(record)) {
      post(text);
      return;
    }
    // The key and the call's head first, as own members (past any setter of
    // those names on a prototype): the shell checks them before it reads the
    // rest of a record, which may be large.
    const keyed = {};
    const own = (name, value) => defineProperty(keyed, name, { value, enumerable: true, writable: true, configurable: true });
    own('__VARLO_INVOKE_KEY__', invokeKey);
    for (const name of ['cmd', 'callback', 'error']) if (hasOwn(record, name)) own(name, record[name]);
    for (const name of ownKeys(record)) if (!hasOwn(keyed, name)) own(name, record[name]);
    post(stringify(keyed));
  }

  function readBody(response) {
    const contentType = (response.headers.get('content-type') || '').split(',')[0];
    switch (contentType) {
      case 'application/json':
        return response.json();
      case 'text/plain':
        return response.text();
      default:
        return response.arrayBuffer();
    }
  }

  function runCallback(id, data) {
    const own = ownCallbacks.get(id);
    if (own) {
      own(data);
    } else {
      toPage({ kind: 'callback', id, data });
    }
  }

  function failReason(reason) {
    return reason instanceof Error
      ? { name: String(reason.name), message: String(reason.message) }
      : { name: 'Error', message: String(reason) };
  }

  // call: { cmd, callback, error, contentType, body, headers: [[name, value]] }
  // and either `call` (the page's number for it) or `resend` (this world's own).
  function sendOverScheme(call) {
    const headers = new NewHeaders(call.headers);
    apply(setHeader, headers, ['Content-Type', String(call.contentType)]);
    apply(setHeader, headers, ['Varlo-Callback', String(call.callback)]);
    apply(setHeader, headers, ['Varlo-Error', String(call.error)]);
    apply(setHeader, headers, ['Varlo-Invoke-Key', invokeKey]);
    theFetch(`ipc://localhost/${encodeComponent(call.cmd)}`, { method: 'POST', body: call.body, headers })
      .then((response) => {
        // An error status is still an answer: anything but "ok" goes to the error callback.
        const id = response.headers.get('Varlo-Response') === 'ok' ? call.callback : call.error;
        return readBody(response).then((body) => [id, body]);
      })
      .then(
        ([id, data]) => {
          if (call.resend) runCallback(id, data);
          else toPage({ kind: 'answer', call: call.call, id, data });
        },
        (reason) => {
          schemeFailed = true;
          toPage({ kind: 'schemeFailed', call: call.call, reason: failReason(reason) });
          if (call.resend) call.resend();
        },
      );
  }

  function newCallbackId() {
    return window.crypto.getRandomValues(new Uint32Array(1))[0];
  }

  // invoke for the scripts the shell runs in this world (the channel fetch):
  // the same wire as the page's calls, answered here.
  function invoke(cmd, payload = {}, options) {
    return new Promise((resolve, reject) => {
      const callback = newCallbackId();
      const error = newCallbackId();
      const settle = (settleWith) => (data) => {
        ownCallbacks.delete(callback);
        ownCallbacks.delete(error);
        settleWith(data);
      };
      ownCallbacks.set(callback, settle(resolve));
      ownCallbacks.set(error, settle(reject));
      const byMessage = () =>
        postRecord(JSON.stringify({ cmd, callback, error, options: { ...options, customProtocolIpcBlocked: true }, payload }));
      if (schemeFailed) {
        byMessage();
        return;
      }
      const headers = [...new Headers((options && options.headers) || undefined)];
      sendOverScheme({ cmd, callback, error, contentType: 'application/json', body: JSON.stringify(payload), headers, resend: byMessage });
    });
  }

  // What the page's half asks for. Anything page code sends this way it
  // could have sent through invoke or window.ipc; none of it is answered
  // with the key.
  const requests = {
    scheme: (request) => sendOverScheme({ ...request, resend: null }),
    record: ({ text }) => postRecord(String(text)),
    text: ({ text }) => post(text),
  };

  Reflect.apply(addEventListener, theDocument, [
    requestEvent,
    (event) => {
      const detail = event.detail;
      if (detail !== null && typeof detail === 'object' && Object.hasOwn(requests, detail.kind)) {
        requests[detail.kind](detail);
      }
    },
  ]);

  // For the scripts the shell evaluates in this world. Defined on the
  // window itself, so that no named element of the document stands in for
  // them. The listener table is this world's: the event commands fill it,
  // and deliveries (event_delivery.js, run in this world too) read it.
  Object.defineProperty(window, __TEMPLATE_listeners_object__, { value: Object.create(null) });
  Object.defineProperty(window, '__TALVENOR_BRIDGE__', {
    value: Object.freeze({
      // The engine committed a new document, and this is it.
      begin(number) {
        shownDocument = number;
        for (const text of waitingTexts.splice(0)) post(text);
      },
      // Whether a delivery for the given document may run here.
      shows: (number) => shownDocument !== null && shownDocument === number,
      listenerAdded: (event, id, entry) =>
        toPage({ kind: 'listener', event, id, target: entry.target, handlerId: entry.handlerId }),
      consoleError: (text) => toPage({ kind: 'consoleError', text }),
    }),
  });
  Object.defineProperty(window, '__VARLO_INTERNALS__', {
    value: Object.freeze({ runCallback, invoke }),
  });
})();
