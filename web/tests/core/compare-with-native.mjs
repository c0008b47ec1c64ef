// Runs the WebAssembly build under node on the genuine Mapmaker pairs and
// map tables of ../shared (and the bundled examples), and fails unless every
// .svg and .emf it draws is byte for byte the one the native program draws
// from the same arguments, and the listings, messages and exit codes of
// maps, info and a refused file are the same too. Names each that differs.
//   node web/tests/core/compare-with-native.mjs SITE NATIVE_KARVELLO [SHARED]
// SITE is build-web/site; SHARED the shared folder (default: ../shared
// beside the repository).

import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const [site, nativeArgument, sharedArgument] = process.argv.slice(2);
if (!site || !nativeArgument) {
  console.error('usage: compare-with-native.mjs SITE NATIVE_KARVELLO [SHARED]');
  process.exit(2);
}
const native = path.resolve(nativeArgument);
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const shared = path.resolve(sharedArgument ?? path.join(root, '../shared'));
const examples = path.join(root, 'examples');
const { loadKarvello } = await import(pathToFileURL(path.resolve(site, 'karvello-core.mjs')));
const karvello = await loadKarvello();

// A case: its name, its files (name in the run's folder: path on disk), and
// the arguments before -o.
const cases = [];
const samples = path.join(shared, 'samples');
for (const sample of readdirSync(samples).sort()) {
  const input = path.join(samples, sample, 'input.raw');
  const output = path.join(samples, sample, 'output.txt');
  if (existsSync(input) && existsSync(output)) {
    cases.push({ name: sample, files: { 'input.raw': input, 'output.txt': output },
                 args: ['input.raw', 'output.txt'] });
  }
}
const maps = path.join(shared, 'maps');
for (const folder of readdirSync(maps).sort()) {
  if (!existsSync(path.join(maps, folder)) || folder.endsWith('.md')) {
    continue;
  }
  for (const table of readdirSync(path.join(maps, folder)).sort()) {
    if (!table.endsWith('.csv') || table.includes('scanone')) {
      continue; // a LOD table, not a map
    }
    const files = { [table]: path.join(maps, folder, table) };
    cases.push({ name: `${folder}-${table}`, files, args: [table, '--titles', '--ruler'] });
    cases.push({ name: `${folder}-${table}-figure`, files,
                 args: [table, '--width', '175mm', '--height', '230mm', '--labels', 'none',
                        '--density', '--titles'] });
  }
}
const pair = { 'mouse.raw': path.join(examples, 'mouse.raw'),
               'mouse_tutorial.out': path.join(examples, 'mouse_tutorial.out') };
cases.push({ name: 'example', files: pair, args: ['mouse.raw', 'mouse_tutorial.out'] });
cases.push({ name: 'example-annotated',
             files: { ...pair, 'mouse_qtl.csv': path.join(examples, 'mouse_qtl.csv') },
             args: ['mouse.raw', 'mouse_tutorial.out', '--maps', '1,2', '--titles', '--ruler',
                    '--links', '--qtl', 'mouse_qtl.csv', '--width', '175mm'] });
const hyper = path.join(maps, 'rqtl_hyper');
if (existsSync(path.join(hyper, 'hyper_scanone.csv'))) {
  cases.push({ name: 'hyper-lod',
               files: { 'hyper_map.csv': path.join(hyper, 'hyper_map.csv'),
                        'hyper_scanone.csv': path.join(hyper, 'hyper_scanone.csv') },
               args: ['hyper_map.csv', '--lod', 'hyper_scanone.csv', '--lod-threshold', '3',
                      '--qtl-from-lod', '1.5', '--width', '175mm', '--height', '230mm',
                      '--titles', '--labels', 'none'] });
}

// Runs the native program in a folder holding copies of the case's files,
// with the same arguments.
function runNative(files, args) {
  const folder = mkdtempSync(path.join(tmpdir(), 'karvello-native-'));
  try {
    for (const [name, file] of Object.entries(files)) {
      writeFileSync(path.join(folder, name), readFileSync(file));
    }
    const result = spawnSync(native, args, { cwd: folder, maxBuffer: 1 << 28 });
    const written = {};
    for (const name of readdirSync(folder)) {
      if (!(name in files)) {
        written[name] = readFileSync(path.join(folder, name));
      }
    }
    // The web build leaves its run's folder out of the file names it gives.
    const named = (text) => text.split(`${folder}/`).join('');
    return { exitCode: result.status, stdout: result.stdout, text: named(result.stdout.toString()),
             stderr: named(result.stderr.toString()), written };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

function runWeb(files, args) {
  const contents = {};
  for (const [name, file] of Object.entries(files)) {
    contents[name] = readFileSync(file);
  }
  return karvello.run(args, contents);
}

let differ = 0;
let compared = 0;
function check(what, same) {
  compared += 1;
  if (!same) {
    console.error(`compare-with-native: ${what} differs from the native program's`);
    differ += 1;
  }
}

for (const { name, files, args } of cases) {
  for (const extension of ['svg', 'emf']) {
    const drawArgs = ['draw', ...args, '-o', `${name}.${extension}`];
    const expected = runNative(files, drawArgs);
    const actual = runWeb(files, drawArgs);
    check(`${name}: the exit code ${actual.exitCode} (${actual.stderr.trim()})`,
          actual.exitCode === expected.exitCode);
    check(`${name}: standard error`, actual.stderr === expected.stderr);
    const drawn = actual.read(`${name}.${extension}`);
    const native = expected.written[`${name}.${extension}`];
    check(`${name}.${extension}`, drawn !== null && native !== undefined &&
                                  Buffer.from(drawn).equals(native));
  }
  for (const command of ['maps', 'info']) {
    const options = args.findIndex((a) => a.startsWith('--'));
    const listed = [command, ...(options < 0 ? args : args.slice(0, options))];
    const expected = runNative(files, listed);
    const actual = runWeb(files, listed);
    check(`${name}: ${command}`, actual.exitCode === expected.exitCode &&
                                 actual.stdout === expected.text &&
                                 actual.stderr === expected.stderr);
  }
}

// A refused file and a usage error: the same message and status.
const broken = mkdtempSync(path.join(tmpdir(), 'karvello-broken-'));
try {
  writeFileSync(path.join(broken, 'broken.csv'), 'group,marker,position\n1,a,0\n1,b,x\n');
  for (const args of [['draw', 'broken.csv', '-o', 'b.svg'], ['draw', 'broken.csv'],
                      ['draw', 'broken.csv', '-o', 'b.svg', '--width', '0.5mm']]) {
    const files = { 'broken.csv': path.join(broken, 'broken.csv') };
    const expected = runNative(files, args);
    const actual = runWeb(files, args);
    check(`${args.join(' ')}: the refusal`, actual.exitCode === expected.exitCode &&
                                              actual.exitCode !== 0 &&
                                              actual.stderr === expected.stderr &&
                                              actual.files().join() === 'broken.csv');
  }
} finally {
  rmSync(broken, { recursive: true, force: true });
}

if (differ > 0) {
  console.error(`compare-with-native: ${differ} of ${compared} comparisons differ`);
  process.exit(1);
}
console.log(`compare-with-native: ${compared} comparisons the same in WebAssembly as native ` +
            `(${cases.length} cases)`);
