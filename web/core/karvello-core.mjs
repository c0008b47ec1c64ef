// Karvello's command line in WebAssembly, for a web page, a Web Worker or
// node. The module karvello.mjs (with karvello.wasm beside it) is the
// program karvello built by emscripten (scripts/build-web); this module
// loads it once and runs its commands on files held in memory:
//
//   import { loadKarvello } from './karvello-core.mjs';
//   const karvello = await loadKarvello();
//   const result = karvello.run(['draw', 'map.csv', '--width', '175mm', '-o', 'fig.svg'],
//                               { 'map.csv': text });
//   result.exitCode;          // 0 done, 1 error, 2 not a command
//   result.stdout, result.stderr;   // what the command wrote, as text, the
//                                   // run's folder left out of file names
//   result.stdoutBytes;       // standard output as written, a Uint8Array
//   result.read('fig.svg');   // Uint8Array, or null when there is no such file
//   result.files();           // the names of every file of the run's folder
//   karvello.options();       // what "karvello options --json" writes, parsed
//
// Each run starts in a fresh folder holding only the files given ({name:
// Uint8Array | ArrayBuffer | string}, a string written as UTF-8), which is
// the working folder of the command; what the command wrote there stays
// readable until the next run, which removes the folder. A command that ends
// the program (exit) ends only that run. A failure of the WebAssembly
// machine itself (memory exhausted, say) is given as exit code 1 with the
// reason on stderr, and every later run throws: load Karvello again.
//
// loadKarvello(options) takes, all optional: wasmUrl (where karvello.wasm
// is; by default beside this module), wasmBinary (its bytes, read already),
// moduleUrl (where karvello.mjs is; by default beside this module).

const isNode =
  typeof process === 'object' && typeof process.versions === 'object' &&
  typeof process.versions.node === 'string';

// Bytes as a growing buffer, for what the program writes on its standard
// output and error a byte at a time.
class ByteSink {
  constructor() {
    this.bytes = new Uint8Array(4096);
    this.length = 0;
  }
  push(byte) {
    if (this.length === this.bytes.length) {
      const larger = new Uint8Array(this.bytes.length * 2);
      larger.set(this.bytes);
      this.bytes = larger;
    }
    this.bytes[this.length++] = byte;
  }
  take() {
    const taken = this.bytes.slice(0, this.length);
    this.length = 0;
    return taken;
  }
}

// emscripten 3.1.6's module, loaded as an ES module under node, looks for
// the CommonJS names require and __dirname while it is evaluated; they are
// lent to it until it is loaded.
async function importModule(moduleUrl) {
  const lent = [];
  if (!isNode) {
    return { factory: (await import(moduleUrl)).default, lent };
  }
  if (typeof globalThis.require === 'undefined') {
    const { createRequire } = await import('node:module');
    globalThis.require = createRequire(moduleUrl);
    lent.push('require');
  }
  if (typeof globalThis.__dirname === 'undefined') {
    const { fileURLToPath } = await import('node:url');
    const path = await import('node:path');
    globalThis.__dirname = path.dirname(fileURLToPath(moduleUrl));
    lent.push('__dirname');
  }
  return { factory: (await import(moduleUrl)).default, lent };
}

// Under node, emscripten's module makes every error that nothing catches in
// the whole process its own (printing its minified source); such errors stay
// the process's. Returns what undoes it, to call once the module is made.
function keepProcessErrors() {
  if (!isNode) {
    return () => {};
  }
  const events = ['uncaughtException', 'unhandledRejection'];
  const before = events.map((event) => process.listeners(event));
  return () => events.forEach((event, i) => {
    for (const listener of process.listeners(event)) {
      if (!before[i].includes(listener)) {
        process.removeListener(event, listener);
      }
    }
  });
}

// Compiles and instantiates the WebAssembly code: from the bytes given, from
// the file under node, else streamed from its address (with a plain fetch
// where the server does not name it application/wasm).
async function instantiate(options, wasmUrl, imports) {
  if (options.wasmBinary) {
    return WebAssembly.instantiate(options.wasmBinary, imports);
  }
  if (isNode) {
    const { readFile } = await import('node:fs/promises');
    return WebAssembly.instantiate(await readFile(new URL(wasmUrl)), imports);
  }
  if (typeof WebAssembly.instantiateStreaming === 'function') {
    try {
      return await WebAssembly.instantiateStreaming(fetch(wasmUrl, { credentials: 'same-origin' }),
                                                    imports);
    } catch (streaming) {
      // Fall through to the plain fetch, which names what went wrong.
    }
  }
  const response = await fetch(wasmUrl, { credentials: 'same-origin' });
  if (!response.ok) {
    throw new Error(`Cannot load ${wasmUrl}: ${response.status} ${response.statusText}`);
  }
  return WebAssembly.instantiate(await response.arrayBuffer(), imports);
}

export async function loadKarvello(options = {}) {
  const moduleUrl = String(options.moduleUrl ?? new URL('./karvello.mjs', import.meta.url));
  const wasmUrl = String(options.wasmUrl ?? new URL('./karvello.wasm', import.meta.url));
  const { factory, lent } = await importModule(moduleUrl);
  const stdout = new ByteSink();
  const stderr = new ByteSink();

  let failLoading;
  const loadFailed = new Promise((resolve, reject) => { failLoading = reject; });
  let module;
  const restoreProcessErrors = keepProcessErrors();
  try {
    module = await Promise.race([
      factory({
        noInitialRun: true,
        // Standard input is empty; standard output and error are kept.
        preRun: [(m) => m.FS.init(() => null,
                                  (byte) => { if (byte !== null) stdout.push(byte & 0xff); },
                                  (byte) => { if (byte !== null) stderr.push(byte & 0xff); })],
        instantiateWasm(imports, receive) {
          instantiate(options, wasmUrl, imports).then(
            (result) => receive(result.instance, result.module), failLoading);
          return {};
        },
        // Without a page to print on, nothing goes to the console; a
        // failure is thrown to run, never ends the process around it.
        print() {},
        printErr() {},
        quit(status, toThrow) {
          throw toThrow;
        },
      }),
      loadFailed,
    ]);
  } finally {
    restoreProcessErrors();
    for (const name of lent) {
      delete globalThis[name];
    }
  }

  const FS = module.FS;
  const decoder = new TextDecoder('utf-8');
  const root = '/karvello-runs';
  FS.mkdir(root);
  let runs = 0;
  let folder = null;
  let stopped = null;

  function isFolder(path) {
    return FS.isDir(FS.stat(path).mode);
  }

  function remove(path) {
    if (isFolder(path)) {
      for (const name of FS.readdir(path)) {
        if (name !== '.' && name !== '..') {
          remove(`${path}/${name}`);
        }
      }
      FS.rmdir(path);
    } else {
      FS.unlink(path);
    }
  }

  // The names of the files under path, relative to it, sorted.
  function list(path, prefix = '') {
    const names = [];
    for (const name of FS.readdir(path).sort()) {
      if (name === '.' || name === '..') {
        continue;
      }
      const full = `${path}/${name}`;
      if (isFolder(full)) {
        names.push(...list(full, `${prefix}${name}/`));
      } else {
        names.push(`${prefix}${name}`);
      }
    }
    return names;
  }

  // A name of the run's folder: relative, with no step out of it.
  function checkedName(name) {
    const parts = String(name).split('/');
    if (name === '' || name.startsWith('/') || parts.some((p) => p === '' || p === '.' || p === '..')) {
      throw new Error(`Not a file name for a run: ${JSON.stringify(name)}`);
    }
    return parts;
  }

  function bytesOf(content) {
    if (typeof content === 'string') {
      return content;
    }
    if (content instanceof Uint8Array) {
      return content;
    }
    if (content instanceof ArrayBuffer) {
      return new Uint8Array(content);
    }
    if (ArrayBuffer.isView(content)) {
      return new Uint8Array(content.buffer, content.byteOffset, content.byteLength);
    }
    throw new Error('A file is a Uint8Array, an ArrayBuffer or a string');
  }

  function run(args, files = {}) {
    if (stopped !== null) {
      throw new Error(`Karvello stopped after an earlier failure (${stopped}); load it again`);
    }
    if (folder !== null) {
      FS.chdir('/');
      remove(folder);
      folder = null;
    }
    const here = `${root}/${++runs}`;
    FS.mkdir(here);
    folder = here;
    for (const [name, content] of Object.entries(files)) {
      const parts = checkedName(name);
      let path = here;
      for (const part of parts.slice(0, -1)) {
        path += `/${part}`;
        if (!FS.analyzePath(path).exists) {
          FS.mkdir(path);
        }
      }
      FS.writeFile(`${here}/${name}`, bytesOf(content));
    }
    FS.chdir(here);
    stdout.take();
    stderr.take();
    let exitCode;
    try {
      exitCode = module.callMain(args.map(String));
    } catch (error) {
      if (error && error.name === 'ExitStatus') {
        exitCode = error.status;
      } else {
        stopped = String(error && error.message ? error.message : error);
        for (const byte of new TextEncoder().encode(`karvello: ${stopped}\n`)) {
          stderr.push(byte);
        }
        exitCode = 1;
      }
    }
    const outBytes = stdout.take();
    const errBytes = stderr.take();
    // The program names a file by its whole path; the run's folder is no
    // news to the user, who gave the name alone.
    const named = (text) => text.split(`${here}/`).join('');
    return {
      exitCode,
      stdout: named(decoder.decode(outBytes)),
      stderr: named(decoder.decode(errBytes)),
      stdoutBytes: outBytes,
      read(name) {
        if (folder !== here) {
          return null;
        }
        const path = `${here}/${checkedName(name).join('/')}`;
        if (!FS.analyzePath(path).exists || isFolder(path)) {
          return null;
        }
        return FS.readFile(path);
      },
      files() {
        return folder === here ? list(here) : [];
      },
    };
  }

  const listing = run(['options', '--json']);
  if (listing.exitCode !== 0) {
    throw new Error(`karvello options --json failed: ${listing.stderr}`);
  }
  const optionList = JSON.parse(listing.stdout);

  return {
    run,
    options() {
      return optionList;
    },
  };
}
