// Adds one listener to the page's listener table; the "listen" command
// evaluates this in the web view that asked. The entry cannot be overwritten
// or listed by page code, only removed.
(function () {
  const tableName = '__RAW_listeners_object__';
  if (!(tableName in window)) window[tableName] = Object.create(null);
  const table = window[tableName];
  const event = __RAW_event__;
  if (!(event in table)) table[event] = Object.create(null);
  Object.defineProperty(table[event], '__RAW_id__', {
    value: { target: __RAW_target__, handlerId: __RAW_handler__ },
    configurable: true,
  });
})();
