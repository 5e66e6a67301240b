// Page script of the "event" command family.
Object.defineProperty(window, '__VARLO_EVENT_PLUGIN_INTERNALS__', {
  value: { unregisterListener: __RAW_unregister_listener_function__ },
});
