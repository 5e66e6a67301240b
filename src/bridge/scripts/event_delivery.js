// Hands one event to the page listeners named by their ids. The shell calls
// this; the listener table is kept by the event commands' scripts.
(function () {
  'use strict';
  function ownEntry(table, key) {
    return table !== null && typeof table === 'object' && Object.hasOwn(table, key) ? table[key] : undefined;
  }

  function deliver(eventData, ids) {
    const listeners = ownEntry(window.__internal_unstable_listeners_object_id__, eventData.event);
    for (const id of ids) {
      const listener = ownEntry(listeners, id);
      if (listener) {
        eventData.id = id;
        window.__VARLO_INTERNALS__.runCallback(listener.handlerId, eventData);
      }
    }
  }

  Object.defineProperty(window, '__internal_unstable_listeners_function_id__', { value: deliver });
})();
