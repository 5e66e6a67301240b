// Adds one listener to the listener table; the "listen" command evaluates
// this, in the bridge's own script world, for the document that asked. The
// table deliveries are made from is that world's, which page code cannot
// reach; the page gets a copy of the entry. The entry cannot be overwritten
// or listed by page code, only removed.
(function () {
  'use strict';
  const tableName = '__RAW_listeners_object__';
  if (!(tableName in window)) window[tableName] = Object.create(null);
  const table = window[tableName];
  const event = __RAW_event__;
  if (!(event in table)) table[event] = Object.create(null);
  const entry = { target: __RAW_target__, handlerId: __RAW_handler__ };
  Object.defineProperty(table[event], '__RAW_id__', { value: entry, configurable: true });
  window.__TALVENOR_BRIDGE__.listenerAdded(event, '__RAW_id__', entry);
})();
