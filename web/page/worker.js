// The page's worker: loads Karvello's core once and carries out the command
// lines the page sends, one at a time, so that the page stays responsive
// while a large map is read and drawn.
//
// The page sends
//   {id, type: 'run', args, files, read: [names]}   a command line, with the
//       files of its run ({name: Uint8Array}) and the outputs to send back
// and gets back
//   {id, type: 'ready', options}                    once, when the core loaded
//   {id, type: 'result', exitCode, stdout, stderr, outputs: {name: Uint8Array}}
//   {id, type: 'failed', message}                   the core could not run it

import { loadKarvello } from './karvello-core.mjs';

// A map table of four groups of 300 markers, some at one position, drawn
// once as a figure with names and once with a density strip. WebAssembly
// starts in a quick first compile and is compiled again, fast, as its
// functions are used: this run at the start, while a person chooses a
// file, gets the reading and drawing compiled again before the first map
// comes (the oat map then draws about twice as fast).
function warmUp(karvello) {
  let table = 'group,marker,position\n';
  for (let group = 1; group <= 4; group++) {
    for (let i = 0; i < 300; i++) {
      table += `LG${group},m${group}_${i},${(Math.floor(i / 3) * 1.1).toFixed(1)}\n`;
    }
  }
  const files = { 'warm-up.csv': table };
  for (const options of [['--titles'], ['--labels', 'none', '--density']]) {
    karvello.run(['draw', 'warm-up.csv', '-o', 'warm-up.svg', '--width', '175mm', '--height', '230mm',
      ...options], files);
  }
  karvello.run(['maps', 'warm-up.csv'], files);
}

let core = loadKarvello().then(
  (karvello) => {
    postMessage({ id: 0, type: 'ready', options: karvello.options() });
    warmUp(karvello);
    return karvello;
  },
  (error) => {
    postMessage({ id: 0, type: 'failed', message: `The drawing core did not load: ${error}` });
    throw error;
  });

onmessage = async (event) => {
  const { id, args, files, read } = event.data;
  let karvello;
  try {
    karvello = await core;
  } catch (error) {
    postMessage({ id, type: 'failed', message: `The drawing core did not load: ${error}` });
    return;
  }
  try {
    let result;
    try {
      result = karvello.run(args, files);
    } catch (stopped) {
      // The core stopped at an earlier failure (memory exhausted, say): a
      // fresh one runs the command.
      core = loadKarvello();
      karvello = await core;
      result = karvello.run(args, files);
    }
    const outputs = {};
    const transfer = [];
    for (const name of read ?? []) {
      const bytes = result.read(name);
      if (bytes) {
        // A copy the page may keep: the core's memory is reused by the next run.
        outputs[name] = bytes.slice();
        transfer.push(outputs[name].buffer);
      }
    }
    postMessage({
      id,
      type: 'result',
      exitCode: result.exitCode,
      stdout: result.stdout,
      stderr: result.stderr,
      outputs,
    }, transfer);
  } catch (error) {
    postMessage({ id, type: 'failed', message: String(error?.message ?? error) });
  }
};
