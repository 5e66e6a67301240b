// Behaviour of the injected page scripts, run in order in a node vm context
// that stands in for a page. PAGE_SCRIPTS_DIR names the folder that
// write_page_scripts filled.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';

const root = process.env.PAGE_SCRIPTS_DIR;
assert.ok(root, 'PAGE_SCRIPTS_DIR must name the folder of rendered page scripts');
const described = JSON.parse(fs.readFileSync(path.join(root, 'settings.json'), 'utf8'));
const invokeKey = described.invokeKey;

function readScripts(folder) {
  const dir = path.join(root, folder);
  return fs
    .readdirSync(dir)
    .filter((file) => file.endsWith('.js'))
    .sort()
    .map((file) => ({ file: path.join(folder, file), text: fs.readFileSync(path.join(dir, file), 'utf8') }));
}

const placeholder = /__(TEMPLATE|RAW)_\w+__/;

// Values made in the page's realm have its prototypes; compare copies of them.
const copy = (value) => structuredClone(value);

// ---------------------------------------------------------------------------
// A minimal page: the globals the scripts touch, each recording what it saw.

class FakeElement {
  constructor(tagName, attributes = {}) {
    this.tagName = tagName;
    this.attributes = attributes;
  }

  getAttribute(name) {
    return Object.hasOwn(this.attributes, name) ? this.attributes[name] : null;
  }
}

// Present in event paths but not an HTML element (an SVG element, say).
class OtherElement {
  constructor(attributes = {}) {
    this.attributes = attributes;
  }

  getAttribute(name) {
    return Object.hasOwn(this.attributes, name) ? this.attributes[name] : null;
  }
}

function ok(body, contentType = 'application/json') {
  return new Response(body, { headers: { 'Varlo-Response': 'ok', 'Content-Type': contentType } });
}

function refused(text) {
  return new Response(JSON.stringify(text), {
    headers: { 'Varlo-Response': 'error', 'Content-Type': 'application/json' },
  });
}

// The page's world and the bridge's own, each a vm context of its own, as the
// engine keeps them: they share the document (its listeners here), and an
// event's detail reaches the other world as a copy.
function makePage({ respond = () => ok('null') } = {}) {
  const seen = {
    fetches: [], posted: [], posts: [], warnings: [], errors: [], timers: [], randomArrays: [], listeners: [],
  };
  let nextRandom = 1000;
  const documentListeners = [];
  const worlds = {};

  function makeWorld(name, globals) {
    const context = vm.createContext({});
    const global = vm.runInContext('globalThis', context);
    let theDocument = null;

    class FakeEventTarget {
      addEventListener(type, listener, options) {
        if (this === theDocument) documentListeners.push({ world: name, type, listener });
        seen.listeners.push({ on: this === theDocument ? 'document' : 'window', type, listener, options });
      }

      dispatchEvent(event) {
        for (const entry of documentListeners.filter((listening) => listening.type === event.type)) {
          entry.listener(entry.world === name ? event : worlds[entry.world].carry(event));
        }
        return true;
      }
    }

    class FakeCustomEvent {
      constructor(type, init = {}) {
        this.type = type;
        this.storedDetail = init.detail === undefined ? null : init.detail;
      }

      get detail() {
        return this.storedDetail;
      }
    }

    theDocument = new FakeEventTarget();
    Object.assign(global, {
      window: global,
      // A prototype of its own, as each world has.
      Headers: class extends Headers {},
      EventTarget: FakeEventTarget,
      CustomEvent: FakeCustomEvent,
      document: theDocument,
      console: {
        warn: (...args) => seen.warnings.push(args),
        error: (...args) => seen.errors.push(args),
        log() {},
      },
      crypto: {
        getRandomValues(array) {
          seen.randomArrays.push({ type: Object.prototype.toString.call(array), length: array.length });
          array[0] = nextRandom++;
          return array;
        },
      },
      ...globals,
    });
    worlds[name] = {
      carry: (event) => new FakeCustomEvent(event.type, { detail: structuredClone(event.detail) }),
    };
    return {
      global,
      run: (code) => vm.runInContext(code, context),
      load: (scripts) => {
        for (const script of scripts) vm.runInContext(script.text, context, { filename: script.file });
      },
    };
  }

  const pageWorld = makeWorld('page', {
    setInterval(callback, delay) {
      seen.timers.push({ callback, delay, cleared: false });
      return seen.timers.length;
    },
    clearInterval(id) {
      seen.timers[id - 1].cleared = true;
    },
    addEventListener: (type, listener, options) => seen.listeners.push({ on: 'window', type, listener, options }),
    HTMLElement: FakeElement,
  });
  const bridgeWorld = makeWorld('bridge', {
    fetch(url, init) {
      seen.fetches.push({ url, init });
      try {
        return Promise.resolve(respond(url, init));
      } catch (error) {
        return Promise.reject(error);
      }
    },
    webkit: {
      messageHandlers: {
        ipc: {
          postMessage: (message) => {
            seen.posts.push(message);
            seen.posted.push(message.text);
          },
        },
      },
    },
  });

  const dispatch = (on, type, event) => {
    for (const entry of seen.listeners) {
      if (entry.on === on && entry.type === type) entry.listener(event);
    }
  };
  return {
    page: pageWorld.global,
    bridge: bridgeWorld.global,
    seen,
    run: pageWorld.run,
    runBridge: bridgeWorld.run,
    load: pageWorld.load,
    loadBridge: bridgeWorld.load,
    dispatch,
  };
}

// A web view's scripts, each in its world, in a document the shell has
// numbered `document`.
function loadedPage(setting = 'main', options, document = 1) {
  const fake = makePage(options);
  fake.load(readScripts(setting));
  fake.loadBridge(readScripts(`${setting}/bridge`));
  fake.runBridge(`window.__TALVENOR_BRIDGE__.begin(${document})`);
  return fake;
}

// The bytes an ArrayBuffer or a view on one holds.
function bytesOf(value) {
  return ArrayBuffer.isView(value)
    ? [...new Uint8Array(value.buffer, value.byteOffset, value.byteLength)]
    : [...new Uint8Array(value)];
}

// Lets pending promise reactions (fetch, body reading, callbacks) run.
async function settle() {
  for (let i = 0; i < 10; i++) await new Promise((resolve) => setImmediate(resolve));
}

function outcome(promise) {
  return promise.then(
    (value) => ({ resolved: value }),
    (reason) => ({ rejected: reason }),
  );
}

// ---------------------------------------------------------------------------

describe('script texts', () => {
  test('every built-in script is valid JavaScript as written', () => {
    for (const script of readScripts('parts')) {
      assert.doesNotThrow(() => new vm.Script(script.text, { filename: script.file }), script.file);
    }
  });

  test('rendered scripts are valid JavaScript with every placeholder filled', () => {
    for (const setting of Object.keys(described.settings)) {
      for (const script of [...readScripts(setting), ...readScripts(`${setting}/bridge`)]) {
        assert.doesNotThrow(() => new vm.Script(script.text, { filename: script.file }), script.file);
        assert.doesNotMatch(script.text, placeholder, script.file);
      }
    }
  });

  test('a template value survives the escaping unchanged', () => {
    const expression = fs.readFileSync(path.join(root, 'probe.js'), 'utf8');
    const expected = JSON.parse(fs.readFileSync(path.join(root, 'probe.json'), 'utf8'));
    assert.deepEqual(copy(vm.runInNewContext(expression)), expected);
  });
});

describe('globals', () => {
  test('are defined with the stated values and cannot be replaced', () => {
    const { run } = loadedPage();
    const fixed = [
      ['window', 'ipc', 'object'],
      ['window', 'isVarlo', 'boolean'],
      ['window', '__VARLO_INTERNALS__', 'object'],
      ['window', '__internal_unstable_listeners_function_id__', 'function'],
      ['window', '__VARLO_EVENT_PLUGIN_INTERNALS__', 'object'],
      ['window.__VARLO_INTERNALS__', 'plugins', 'object'],
      ['window.__VARLO_INTERNALS__', 'postMessage', 'function'],
      ['window.__VARLO_INTERNALS__', 'metadata', 'object'],
      ['window.__VARLO_INTERNALS__', '__VARLO_PATTERN__', 'object'],
      ['window.__VARLO_INTERNALS__', 'ipc', 'function'],
      ['window.__VARLO_INTERNALS__', 'convertFileSrc', 'function'],
      ['window.__VARLO_INTERNALS__', 'transformCallback', 'function'],
      ['window.__VARLO_INTERNALS__', 'unregisterCallback', 'function'],
      ['window.__VARLO_INTERNALS__', 'runCallback', 'function'],
      ['window.__VARLO_INTERNALS__', 'callbacks', 'object'],
      ['window.__VARLO_INTERNALS__', 'invoke', 'function'],
      ['window.__VARLO_INTERNALS__.plugins', 'path', 'object'],
    ];
    for (const [owner, name, type] of fixed) {
      const where = `${owner}.${name}`;
      const descriptor = run(`Object.getOwnPropertyDescriptor(${owner}, ${JSON.stringify(name)})`);
      assert.ok(descriptor, `${where} is defined`);
      assert.equal(typeof descriptor.value, type, where);
      assert.equal(descriptor.writable, false, `${where} is not writable`);
      assert.equal(descriptor.enumerable, false, `${where} is not enumerable`);
      assert.equal(descriptor.configurable, false, `${where} is not configurable`);
      // Sloppy-mode replacement and deletion fail without a trace.
      run(`${owner}[${JSON.stringify(name)}] = 'replaced'; delete ${owner}[${JSON.stringify(name)}];`);
      assert.equal(run(`typeof ${owner}[${JSON.stringify(name)}]`), type, `${where} stays`);
    }
    for (const frozen of ['window.ipc', 'window.__VARLO_INTERNALS__.ipc', 'window.__VARLO_INTERNALS__.__VARLO_PATTERN__']) {
      assert.equal(run(`Object.isFrozen(${frozen})`), true, `${frozen} is frozen`);
    }
  });

  test('carry the run and web view values', () => {
    const { page, run } = loadedPage();
    assert.equal(page.isVarlo, true);
    assert.deepEqual(copy(run('Object.keys(window.__VARLO_INTERNALS__.plugins)')), []);
    const internals = page.__VARLO_INTERNALS__;
    assert.equal(internals.metadata.currentWindow.label, 'main');
    assert.equal(internals.metadata.currentWebview.label, 'main');
    assert.equal(internals.__VARLO_PATTERN__.pattern, 'brownfield');
    assert.equal(internals.plugins.path.sep, '/');
    assert.equal(internals.plugins.path.delimiter, ':');
    assert.equal(run('window.__VARLO_INTERNALS__.callbacks instanceof Map'), true);
    assert.equal(internals.convertFileSrc('/a b/ü'), 'asset://localhost/%2Fa%20b%2F%C3%BC');
    assert.equal(internals.convertFileSrc('x|y', 'ipc'), 'ipc://localhost/x%7Cy');

    const side = loadedPage('zoom_freeze').page.__VARLO_INTERNALS__.metadata;
    assert.equal(side.currentWindow.label, described.settings.zoom_freeze.windowLabel);
    assert.equal(side.currentWebview.label, described.settings.zoom_freeze.webviewLabel);
  });

  test('keep an internals object that already exists', () => {
    const fake = makePage();
    fake.run('window.__VARLO_INTERNALS__ = { plugins: {}, earlier: true };');
    fake.load(readScripts('main'));
    fake.loadBridge(readScripts('main/bridge'));
    assert.equal(fake.page.__VARLO_INTERNALS__.earlier, true);
    assert.equal(typeof fake.page.__VARLO_INTERNALS__.invoke, 'function');
  });

  test('window.ipc hands its text to the message handler', () => {
    const { page, seen } = loadedPage();
    page.ipc.postMessage('{"cmd":"x"}');
    assert.deepEqual(seen.posted, ['{"cmd":"x"}']);
  });

  test('the prototype is frozen only when asked for', () => {
    assert.equal(loadedPage('main').run('Object.isFrozen(Object.prototype)'), false);
    assert.equal(loadedPage('zoom_freeze').run('Object.isFrozen(Object.prototype)'), true);
  });
});

describe('invoke over the scheme', () => {
  test('POSTs to the encoded command with the call headers', async () => {
    const { page, seen } = loadedPage();
    page.__VARLO_INTERNALS__.invoke('plugin:webview|print', { a: 1 }, {
      headers: { 'X-Extra': 'kept', 'varlo-callback': 'caller', 'content-type': 'text/html' },
    });
    await settle();
    assert.equal(seen.fetches.length, 1);
    const { url, init } = seen.fetches[0];
    assert.equal(url, 'ipc://localhost/' + encodeURIComponent('plugin:webview|print'));
    assert.equal(init.method, 'POST');
    assert.deepEqual(Object.fromEntries(init.headers), {
      'content-type': 'application/json',
      'varlo-callback': '1000',
      'varlo-error': '1001',
      'varlo-invoke-key': invokeKey,
      'x-extra': 'kept',
    });
    assert.equal(init.body, '{"a":1}');
    // Both ids came from the cryptographic source, one 32-bit value each.
    assert.deepEqual(seen.randomArrays, [
      { type: '[object Uint32Array]', length: 1 },
      { type: '[object Uint32Array]', length: 1 },
    ]);
  });

  test('accepts null options', async () => {
    const { page, seen } = loadedPage();
    page.__VARLO_INTERNALS__.invoke('plugin:__VARLO_CHANNEL__|fetch', null, null);
    await settle();
    assert.deepEqual([...seen.fetches[0].init.headers.keys()], [
      'content-type',
      'varlo-callback',
      'varlo-error',
      'varlo-invoke-key',
    ]);
    assert.equal(seen.fetches[0].init.body, 'null');
  });

  test('encodes the payload by its kind', async () => {
    const cases = [
      { what: 'ArrayBuffer', payload: 'new Uint8Array([1, 2]).buffer', type: 'application/octet-stream', same: true },
      { what: 'typed array', payload: 'new Uint16Array([1, 2])', type: 'application/octet-stream', same: true },
      { what: 'DataView', payload: 'new DataView(new ArrayBuffer(3))', type: 'application/octet-stream', same: true },
      { what: 'array of bytes', payload: '[0, 7, 255]', type: 'application/octet-stream', bytes: [0, 7, 255] },
      { what: 'array of other values', payload: '["a", 1]', type: 'application/json', body: '["a",1]' },
      { what: 'array past a byte', payload: '[1, 256]', type: 'application/json', body: '[1,256]' },
      { what: 'no payload', payload: 'undefined', type: 'application/json', body: '{}' },
      { what: 'null', payload: 'null', type: 'application/json', body: 'null' },
      {
        what: 'values JSON cannot express',
        payload: `({
          map: new Map([['k', new Map([['inner', 1]])]]),
          bytes: new Uint8Array([1, 2]),
          buffer: new Uint8Array([3, 4]).buffer,
          own: { __VARLO_TO_IPC_KEY__() { return 'custom'; } },
          text: "it's",
        })`,
        type: 'application/json',
        body: '{"map":{"k":{"inner":1}},"bytes":[1,2],"buffer":[3,4],"own":"custom","text":"it\'s"}',
      },
      {
        what: 'class instance with the conversion member',
        payload: `new (class Point { constructor() { this.x = 1; } __VARLO_TO_IPC_KEY__() { return [this.x]; } })()`,
        type: 'application/json',
        body: '[1]',
      },
    ];
    for (const c of cases) {
      const { page, seen, run } = loadedPage();
      const payload = run(`window.sentPayload = ${c.payload}`);
      if (c.payload === 'undefined') page.__VARLO_INTERNALS__.invoke('plugin:x|y');
      else page.__VARLO_INTERNALS__.invoke('plugin:x|y', payload);
      await settle();
      const { init } = seen.fetches[0];
      assert.equal(init.headers.get('Content-Type'), c.type, c.what);
      // The bytes reach the bridge's world as a copy of the same kind.
      if (c.same) {
        assert.equal(Object.prototype.toString.call(init.body), Object.prototype.toString.call(payload), c.what);
        assert.deepEqual(bytesOf(init.body), bytesOf(payload), c.what);
      }
      if (c.bytes) assert.deepEqual([...init.body], c.bytes, c.what);
      if (c.body !== undefined) assert.equal(init.body, c.body, c.what);
    }
  });

  test('hands the decoded answer to the callback the answer names', async () => {
    const cases = [
      { what: 'ok JSON', response: () => ok('{"a":1}'), resolved: { a: 1 } },
      {
        what: 'refusal',
        response: () => refused('Command plugin:x|y not allowed by ACL'),
        rejected: 'Command plugin:x|y not allowed by ACL',
      },
      {
        what: 'error status without the answer header',
        response: () => new Response('missing Origin header', { status: 500, headers: { 'Content-Type': 'text/plain' } }),
        rejected: 'missing Origin header',
      },
      { what: 'ok text', response: () => ok('plain words', 'text/plain'), resolved: 'plain words' },
      { what: 'first of several types', response: () => ok('[1]', 'application/json, text/plain'), resolved: [1] },
      { what: 'ok bytes', response: () => ok(new Uint8Array([9, 8]), 'application/octet-stream'), bytes: [9, 8] },
      {
        what: 'no content type',
        response: () => new Response(new Uint8Array([5]), { headers: { 'Varlo-Response': 'ok' } }),
        bytes: [5],
      },
    ];
    for (const c of cases) {
      const { page, seen } = loadedPage('main', { respond: c.response });
      const result = outcome(page.__VARLO_INTERNALS__.invoke('plugin:x|y'));
      await settle();
      const settled = await result;
      if ('resolved' in c) assert.deepEqual(settled, { resolved: c.resolved }, c.what);
      if ('rejected' in c) assert.deepEqual(settled, { rejected: c.rejected }, c.what);
      if (c.bytes) {
        assert.ok(settled.resolved instanceof ArrayBuffer, c.what);
        assert.deepEqual([...new Uint8Array(settled.resolved)], c.bytes, c.what);
      }
      // The partner callback went with the one that ran.
      assert.equal(page.__VARLO_INTERNALS__.callbacks.size, 0, c.what);
      assert.deepEqual(seen.warnings, [], c.what);
    }
  });
});

describe('fallback to the message channel', () => {
  const failures = [
    { what: 'the request fails', respond: () => Promise.reject(new TypeError('Load failed')) },
    { what: 'the body cannot be decoded', respond: () => ok('{not json') },
  ];
  for (const failure of failures) {
    test(`when ${failure.what}, the call and every later one go by message`, async () => {
      const { page, seen, run } = loadedPage('main', { respond: failure.respond });
      const internals = page.__VARLO_INTERNALS__;
      const first = outcome(internals.invoke('plugin:x|first', { x: 1 }, { headers: { a: 'b' } }));
      await settle();

      assert.equal(seen.warnings.length, 1);
      assert.equal(
        seen.warnings[0][0],
        'IPC custom protocol failed, Varlo will now use the postMessage interface instead',
      );
      assert.equal(typeof seen.warnings[0][1].message, 'string', 'the warning carries the error');
      assert.ok(seen.warnings[0][1].message.length > 0);
      assert.equal(seen.posted.length, 1);
      const record = JSON.parse(seen.posted[0]);
      // The key and the call's head first: the shell checks them before it
      // reads the rest of a record, which may be large.
      assert.deepEqual(Object.keys(record), ['__VARLO_INVOKE_KEY__', 'cmd', 'callback', 'error', 'options', 'payload']);
      assert.deepEqual(record, {
        cmd: 'plugin:x|first',
        callback: 1000,
        error: 1001,
        options: { headers: { a: 'b' }, customProtocolIpcBlocked: true },
        payload: { x: 1 },
        __VARLO_INVOKE_KEY__: invokeKey,
      });

      const bytes = run('new Uint8Array([1, 2]).buffer');
      const second = outcome(internals.invoke('plugin:x|second', bytes));
      await settle();
      assert.equal(seen.fetches.length, 1, 'the scheme is not tried again');
      const next = JSON.parse(seen.posted[1]);
      assert.deepEqual(next.options, { customProtocolIpcBlocked: true });
      assert.deepEqual(next.payload, [1, 2]);

      // The shell answers a posted call by running its callback.
      internals.runCallback(record.callback, 'first done');
      internals.runCallback(next.error, 'second refused');
      assert.deepEqual(await first, { resolved: 'first done' });
      assert.deepEqual(await second, { rejected: 'second refused' });
    });
  }
});

describe('callbacks', () => {
  test('once-callbacks remove themselves; others stay', () => {
    const { page } = loadedPage();
    const internals = page.__VARLO_INTERNALS__;
    const got = [];
    const once = internals.transformCallback((data) => got.push(['once', data]), true);
    const kept = internals.transformCallback((data) => got.push(['kept', data]));
    const empty = internals.transformCallback();
    internals.runCallback(once, 1);
    internals.runCallback(kept, 2);
    internals.runCallback(kept, 3);
    internals.runCallback(empty, 4);
    assert.deepEqual(got, [['once', 1], ['kept', 2], ['kept', 3]]);
    assert.deepEqual([...internals.callbacks.keys()], [kept, empty]);
    internals.unregisterCallback(kept);
    internals.unregisterCallback(12345);
    assert.deepEqual([...internals.callbacks.keys()], [empty]);
  });

  test('an unknown id logs the stated warning', () => {
    const { page, seen } = loadedPage();
    page.__VARLO_INTERNALS__.runCallback(42, { dropped: true });
    assert.equal(seen.warnings.length, 1);
    assert.match(seen.warnings[0][0], /^\[VARLO\] Couldn't find callback id 42\. /);
    assert.match(seen.warnings[0][0], /reloaded while the native side is still running an asynchronous operation/);
  });

  test('calls made before the dispatcher exists wait and leave in order', () => {
    const fake = makePage();
    const parts = readScripts('parts');
    fake.load(['globals', 'core'].map((name) => parts.find((script) => script.file.endsWith(`/${name}.js`))));
    const internals = fake.page.__VARLO_INTERNALS__;
    internals.invoke('plugin:x|a');
    internals.invoke('plugin:x|b');
    assert.equal(fake.seen.timers.length, 1);
    assert.equal(fake.seen.timers[0].delay, 50);

    fake.seen.timers[0].callback();
    const sent = [];
    Object.defineProperty(internals, 'ipc', { value: (message) => sent.push(message.cmd) });
    internals.invoke('plugin:x|c');
    assert.deepEqual(sent, [], 'a new call does not overtake the waiting ones');
    fake.seen.timers[0].callback();
    assert.deepEqual(sent, ['plugin:x|a', 'plugin:x|b', 'plugin:x|c']);
    assert.equal(fake.seen.timers[0].cleared, true);
    internals.invoke('plugin:x|d');
    assert.deepEqual(sent.at(-1), 'plugin:x|d');
    assert.equal(fake.seen.timers.length, 1);
  });
});

describe('events', () => {
  function withListeners(fake) {
    const got = [];
    const handler = fake.page.__VARLO_INTERNALS__.transformCallback((data) => got.push({ ...data }));
    fake.run(`
      window.__internal_unstable_listeners_object_id__ = Object.create(null);
      window.__internal_unstable_listeners_object_id__['a:b'] = Object.create(null);
      Object.defineProperty(window.__internal_unstable_listeners_object_id__['a:b'], '3', {
        value: { target: { kind: 'Any' }, handlerId: ${handler} },
        configurable: true,
      });
    `);
    return { got, handler };
  }

  test('delivery calls each named listener with its id', () => {
    const fake = loadedPage();
    const deliver = fake.page.__internal_unstable_listeners_function_id__;
    deliver({ event: 'a:b', payload: null }, []);
    assert.deepEqual(fake.seen.warnings, []);

    const { got } = withListeners(fake);
    deliver({ event: 'a:b', payload: { n: 1 } }, [3, 4]);
    deliver({ event: 'other', payload: 1 }, [3]);
    deliver({ event: 'toString', payload: 1 }, [3]);
    assert.deepEqual(got, [{ event: 'a:b', payload: { n: 1 }, id: 3 }]);
  });

  test('delivery without a listener table calls nothing', () => {
    const fake = loadedPage();
    fake.page.__internal_unstable_listeners_function_id__({ event: 'a:b', payload: null }, [0, 1]);
    assert.deepEqual(fake.seen.warnings, []);
  });

  test("the bus's registration and delivery scripts reach the listener's callback", () => {
    const fake = loadedPage();
    const got = [];
    fake.page.__VARLO_INTERNALS__.callbacks.set(4242, (data) => got.push({ ...data }));
    // The bus runs both in the bridge's world; the page gets a copy of the entry.
    const listen = fs.readFileSync(path.join(root, 'events', 'listen.js'), 'utf8');
    fake.runBridge(listen);
    fake.runBridge(listen);  // the same id again replaces its entry
    for (const [world, run] of [['page', fake.run], ['bridge', fake.runBridge]]) {
      const entry = run(`
        Object.getOwnPropertyDescriptor(window.__internal_unstable_listeners_object_id__['a:b'], '3')`);
      assert.deepEqual(
        { writable: entry.writable, enumerable: entry.enumerable, configurable: entry.configurable },
        { writable: false, enumerable: false, configurable: true },
        world,
      );
      assert.deepEqual(copy(entry.value), { target: { kind: 'Window', label: 'main' }, handlerId: 4242 }, world);
      assert.equal(run('Object.getPrototypeOf(window.__internal_unstable_listeners_object_id__)'), null, world);
    }
    fake.runBridge(fs.readFileSync(path.join(root, 'events', 'deliver.js'), 'utf8'));
    assert.deepEqual(copy(got), [{ event: 'a:b', payload: { n: [1, "x'y"] }, id: 3 }]);
  });

  test('unregisterListener drops the callback and keeps the entry', () => {
    const fake = loadedPage();
    const { unregisterListener } = fake.page.__VARLO_EVENT_PLUGIN_INTERNALS__;
    unregisterListener('a:b', 3);
    const { handler } = withListeners(fake);
    unregisterListener('a:b', 4);
    unregisterListener('missing', 3);
    assert.equal(fake.page.__VARLO_INTERNALS__.callbacks.has(handler), true);
    unregisterListener('a:b', 3);
    assert.equal(fake.page.__VARLO_INTERNALS__.callbacks.has(handler), false);
    assert.equal(fake.run("Object.hasOwn(window.__internal_unstable_listeners_object_id__['a:b'], '3')"), true);
  });
});

describe("the bridge's own world", () => {
  const event = (name) => fs.readFileSync(path.join(root, 'events', name), 'utf8');

  test("holds the key, which no script of the page's world does", () => {
    for (const setting of Object.keys(described.settings)) {
      for (const script of readScripts(setting)) assert.ok(!script.text.includes(invokeKey), script.file);
      assert.ok(readScripts(`${setting}/bridge`).some((script) => script.text.includes(invokeKey)), setting);
    }
  });

  test('a page that replaces every built-in and plants getters never meets the key', async () => {
    for (const respond of [() => ok('1'), () => Promise.reject(new TypeError('Load failed'))]) {
      const fake = loadedPage('main', { respond });
      fake.run(`
        window.met = [];
        const stringify = JSON.stringify;
        const apply = Reflect.apply;
        let keeping = false;  // what keep itself reads is not kept
        const keep = (what, values) => {
          if (keeping) return;
          keeping = true;
          try { met.push(what + ' ' + stringify(values)); } catch {} finally { keeping = false; }
        };
        const hook = (owner, name) => {
          const original = owner[name];
          owner[name] = function (...args) { keep(name, [this, ...args]); return apply(original, this, args); };
        };
        hook(Headers.prototype, 'set');
        hook(Headers.prototype, 'append');
        hook(JSON, 'stringify');
        hook(JSON, 'parse');
        hook(Reflect, 'apply');
        hook(Promise.prototype, 'then');
        hook(String.prototype, 'toString');
        hook(EventTarget.prototype, 'dispatchEvent');
        // (A getter for the conversion member would only break the page's own
        // calls: every object would claim to convert itself.)
        for (const name of ['__VARLO_INVOKE_KEY__', 'toJSON', 'then', 'headers', 'body', 'signal', 'method',
                            'customProtocolIpcBlocked']) {
          Object.defineProperty(Object.prototype, name, {
            get() { keep('get ' + name, [this]); return undefined; }, configurable: true });
        }
      `);
      const internals = fake.page.__VARLO_INTERNALS__;
      internals.invoke('plugin:x|y', { a: 1 }, { headers: { b: 'c' } });
      internals.invoke('plugin:x|z', [1, 2]);
      await settle();
      fake.page.ipc.postMessage('{"cmd":"by hand"}');
      await settle();
      assert.ok(fake.seen.posted.length > 0 || fake.seen.fetches.length > 0, 'the calls went out');
      const met = fake.run('met');
      assert.ok(met.length > 0, 'the hooks saw the calls');
      assert.deepEqual(copy(met.filter((text) => text.includes(invokeKey))), [], 'no hook met the key');
    }
  });

  test("texts wait for the document's number and go with it", () => {
    const fake = makePage();
    fake.load(readScripts('main'));
    fake.loadBridge(readScripts('main/bridge'));
    fake.page.ipc.postMessage('early');
    assert.deepEqual(fake.seen.posts, []);
    fake.runBridge(event('begin_document_3.js'));
    fake.page.ipc.postMessage('later');
    assert.deepEqual(copy(fake.seen.posts), [
      { document: 3, text: 'early' },
      { document: 3, text: 'later' },
    ]);
  });

  test('a delivery for another document does nothing', () => {
    const got = [];
    for (const document of [1, 2]) {
      const fake = loadedPage('main', undefined, document);
      fake.page.__VARLO_INTERNALS__.callbacks.set(4242, (data) => got.push({ document, data: copy(data) }));
      fake.runBridge(event('callback_for_document_2.js'));
    }
    assert.deepEqual(got, [{ document: 2, data: { message: 1 } }]);
  });

  test('deliveries reach only the listeners the bridge added in this document', () => {
    const fake = loadedPage();
    const got = [];
    // What a page reached by navigation may plant for the listener of an
    // earlier document (id 3, handler 4242), which the shell still delivers to.
    fake.page.__VARLO_INTERNALS__.callbacks.set(4242, (data) => got.push(copy(data)));
    fake.run(`
      window.__internal_unstable_listeners_object_id__ = { 'a:b': { 3: { target: { kind: 'Any' }, handlerId: 4242 } } };
    `);
    fake.runBridge(event('deliver.js'));
    assert.deepEqual(got, [], 'the planted listener is not called');
    fake.runBridge(event('listen.js'));
    fake.runBridge(event('deliver.js'));
    assert.deepEqual(got, [{ event: 'a:b', payload: { n: [1, "x'y"] }, id: 3 }], 'one the bridge added is');
  });
});

describe('print', () => {
  test('window.print calls the print command and can be reassigned', async () => {
    const { page, seen, run } = loadedPage('main', {
      respond: () => refused('Command plugin:webview|print not allowed by ACL'),
    });
    const printing = outcome(page.print());
    await settle();
    const settled = await printing;
    assert.equal(seen.fetches[0].url, 'ipc://localhost/plugin%3Awebview%7Cprint');
    assert.deepEqual(settled, { rejected: 'Command plugin:webview|print not allowed by ACL' });
    run('window.print = () => "page print"');
    assert.equal(page.print(), 'page print');
  });
});

describe('drag regions', () => {
  const attr = 'data-varlo-drag-region';
  const div = (value, more = {}) => new FakeElement('DIV', value === undefined ? more : { [attr]: value, ...more });
  const deep = () => div('deep');

  function press(fake, pathNodes, { button = 0, detail = 1, x = 10, y = 20 } = {}) {
    const event = {
      button,
      detail,
      clientX: x,
      clientY: y,
      target: pathNodes[0],
      composedPath: () => [...pathNodes, fake.page.document, fake.page],
      defaultPrevented: false,
      stopped: false,
      preventDefault() {
        this.defaultPrevented = true;
      },
      stopImmediatePropagation() {
        this.stopped = true;
      },
    };
    return event;
  }

  function commands(fake) {
    return fake.seen.fetches.map((fetch) => decodeURIComponent(fetch.url.slice('ipc://localhost/'.length)));
  }

  test('a left press decides by the path from the target outwards', async () => {
    const clickable = [
      ...['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY'].map((tag) => [
        `${tag} inside deep`,
        [new FakeElement(tag), deep()],
        false,
      ]),
      ...['button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option'].map((role) => [
        `role ${role} inside deep`,
        [div(undefined, { role }), deep()],
        false,
      ]),
    ];
    const cases = [
      ['deep on the target', [deep()], true],
      ['deep on an ancestor', [div(), div(), deep()], true],
      ['empty value on the target', [div('')], true],
      ['empty value on an ancestor', [div(), div('')], false],
      ['"true" on the target', [div('true')], true],
      ['"true" on an ancestor', [div(), div('true'), deep()], false],
      ['"false" on the target', [div('false'), deep()], false],
      ['"false" on an ancestor', [div(), div('false'), deep()], false],
      ['other value passed over', [div('maybe'), deep()], true],
      ['other value alone', [div('maybe')], false],
      ['no attribute anywhere', [div(), div()], false],
      ['button carrying the attribute', [new FakeElement('BUTTON', { [attr]: '' })], true],
      ['button carrying deep inside false', [new FakeElement('BUTTON', { [attr]: 'deep' }), div('false')], true],
      ['contenteditable', [div(undefined, { contenteditable: '' }), deep()], false],
      ['contenteditable "false"', [div(undefined, { contenteditable: 'false' }), deep()], true],
      ['tabindex 0', [div(undefined, { tabindex: '0' }), deep()], false],
      ['tabindex -1', [div(undefined, { tabindex: '-1' }), deep()], true],
      ['role presentation', [div(undefined, { role: 'presentation' }), deep()], true],
      ['non-HTML nodes skipped', [{ nodeType: 3 }, new OtherElement({ [attr]: 'false' }), deep()], true],
      ...clickable,
    ];
    for (const [what, nodes, inRegion] of cases) {
      const fake = loadedPage();
      const event = press(fake, nodes);
      fake.dispatch('document', 'mousedown', event);
      await settle();
      assert.deepEqual(commands(fake), inRegion ? ['plugin:window|start_dragging'] : [], what);
      assert.equal(event.defaultPrevented, inRegion, what);
      assert.equal(event.stopped, inRegion, what);
    }
  });

  test('only a left press of click count 1 starts dragging', async () => {
    for (const [what, options] of [
      ['middle button', { button: 1 }],
      ['right button', { button: 2 }],
      ['triple click', { detail: 3 }],
      ['no click count', { detail: 0 }],
    ]) {
      const fake = loadedPage();
      fake.dispatch('document', 'mousedown', press(fake, [deep()], options));
      await settle();
      assert.deepEqual(commands(fake), [], what);
    }
  });

  test('a double click maximizes when released where it went down', async () => {
    const cases = [
      ['released in place', { x: 10, y: 20 }, ['plugin:window|internal_toggle_maximize']],
      ['released two pixels away', { x: 12, y: 20 }, []],
    ];
    for (const [what, release, expected] of cases) {
      const fake = loadedPage();
      const region = [deep()];
      fake.dispatch('document', 'mousedown', press(fake, region, { detail: 1 }));
      fake.dispatch('document', 'mouseup', press(fake, region, { detail: 1 }));
      const second = press(fake, region, { detail: 2 });
      fake.dispatch('document', 'mousedown', second);
      assert.equal(second.defaultPrevented, false, what);
      fake.dispatch('document', 'mouseup', press(fake, region, { detail: 2, ...release }));
      // A later stray release at the same spot does not reuse the old press.
      fake.dispatch('document', 'mouseup', press(fake, region, { detail: 2 }));
      await settle();
      assert.deepEqual(commands(fake), ['plugin:window|start_dragging', ...expected], what);
    }
  });
});

describe('zoom keys', () => {
  function zoomLevels(fake) {
    return fake.seen.fetches.map((fetch) => {
      assert.equal(fetch.url, 'ipc://localhost/' + encodeURIComponent('plugin:webview|set_webview_zoom'));
      return JSON.parse(fetch.init.body).value;
    });
  }

  function key(fake, keyName, modifiers = { ctrlKey: true }) {
    fake.dispatch('window', 'keydown', { key: keyName, ctrlKey: false, metaKey: false, ...modifiers });
  }

  test('are absent unless enabled', () => {
    const fake = loadedPage('main');
    assert.deepEqual(
      fake.seen.listeners.filter((entry) => entry.on === 'window').map((entry) => entry.type),
      [],
    );
  });

  test('five presses of the modifier and "-" step down by 0.2 to the lower limit', async () => {
    const fake = loadedPage('zoom_freeze');
    for (let i = 0; i < 5; i++) key(fake, '-');
    await settle();
    let level = 1;
    const expected = [];
    for (let i = 0; i < 4; i++) expected.push((level -= 0.2));
    expected.push(0.2);
    assert.deepEqual(zoomLevels(fake), expected);
    assert.notEqual(expected[1], 0.6, 'plain double subtraction, not rounded');
  });

  test('keys and the wheel move the level within its limits', async () => {
    const fake = loadedPage('zoom_freeze');
    key(fake, '=');
    key(fake, '+');
    key(fake, '0');
    key(fake, 'x');
    key(fake, '-', { metaKey: true });
    key(fake, '-', {});
    const up = { ctrlKey: true, deltaY: -3, preventDefault() { this.cancelled = true; } };
    const down = { ctrlKey: true, deltaY: 3, preventDefault() { this.cancelled = true; } };
    const plain = { ctrlKey: false, deltaY: -3, preventDefault() { this.cancelled = true; } };
    fake.dispatch('window', 'mousewheel', up);
    fake.dispatch('window', 'mousewheel', down);
    fake.dispatch('window', 'mousewheel', plain);
    assert.equal(up.cancelled, true);
    assert.equal(down.cancelled, true);
    assert.equal(plain.cancelled, undefined);
    for (let i = 0; i < 60; i++) key(fake, '+');
    await settle();
    const levels = zoomLevels(fake);
    assert.deepEqual(levels.slice(0, 5), [1.2, 1.4, 1, 1.2, 1]);
    assert.equal(levels.at(-1), 10);
    assert.ok(levels.every((level) => level >= 0.2 && level <= 10));
    const wheel = fake.seen.listeners.find((entry) => entry.type === 'mousewheel');
    assert.equal(wheel.options.passive, false, 'the wheel listener may cancel scrolling');
  });
});
