// What the page asks of Karvello's core, as command lines, and what it reads
// from the answers. No page elements here: node's tests and the end-to-end
// test use this module as the page does.

// The names of the files a run writes.
export const FIGURE_NAME = 'figure';
export const SETTINGS_OUT = 'karvello-settings.json';
// The figure settings that no option gives reach the core in a settings file
// of this name, written for the run.
export const PAGE_SETTINGS = 'karvello-page-settings.json';

// The options of `karvello options --json`, with each one's part on the page.
// A row the page shows as a control of its own has `control`; the options
// that the page's other parts give (the maps list, the colour ranges, the
// settings buttons) have none.
export function readOptions(json) {
  const options = (json.options ?? []).map((row) => ({ ...row, control: controlOf(row) }));
  // The figure settings without an option reach the core through a settings
  // file; one that an option keeps (the map order of --maps) is the
  // option's.
  const kept = new Set(options.map((row) => row.settingsKey).filter(Boolean));
  const figureOnly = (json.figureSettings ?? [])
    .filter((row) => !kept.has(row.settingsKey))
    .map((row) => ({ ...row, control: controlOf(row), throughFile: true }));
  const drawSettings = (json.drawSettings ?? []).map((row) => ({ ...row, control: 'number' }));
  return { options, figureOnly, drawSettings, version: json.version ?? '' };
}

function controlOf(row) {
  switch (row.kind) {
  case 'flag':
  case 'length':
  case 'number':
  case 'choice':
  case 'decimal':
  case 'decimals':
  case 'text':
  case 'colour':
  case 'markers':
    return row.kind;
  case 'file':
  case 'mapFiles':
    // The settings file is read through the page's own button, which shows
    // what it gives in the controls.
    return row.settingsKey ? row.kind : null;
  default:
    // output, colourRange, setting, maps, title: parts of the page of their own
    return null;
  }
}

// The label the page shows for an option, which its messages use too: the
// table's label, else the option's name in words ("--show-only": "Show
// only").
export function labelOf(row) {
  if (row.label) {
    return row.label;
  }
  const words = String(row.name).replace(/^-+/, '').replace(/-/g, ' ')
    .replace(/\b(qtl|lod)\b/g, (word) => word.toUpperCase());
  return words.charAt(0).toUpperCase() + words.slice(1);
}

// The first line that is not blank of a file's start, as text.
function firstLine(bytes) {
  const start = new TextDecoder('latin1').decode(bytes.subarray(0, 256));
  return start.split('\n')[0];
}

// The files of a load in the order the command line takes them. Of two, a
// Mapmaker input file (its first line "data type ...") goes before its
// output file, whichever was dropped first, as the window orders a dropped
// pair; the other pairs the command line takes in either order.
export function orderLoad(files) {
  if (files.length === 2) {
    const input = (file) => /^data type/i.test(firstLine(file.bytes).trim());
    if (!input(files[0]) && input(files[1])) {
      return [files[1], files[0]];
    }
  }
  return files;
}

// A name for a file in the run's folder: its own name without folders, made
// different from the names already taken.
export function fileNameFor(name, taken) {
  let base = String(name).split(/[\\/]/).pop() || 'file';
  if (base === '.' || base === '..') {
    base = 'file';
  }
  let candidate = base;
  for (let n = 2; taken.has(candidate); n++) {
    candidate = `${n}-${base}`;
  }
  return candidate;
}

// The maps of `karvello maps`: one line a map, number, markers, placed
// markers and length in cM, parted by tabs.
export function readMapsListing(stdout) {
  return stdout.split('\n').filter((line) => line.trim() !== '').map((line) => {
    const [number, markers, placed, length] = line.split('\t');
    return { number: Number(number), markers: Number(markers), placed: Number(placed), length };
  });
}

// The group names of the maps, as the information text of a map file lists
// its markers ("Mrg01<TAB>0.0<TAB>name" under "Marker positions (group,
// cM)"), one for each of count maps; none where the text lists no groups
// (a Mapmaker pair's maps have numbers only) or another count of them.
export function readGroupNames(info, count) {
  const lines = info.split(/\r?\n/);
  const start = lines.findIndex((line) => line.startsWith('Marker positions (group'));
  if (start < 0) {
    return null;
  }
  const names = [];
  for (const line of lines.slice(start + 2)) {
    const fields = line.split('\t');
    if (fields.length < 3) {
      break;
    }
    if (names[names.length - 1] !== fields[0]) {
      names.push(fields[0]);
    }
  }
  return names.length === count && new Set(names).size === count ? names : null;
}

// How the page names a map on the command line: its place in the file.
export function mapRef(index) {
  return `#${index + 1}`;
}

// A length the settings file keeps in 1/100 mm, as a control shows it.
export function lengthText(hundredths) {
  const millimetres = Number(hundredths) / 100;
  return `${Number.isInteger(millimetres) ? millimetres : millimetres.toFixed(2).replace(/0$/, '')}mm`;
}

// The state of the page that a drawing depends on:
//   load:      {files: [{name, bytes}]} in the command line's order
//   maps:      the maps listing; order, ticked, flipped: indexes into it;
//              titles: {index: text}
//   values:    {option name: value} of the controls: a string, a flag's
//              true, a file's {name, bytes}, the maps of a map file or a
//              pair {name, files: [{name, bytes}]} in the command line's
//              order; a control left at its default has none
//   through:   {settings key: value} of the figure settings without an
//              option, as the settings file holds them
//   draw:      {setting name: number} of the page lengths of --set
//   ranges:    [{from, to, colour}]
//
// The command line that draws the figure into output, and the files its run
// needs: {args, files: {name: Uint8Array|string}}.
export function drawCommand(state, output, extra = []) {
  const files = {};
  const taken = new Set([output, SETTINGS_OUT, PAGE_SETTINGS]);
  const put = (file) => {
    const name = fileNameFor(file.name, taken);
    taken.add(name);
    files[name] = file.bytes;
    return name;
  };
  const args = ['draw', ...state.load.files.map(put), '-o', output];

  const count = state.maps.length;
  const all = state.order.length === count && state.order.every((index, i) => index === i) &&
    state.ticked.size === count;
  if (!all) {
    args.push('--maps', state.order.filter((index) => state.ticked.has(index)).map(mapRef).join(','));
  }
  const flipped = [...state.flipped].sort((a, b) => a - b);
  if (flipped.length > 0) {
    args.push('--flip', flipped.map(mapRef).join(','));
  }
  for (const [index, text] of Object.entries(state.titles).sort((a, b) => a[0] - b[0])) {
    if (text !== '') {
      args.push('--title', `${mapRef(Number(index))}=${text}`);
    }
  }
  for (const name of Object.keys(state.draw).filter((name) => state.draw[name] !== null)) {
    args.push('--set', `${name}=${state.draw[name]}`);
  }
  for (const range of state.ranges) {
    // A range half typed is left out until both its ends are.
    if (range.from !== '' && range.to !== '') {
      args.push('--range', `${range.from}-${range.to}=${range.colour}`);
    }
  }
  for (const row of state.rows) {
    const value = state.values[row.name];
    if (value === undefined || value === null || value === '' || value === false) {
      continue;
    }
    if (value === true) {
      args.push(row.name);
    } else if (typeof value === 'object' && value.files) {
      // One map file, or a pair's two parted by a comma.
      args.push(row.name, value.files.map(put).join(','));
    } else if (typeof value === 'object' && value.bytes) {
      const name = put(value);
      args.push(row.name, row.kind === 'markers' ? `@${name}` : name);
    } else {
      args.push(row.name, String(value));
    }
  }
  const through = Object.entries(state.through).filter(([, value]) => value !== null);
  if (through.length > 0) {
    const sections = {};
    for (const [key, value] of through) {
      const [section, field] = key.split('.');
      (sections[section] ??= {})[field] = value;
    }
    files[PAGE_SETTINGS] = `${JSON.stringify(sections, null, 2)}\n`;
    args.push('--settings', PAGE_SETTINGS);
  }
  args.push(...extra);
  return { args, files };
}

// The command line as a person would type it, each argument quoted where a
// shell needs it.
export function shellText(args) {
  const quote = (arg) => (/^[\w@%+=:,./-][\w@%+=:,./#-]*$/.test(arg) ? arg : `'${arg.replace(/'/g, `'\\''`)}'`);
  return ['karvello', ...args].map(quote).join(' ');
}

// What the core wrote to standard error, as the page says it: the errors
// and the warnings apart, the option names the command line uses put as the
// labels of the page's controls ("--width" as "Wrap rows at the page width"),
// and the advice to run --help left out.
export function readMessages(stderr, labels, fileNames = []) {
  const errors = [];
  const warnings = [];
  for (const raw of stderr.split('\n')) {
    const line = raw.trimEnd();
    if (line === '' || /^Try "karvello --help"\.?$/.test(line)) {
      continue;
    }
    const warning = /^karvello: warning: (.*)$/.exec(line);
    const text = withoutFolders(warning ? warning[1] : line.replace(/^karvello: /, ''), fileNames);
    (warning ? warnings : errors).push(withLabels(text, labels));
  }
  return { errors, warnings };
}

// The text with the files of the run named by their names alone: the core
// names each by its whole path, which is the run's folder.
export function withoutFolders(text, fileNames) {
  let out = text;
  for (const name of fileNames) {
    const escaped = name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    out = out.replace(new RegExp(`(?:[A-Za-z]:)?[\\\\/](?:[^\\s"“”]*[\\\\/])?(${escaped})(?=$|[\\s"“”:;,)']|\\.(?:$|\\s))`, 'g'), '$1');
  }
  return out;
}

// The text with each option name that labels know put as its label, in
// quotes: `Cannot read the length "abc" of --width` becomes `Cannot read the
// length "abc" of "Wrap rows at the page width"`.
export function withLabels(text, labels) {
  return text.replace(/(^|[^\w-])(--[a-z][a-z0-9-]*|-o)(?![\w-])/g, (whole, before, option) => {
    const label = labels.get(option);
    return label === undefined ? whole : `${before}“${label}”`;
  });
}

// The value of a settings file at a key such as "figure.RowWidth".
export function valueAt(settings, key) {
  let value = settings;
  for (const part of String(key).split('.')) {
    value = value?.[part];
  }
  return value;
}

// A settings file's text with the paths of the fields at keys made empty,
// every line where it was, so that the core's messages name the lines of
// the file as written.
export function withoutPaths(text, keys) {
  let out = text;
  for (const key of keys) {
    const field = String(key).split('.').pop().replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    out = out.replace(new RegExp(`("${field}"\\s*:\\s*)"(?:[^"\\\\]|\\\\.)*"`, 'g'), '$1""');
  }
  return out;
}

// The names of the files that a settings file's path names, without
// folders: one file, or for the maps of a pair (kind "mapFiles") the two
// parted by a comma. A name that holds a comma itself is read as the
// command line reads it where that file is at hand: whole, when one of the
// names chosen is that name.
export function namesInPath(path, kind, chosenNames = []) {
  const base = (part) => String(part).split(/[\\/]/).pop();
  const whole = base(path);
  if (kind !== 'mapFiles' || !path.includes(',') || chosenNames.includes(whole)) {
    return [whole];
  }
  for (let at = path.indexOf(','); at >= 0; at = path.indexOf(',', at + 1)) {
    const pair = [base(path.slice(0, at)), base(path.slice(at + 1))];
    if (pair.every((name) => chosenNames.includes(name))) {
      return pair;
    }
  }
  const at = path.indexOf(',');
  return [base(path.slice(0, at)), base(path.slice(at + 1))];
}
