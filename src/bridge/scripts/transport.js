// The page half of the call transport. It encodes each call and hands it to
// the bridge's own script world (bridge_world.js), which alone holds the
// run's invoke key and makes the request: page code can replace any built-in
// this half calls and never meet the key. Calls go as requests on the "ipc"
// scheme until the scheme has failed once in this document; from then on
// they go over the message channel.
(function () {
  const processIpcMessage = __RAW_process_ipc_message_fn__;
  const requestEvent = __TEMPLATE_request_event__;
  const deliveryEvent = __TEMPLATE_delivery_event__;
  const listenersObject = __TEMPLATE_listeners_object__;
  const internals = window.__VARLO_INTERNALS__;
  // Taken before any page script runs, so that the bridge keeps working
  // whatever the page replaces later.
  const apply = Reflect.apply;
  const dispatchEvent = EventTarget.prototype.dispatchEvent;
  const addEventListener = EventTarget.prototype.addEventListener;
  const detailOf = Object.getOwnPropertyDescriptor(CustomEvent.prototype, 'detail').get;
  const NewCustomEvent = CustomEvent;
  const NewHeaders = Headers;
  const NewMap = Map;
  const mapGet = Map.prototype.get;
  const mapSet = Map.prototype.set;
  const mapDelete = Map.prototype.delete;
  const defineProperty = Object.defineProperty;
  const createObject = Object.create;
  const hasOwn = Object.hasOwn;
  const NewError = Error;
  const toText = String;
  const pageDocument = document;

  let schemeFailed = false;
  // Calls on the scheme whose outcome has not come back, by number: a call
  // the scheme fails for goes again over the message channel.
  const pending = new NewMap();
  let nextCall = 0;

  function toBridge(detail) {
    apply(dispatchEvent, pageDocument, [new NewCustomEvent(requestEvent, { detail })]);
  }

  function sendOverMessageChannel(message) {
    const { cmd, callback, error, payload, options } = message;
    const { data } = processIpcMessage({
      cmd,
      callback,
      error,
      options: { ...options, customProtocolIpcBlocked: schemeFailed },
      payload,
    });
    // The bridge's world adds the key to the record and posts it.
    toBridge({ kind: 'record', text: data });
  }

  function sendOverScheme(message) {
    const { cmd, callback, error, payload, options } = message;
    // A command the request URL cannot carry fails the call here, as it always did.
    internals.convertFileSrc(cmd, 'ipc');
    const { contentType, data } = processIpcMessage(payload);
    // Options and their headers may be null as well as absent. Read here, so
    // that a header the engine refuses fails the call as it always did.
    const headers = [...new NewHeaders((options && options.headers) || undefined)];
    const call = nextCall++;
    apply(mapSet, pending, [call, message]);
    // The command as text, so that the engine's copy of the detail runs no
    // page code (a getter of an object passed for it).
    toBridge({ kind: 'scheme', call, cmd: toText(cmd), callback, error, contentType, body: data, headers });
  }

  function schemeFailedOnce(reason) {
    const error = new NewError(reason.message);
    error.name = reason.name;
    // The page's console as it is now: what the page logs, it may collect.
    console.warn('IPC custom protocol failed, Varlo will now use the postMessage interface instead', error);
    schemeFailed = true;
  }

  // Adds one listener to the page's copy of the listener table. The bridge's
  // world keeps the table deliveries are made from; this copy is for page
  // code, as unregisterListener reads it.
  function copyListener({ event, id, target, handlerId }) {
    if (!(listenersObject in window)) window[listenersObject] = createObject(null);
    const table = window[listenersObject];
    if (!(event in table)) table[event] = createObject(null);
    apply(defineProperty, null, [table[event], id, { value: { target, handlerId }, configurable: true }]);
  }

  // What the bridge's world hands this document: answers, events and channel
  // messages the shell sent for it, and what came of the scheme requests.
  const deliveries = {
    callback: ({ id, data }) => internals.runCallback(id, data),
    answer: ({ call, id, data }) => {
      apply(mapDelete, pending, [call]);
      internals.runCallback(id, data);
    },
    schemeFailed: ({ call, reason }) => {
      schemeFailedOnce(reason);
      const message = apply(mapGet, pending, [call]);
      if (message === undefined) return;
      apply(mapDelete, pending, [call]);
      sendOverMessageChannel(message);
    },
    listener: copyListener,
    consoleError: ({ text }) => console.error(text),
  };

  apply(addEventListener, pageDocument, [
    deliveryEvent,
    (event) => {
      const detail = apply(detailOf, event, []);
      if (detail !== null && typeof detail === 'object' && hasOwn(deliveries, detail.kind)) {
        deliveries[detail.kind](detail);
      }
    },
  ]);

  Object.defineProperty(internals, 'postMessage', {
    value: function postMessage(message) {
      if (schemeFailed) {
        sendOverMessageChannel(message);
      } else {
        sendOverScheme(message);
      }
    },
  });
})();
