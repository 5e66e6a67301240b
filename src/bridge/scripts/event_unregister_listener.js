// Drops the page callback of one listener. The listener's table entry stays;
// the native side forgets it when the page sends the unlisten command.
(function unregisterListener(event, eventId) {
  const table = window.__internal_unstable_listeners_object_id__;
  const listeners = table && Object.hasOwn(table, event) ? table[event] : undefined;
  if (listeners && Object.hasOwn(listeners, eventId)) {
    window.__VARLO_INTERNALS__.unregisterCallback(listeners[eventId].handlerId);
  }
})
