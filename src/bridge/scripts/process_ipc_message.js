// Encodes one value for the wire. Bytes travel as they are; everything else
// becomes JSON text, with the types JSON cannot express turned into plain data.
(function processIpcMessage(message) {
  function isByte(value) {
    return Number.isInteger(value) && value >= 0 && value <= 255;
  }

  function replacer(_key, value) {
    if (value instanceof Map) {
      return Object.fromEntries(value);
    }
    if (value instanceof Uint8Array) {
      return Array.from(value);
    }
    if (value instanceof ArrayBuffer) {
      return Array.from(new Uint8Array(value));
    }
    if (value !== null && typeof value === 'object' && '__VARLO_TO_IPC_KEY__' in value) {
      return value.__VARLO_TO_IPC_KEY__();
    }
    return value;
  }

  if (message instanceof ArrayBuffer || ArrayBuffer.isView(message)) {
    return { contentType: 'application/octet-stream', data: message };
  }
  // An array of byte values is raw bytes. A request body cannot carry the
  // array itself (it would arrive as its comma-joined text), so it goes as the
  // bytes it lists; any other array is data and goes as JSON.
  if (Array.isArray(message) && message.every(isByte)) {
    return { contentType: 'application/octet-stream', data: new Uint8Array(message) };
  }
  return { contentType: 'application/json', data: JSON.stringify(message, replacer) };
})
