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

let core = loadKarvello().then(
  (karvello) => {
    postMessage({ id: 0, type: 'ready', options: karvello.options() });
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
