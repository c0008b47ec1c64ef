// The page's command lines and its reading of the core's answers, under
// node's test runner (no browser: command.js uses no page element).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as command from '../../page/command.js';

const bytes = (text) => new TextEncoder().encode(text);

// A page state of three maps, all ticked in the file's order, no option set.
function plainState(overrides = {}) {
  return {
    load: { files: [{ name: 'maps.csv', bytes: bytes('group,marker,pos\n') }] },
    maps: [1, 2, 3].map((number) => ({ number, markers: 5, placed: 0, length: '10.0' })),
    order: [0, 1, 2],
    ticked: new Set([0, 1, 2]),
    flipped: new Set(),
    titles: {},
    rows: [
      { name: '--width', kind: 'length' },
      { name: '--titles', kind: 'flag' },
      { name: '--qtl', kind: 'file' },
      { name: '--show-only', kind: 'markers' },
    ],
    values: {},
    through: {},
    draw: {},
    ranges: [],
    ...overrides,
  };
}

test('a Mapmaker pair is ordered input first, whichever came first', () => {
  const input = { name: 'b.raw', bytes: bytes('data type f2 intercross\n46 308 0\n') };
  const output = { name: 'a.out', bytes: bytes('*****\n* Output from:\n') };
  const inputLower = { name: 'c.raw', bytes: bytes('  DATA TYPE f2 backcross\r\n') };
  const table = { name: 'g.csv', bytes: bytes('group,marker,pos\n') };
  const cases = [
    [[output, input], [input, output]],
    [[input, output], [input, output]],
    [[output, inputLower], [inputLower, output]],
    // Pairs that the command line takes in either order stay as given.
    [[table, output], [table, output]],
    [[table], [table]],
  ];
  for (const [given, wanted] of cases) {
    assert.deepEqual(command.orderLoad(given).map((file) => file.name), wanted.map((file) => file.name));
  }
});

test('a figure of every map in the file order names no map; any other choice lists them', () => {
  assert.deepEqual(command.drawCommand(plainState(), 'f.svg').args,
    ['draw', 'maps.csv', '-o', 'f.svg']);
  const chosen = command.drawCommand(plainState({
    order: [2, 0, 1],
    ticked: new Set([0, 2]),
    flipped: new Set([2, 1]),
    titles: { 2: 'Chr C', 0: '' },
  }), 'f.svg').args;
  assert.deepEqual(chosen.slice(4),
    ['--maps', '#3,#1', '--flip', '#2,#3', '--title', '#3=Chr C']);
  // Every map ticked but reordered still lists the order.
  assert.deepEqual(command.drawCommand(plainState({ order: [1, 0, 2] }), 'f.svg').args.slice(4),
    ['--maps', '#2,#1,#3']);
});

test('controls give their options; files go into the run under names of their own', () => {
  const state = plainState({
    values: {
      '--width': '175mm',
      '--titles': true,
      '--qtl': { name: 'maps.csv', bytes: bytes('map,name,start,end\n') },
      '--show-only': { name: 'names.txt', bytes: bytes('a\nb\n') },
    },
    draw: { BarWidth: 50, TailLength: null },
    ranges: [{ from: 'a', to: 'b', colour: '#FF0000' }, { from: 'c', to: '', colour: '#00FF00' }],
  });
  const { args, files } = command.drawCommand(state, 'f.svg');
  assert.deepEqual(args, ['draw', 'maps.csv', '-o', 'f.svg', '--set', 'BarWidth=50',
    '--range', 'a-b=#FF0000', '--width', '175mm', '--titles', '--qtl', '2-maps.csv',
    '--show-only', '@names.txt']);
  assert.deepEqual(Object.keys(files).sort(), ['2-maps.csv', 'maps.csv', 'names.txt']);
  assert.equal(new TextDecoder().decode(files['2-maps.csv']), 'map,name,start,end\n');
});

test('the maps to compare with go into the run, a pair as its two names parted by a comma', () => {
  const pair = [{ name: 'b.raw', bytes: bytes('data type f2\n') }, { name: 'maps.csv', bytes: bytes('x') }];
  const state = plainState({
    rows: [...plainState().rows, { name: '--compare-with', kind: 'mapFiles' }],
    values: { '--compare-with': { name: 'b.raw and maps.csv', files: pair } },
  });
  const { args, files } = command.drawCommand(state, 'f.svg');
  // The second maps.csv takes a name of its own beside the maps loaded.
  assert.deepEqual(args.slice(4), ['--compare-with', 'b.raw,2-maps.csv']);
  assert.equal(new TextDecoder().decode(files['2-maps.csv']), 'x');
  assert.deepEqual(command.drawCommand(plainState({
    rows: state.rows,
    values: { '--compare-with': { name: 'est.csv', files: [{ name: 'est.csv', bytes: bytes('') }] } },
  }), 'f.svg').args.slice(4), ['--compare-with', 'est.csv']);
  const { options } = command.readOptions({ options: [
    { name: '--compare-with', kind: 'mapFiles', settingsKey: 'figure.CompareWith' },
    { name: '--settings', kind: 'file', settingsKey: null }] });
  assert.deepEqual(options.map((row) => row.control), ['mapFiles', null]);
});

test('a settings file\'s path names one file, or for maps compared a pair parted by a comma', () => {
  const cases = [
    ['/data/est.csv', 'mapFiles', [], ['est.csv']],
    ['in.raw,out.out', 'mapFiles', [], ['in.raw', 'out.out']],
    ['C:\\maps\\in.raw,/data/out.out', 'mapFiles', [], ['in.raw', 'out.out']],
    // A name with a comma is whole, or parted where both names were chosen.
    ['/data/a,b.csv', 'mapFiles', ['a,b.csv'], ['a,b.csv']],
    ['x,y.raw,z.out', 'mapFiles', ['x,y.raw', 'z.out'], ['x,y.raw', 'z.out']],
    // A file of any other option is always one.
    ['/data/a,b.csv', 'file', [], ['a,b.csv']],
  ];
  for (const [path, kind, chosen, wanted] of cases) {
    assert.deepEqual(command.namesInPath(path, kind, chosen), wanted, path);
  }
});

test('figure settings without an option reach the core in a settings file', () => {
  const { args, files } = command.drawCommand(plainState({
    through: { 'figure.LeaderLength': 500, 'figure.MapGap': null, 'figure.RowGap': 0 },
  }), 'f.svg');
  assert.deepEqual(args.slice(-2), ['--settings', command.PAGE_SETTINGS]);
  assert.deepEqual(JSON.parse(files[command.PAGE_SETTINGS]), { figure: { LeaderLength: 500, RowGap: 0 } });
  assert.ok(!command.drawCommand(plainState(), 'f.svg').args.includes('--settings'));
});

test('a file name keeps no folder and never takes a name already used', () => {
  const taken = new Set(['a.csv', '2-a.csv']);
  assert.equal(command.fileNameFor('dir/sub\\a.csv', taken), '3-a.csv');
  assert.equal(command.fileNameFor('..', new Set()), 'file');
  assert.equal(command.fileNameFor('b.csv', taken), 'b.csv');
});

test('the maps listing is read a map a line', () => {
  assert.deepEqual(command.readMapsListing('1\t17\t0\t49.0\n12\t82\t3\t86.1\n'), [
    { number: 1, markers: 17, placed: 0, length: '49.0' },
    { number: 12, markers: 82, placed: 3, length: '86.1' },
  ]);
  assert.deepEqual(command.readMapsListing(''), []);
});

test('the group names of a map file are read from its information text', () => {
  const info = 'Marker positions (group, cM)\r\n====\r\nLG1\t0\ta\r\nLG1\t3.5\tb\r\nX\t0\tc\r\n\r\nUnmapped\r\n';
  assert.deepEqual(command.readGroupNames(info, 2), ['LG1', 'X']);
  // Another count than the maps', or a text without groups, names none.
  assert.equal(command.readGroupNames(info, 3), null);
  assert.equal(command.readGroupNames('Unmapped markers:\r\n=====\r\nL013\r\n', 1), null);
});

test('messages name the page\'s controls where the command line names options', () => {
  const labels = new Map([['--width', 'Wrap rows at the page width'], ['--maps', 'Draw'],
    ['--lod', 'LOD table'], ['--lod-threshold', 'LOD thresholds']]);
  const stderr = 'karvello: warning: Marker "X" is listed twice in group "1" of "a.csv", on lines 3 and 9; both are kept.\n' +
    'karvello: Cannot read the length "abc" of --width: write it like 175mm.\n' +
    'Try "karvello --help".\n';
  assert.deepEqual(command.readMessages(stderr, labels), {
    errors: ['Cannot read the length "abc" of “Wrap rows at the page width”: write it like 175mm.'],
    warnings: ['Marker "X" is listed twice in group "1" of "a.csv", on lines 3 and 9; both are kept.'],
  });
  const cases = [
    ['--lod-threshold draws on the LOD profiles of --lod: give --lod FILE.',
      '“LOD thresholds” draws on the LOD profiles of “LOD table”: give “LOD table” FILE.'],
    // Only whole option names: not a longer one, not inside a word or a name.
    ['--lod-width and a--width and "--widths" stay', '--lod-width and a--width and "--widths" stay'],
    ['(--maps 3)', '(“Draw” 3)'],
  ];
  for (const [text, wanted] of cases) {
    assert.equal(command.withLabels(text, labels), wanted);
  }
  // The run's folder is left out of the files' names, and only theirs.
  assert.deepEqual(command.readMessages(
    'karvello: Position "x" on line 3 of "/runs/7/a b.csv" is not a number; see /etc/a b.csv.\n' +
    'karvello: /runs/7/q.csv: no such file; /runs/7/q.csv.bak and /runs/7/other.csv stay.\n',
    labels, ['a b.csv', 'q.csv']).errors, [
    'Position "x" on line 3 of "a b.csv" is not a number; see a b.csv.',
    'q.csv: no such file; /runs/7/q.csv.bak and /runs/7/other.csv stay.',
  ]);
});

test('a settings file\'s paths are emptied with every line where it was', () => {
  const text = '{\n  "figure": {"LodFile": "C:\\\\data\\\\scan \\"one\\".csv",\n    "Dpi": 300},\n' +
    '  "annotations": {\n    "qtlFile": "qtl.csv"\n  }\n}\n';
  const emptied = command.withoutPaths(text, ['figure.LodFile', 'annotations.qtlFile']);
  assert.equal(emptied.split('\n').length, text.split('\n').length);
  assert.deepEqual(JSON.parse(emptied), { figure: { LodFile: '', Dpi: 300 }, annotations: { qtlFile: '' } });
});

test('the command line is shown as a shell takes it', () => {
  assert.equal(command.shellText(['draw', 'a b.csv', '-o', 'f.svg', '--title', "#1=Tom's", '--maps', '#1,#2', 'x#y']),
    "karvello draw 'a b.csv' -o f.svg --title '#1=Tom'\\''s' --maps '#1,#2' x#y");
});
