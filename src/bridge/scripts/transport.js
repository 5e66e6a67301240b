// The page half of the call transport: every call is a POST on the "ipc"
// scheme until the scheme has failed once in this document; from then on
// calls go over the message channel.
(function () {
  // Lives in this closure only: no global exposes the key.
  const invokeKey = __TEMPLATE_invoke_key__;
  const processIpcMessage = __RAW_process_ipc_message_fn__;
  const internals = window.__VARLO_INTERNALS__;

  let schemeFailed = false;

  function sendOverMessageChannel(message) {
    const { cmd, callback, error, payload, options } = message;
    const { data } = processIpcMessage({
      cmd,
      callback,
      error,
      options: { ...options, customProtocolIpcBlocked: schemeFailed },
      payload,
      __VARLO_INVOKE_KEY__: invokeKey,
    });
    window.ipc.postMessage(data);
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

  function sendOverScheme(message) {
    const { cmd, callback, error, payload, options } = message;
    const { contentType, data } = processIpcMessage(payload);
    // Options and their headers may be null as well as absent.
    const headers = new Headers((options && options.headers) || undefined);
    headers.set('Content-Type', contentType);
    headers.set('Varlo-Callback', String(callback));
    headers.set('Varlo-Error', String(error));
    headers.set('Varlo-Invoke-Key', invokeKey);

    fetch(internals.convertFileSrc(cmd, 'ipc'), { method: 'POST', body: data, headers })
      .then((response) => {
        // An error status is still an answer: anything but "ok" goes to the error callback.
        const id = response.headers.get('Varlo-Response') === 'ok' ? callback : error;
        return readBody(response).then((body) => [id, body]);
      })
      .then(
        ([id, body]) => internals.runCallback(id, body),
        (reason) => {
          console.warn('IPC custom protocol failed, Varlo will now use the postMessage interface instead', reason);
          schemeFailed = true;
          sendOverMessageChannel(message);
        },
      );
  }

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
