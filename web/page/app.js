// Karvello's page: loads maps into the core (in a worker), lists them, builds
// the figure's controls from the core's table of options, and draws the
// figure live as the controls change.

import * as command from './command.js';
import { svgToPng } from './png.js';
import { FigureViewer, zoomStep } from './viewer.js';

const $ = (id) => document.getElementById(id);

// How the options stand on the page: groups of option names (and of the
// names of the figure settings that no option gives), in order. An option
// that no group names goes into the last, so none is ever left out.
const GROUPS = [
  ['Size and rows', ['--width', '--height', '--per-row', '--rows', '--layout', '--align',
    '--margin', 'MapGap', 'RowGap']],
  ['Text and lines', ['--font', '--font-size', '--line-width', '--labels', '--distances',
    '--names-per-line', 'LeaderLength']],
  ['Annotations', ['--titles', '--ruler', '--links', '--qtl', '--show-only', '--collapse',
    '--sections', '--density']],
  ['LOD profiles', ['--lod', '--lod-threshold', '--lod-threshold-x', '--qtl-from-lod',
    '--lod-width']],
  ['Two maps compared', ['--compare', '--compare-shift', '--compare-with']],
  ['Colours', ['--default-colour']],
  ['More', []],
];
// Groups shown open when the page starts.
const OPEN_GROUPS = new Set(['Size and rows', 'Annotations']);
// The option whose value is the resolution of the PNG download; the toolbar
// shows it beside the download.
const PNG_RESOLUTION = 'figure.Dpi';
// The labels of the page's own controls, for the options they give.
const PAGE_LABELS = [
  ['--maps', 'Draw (the ticks and order of the maps list)'],
  ['--flip', 'Flip'],
  ['--title', 'Title'],
  ['--range', 'Colour ranges'],
  ['--set', 'Page lengths'],
  ['--save-settings', 'Settings: Save…'],
];

const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
const viewer = new FigureViewer($('figure-frame'), (zoom) => {
  $('zoom-level').textContent = `${Math.round(zoom * 100)} %`;
});

// The page's state, as command.drawCommand reads it.
const state = {
  load: null,
  maps: [],
  order: [],
  ticked: new Set(),
  flipped: new Set(),
  titles: {},
  rows: [],
  values: {},
  through: {},
  draw: {},
  ranges: [],
};
let table = null; // command.readOptions of the core's options
const labels = new Map();
const setters = new Map(); // settings key -> a function giving the control a value
const chosenFiles = new Map(); // option -> a function showing the name of its file
let lastSvg = null; // the bytes of the figure shown, when it stands for the controls
let stem = 'figure';

// Runs of the core, one at a time in the worker; a run that takes longer
// than half a second shows the progress line until it ends.
let nextId = 1;
const pending = new Map();
let busy = 0;
let progressTimer = null;

// The core takes a moment to load; the progress line says so after half a
// second.
const startTimer = setTimeout(() => {
  $('progress-text').textContent = 'Loading Karvello…';
  $('progress').hidden = false;
}, 500);

worker.onmessage = (event) => {
  const message = event.data;
  if (message.id === 0) {
    clearTimeout(startTimer);
    $('progress').hidden = busy === 0;
    if (message.type === 'ready') {
      started(message.options);
    } else {
      showErrors([message.message]);
    }
    return;
  }
  const job = pending.get(message.id);
  if (job) {
    pending.delete(message.id);
    job(message);
  }
};

function run(args, files, read, doing) {
  const id = nextId++;
  busy++;
  if (busy === 1) {
    progressTimer = setTimeout(() => {
      $('progress-text').textContent = doing;
      $('progress').hidden = false;
    }, 500);
  } else {
    $('progress-text').textContent = doing;
  }
  return new Promise((resolve) => {
    pending.set(id, (message) => {
      busy--;
      if (busy === 0) {
        clearTimeout(progressTimer);
        $('progress').hidden = true;
      }
      const fileNames = Object.keys(files);
      if (message.type === 'failed') {
        resolve({ exitCode: 1, stdout: '', stderr: `karvello: ${message.message}\n`, outputs: {}, fileNames });
      } else {
        resolve({ ...message, fileNames });
      }
    });
    worker.postMessage({ id, type: 'run', args, files, read });
  });
}

// ---- messages

function showErrors(errors) {
  const box = $('errors');
  box.replaceChildren(...errors.map((text) => paragraph(text)));
  box.hidden = errors.length === 0;
}

function showWarnings(warnings) {
  const box = $('warnings');
  box.replaceChildren(...warnings.map((text) => paragraph(`Warning: ${text}`)));
  box.hidden = warnings.length === 0;
}

function paragraph(text) {
  const p = document.createElement('p');
  p.textContent = text;
  return p;
}

function messagesOf(result) {
  const messages = command.readMessages(result.stderr ?? '', labels, result.fileNames ?? []);
  if (result.exitCode !== 0 && messages.errors.length === 0) {
    messages.errors.push(`The core stopped with status ${result.exitCode} and no message.`);
  }
  return messages;
}

// ---- the controls, from the core's options

function started(json) {
  table = command.readOptions(json);
  for (const [name, label] of PAGE_LABELS) {
    labels.set(name, label);
  }
  const rows = [...table.options.filter((row) => row.control), ...table.figureOnly];
  state.rows = table.options.filter((row) => row.control);
  const groups = new Map(GROUPS.map(([title]) => [title, []]));
  const groupOf = new Map(GROUPS.flatMap(([title, names]) => names.map((name) => [name, title])));
  for (const row of rows) {
    labels.set(row.name, command.labelOf(row));
    if (row.settingsKey === PNG_RESOLUTION) {
      const field = control(row, { compact: true });
      $('png-dpi-slot').title = field.title;
      $('png-dpi-slot').append(...field.childNodes, ' dpi');
      continue;
    }
    groups.get(groupOf.get(row.name) ?? 'More').push(row);
  }
  const holder = $('option-groups');
  for (const [title, members] of groups) {
    const box = details(title, OPEN_GROUPS.has(title));
    for (const row of members) {
      box.append(control(row));
    }
    if (title === 'Colours') {
      const ranges = $('ranges-box');
      ranges.classList.remove('group-box');
      box.append(ranges);
    }
    if (box.childElementCount > 1) {
      holder.append(box);
    }
  }
  const lengths = details('Page lengths (classic layout, 1/100 mm)', false);
  for (const row of table.drawSettings) {
    lengths.append(drawSettingControl(row));
  }
  holder.append(lengths);
  const rangeRow = table.options.find((row) => row.kind === 'colourRange');
  $('ranges-hint').textContent = rangeRow ? sentence(rangeRow.help) : '';
  $('ranges-hint').title = rangeRow?.rule ?? '';
  setters.set('colourRanges', (ranges) => {
    state.ranges = [];
    $('ranges').replaceChildren();
    for (const range of ranges ?? []) {
      addRange(String(range.first), String(range.last), range.colour);
    }
  });
  document.body.dataset.ready = 'true';
}

function details(title, open) {
  const box = document.createElement('details');
  box.className = 'group-box';
  box.open = open;
  const summary = document.createElement('summary');
  summary.textContent = title;
  box.append(summary);
  return box;
}

// The help of a row as a sentence: "the maps to draw ..." as "The maps to draw ...".
function sentence(help) {
  const text = String(help ?? '').replace(/\s*\n\s*/g, ' ').trim();
  return text ? `${text.charAt(0).toUpperCase()}${text.slice(1)}.` : '';
}

function tooltip(row) {
  const parts = [row.hint || sentence(row.help)];
  if (row.rule) {
    parts.push(`Takes ${row.rule}.`);
  }
  if (row.name?.startsWith('-')) {
    parts.push(`Command line: ${row.name}${row.value ? ` ${row.value}` : ''}`);
  }
  return parts.filter(Boolean).join('\n');
}

function idFor(row) {
  return `option-${String(row.name).replace(/^-+/, '').replace(/[^\w-]/g, '-')}`;
}

// The placeholder of a box left empty: what the default is.
function defaultText(row) {
  if (row.defaultShown) {
    return row.defaultShown;
  }
  if (row.default === null || row.default === undefined || row.default === '' ||
      (row.kind === 'length' && row.default === 0)) {
    return 'default';
  }
  return row.kind === 'length' ? command.lengthText(row.default) : String(row.default);
}

// Whether a settings file's value stands for the option left out: the
// default, or a number below the option's range (as 0 for "collapse",
// which means none, or -1 for "the format's own" line width).
function isDefault(row, value) {
  return value === null || value === undefined || value === row.default ||
    (typeof value === 'number' && Number.isFinite(row.least) && value < row.least);
}

// A field: a label and the control of one option (or of a figure setting
// that no option gives).
function control(row, { compact = false } = {}) {
  const field = document.createElement('div');
  field.className = 'field';
  field.title = tooltip(row);
  const label = document.createElement('label');
  const id = idFor(row);
  label.htmlFor = id;
  label.textContent = labels.get(row.name) ?? command.labelOf(row);
  if (compact) {
    label.textContent = 'at';
  }
  const set = (value) => {
    if (row.throughFile) {
      state.through[row.settingsKey] = value;
    } else {
      state.values[row.name] = value;
    }
    requestDraw();
  };
  let input;
  let give; // gives the control the value a settings file holds
  switch (row.control) {
  case 'flag': {
    field.classList.add('tick');
    input = document.createElement('input');
    input.type = 'checkbox';
    input.addEventListener('change', () => set(input.checked ? true : null));
    give = (value) => {
      input.checked = value === true;
      return input.checked ? true : null;
    };
    input.id = id;
    field.append(input, label);
    break;
  }
  case 'choice': {
    input = document.createElement('select');
    const fallback = document.createElement('option');
    fallback.value = '';
    fallback.textContent = row.defaultShown || `${row.default} (default)`;
    input.append(fallback);
    for (const choice of row.choices ?? []) {
      if (choice === row.default && !row.defaultShown) {
        continue;
      }
      const option = document.createElement('option');
      option.value = choice;
      option.textContent = choice;
      input.append(option);
    }
    input.addEventListener('change', () => set(input.value || null));
    give = (value) => {
      input.value = value === row.default ? '' : String(value);
      return input.value || null;
    };
    break;
  }
  case 'number': {
    input = document.createElement('input');
    input.type = 'number';
    input.step = '1';
    if (Number.isFinite(row.least)) {
      input.min = String(row.least);
    }
    if (Number.isFinite(row.greatest) && row.greatest < 2147483647) {
      input.max = String(row.greatest);
    }
    input.placeholder = defaultText(row);
    input.addEventListener('input', () => set(input.value.trim() || null));
    give = (value) => {
      input.value = isDefault(row, value) ? '' : String(value);
      return input.value || null;
    };
    break;
  }
  case 'colour': {
    // Names are drawn black unless a colour is given: the picker starts
    // there, and the settings file's black is the option left out.
    const byDefault = (typeof row.default === 'string' ? row.default : '#000000').toUpperCase();
    field.classList.add('colour');
    input = document.createElement('input');
    input.type = 'color';
    const reset = document.createElement('button');
    reset.type = 'button';
    reset.textContent = 'Default';
    reset.title = `Back to the default, ${byDefault}`;
    const wrap = document.createElement('span');
    wrap.className = 'colour-control';
    input.value = byDefault.toLowerCase();
    input.addEventListener('input', () => set(input.value.toUpperCase()));
    reset.addEventListener('click', () => {
      input.value = byDefault.toLowerCase();
      set(null);
    });
    give = (value) => {
      const colour = value === null || value === undefined ? byDefault : String(value).toUpperCase();
      input.value = colour.toLowerCase();
      return colour === byDefault ? null : colour;
    };
    input.id = id;
    wrap.append(input, reset);
    field.append(label, wrap);
    break;
  }
  case 'file':
    field.classList.add('file');
    input = fileControl(row, id, set);
    give = input.give;
    field.append(label, input);
    break;
  case 'mapFiles':
    field.classList.add('file', 'wide', 'map-files');
    input = mapFilesControl(row, id, set);
    give = input.give;
    field.append(label, input);
    break;
  case 'markers': {
    field.classList.add('wide');
    input = markersControl(row, id, set);
    give = input.give;
    field.append(label, input);
    break;
  }
  default: {
    // length, decimal, decimals, text; a figure setting that no option gives
    // and that is a length is a number of millimetres here, as the settings
    // file keeps it in 1/100 mm.
    input = document.createElement('input');
    const millimetres = row.throughFile && row.kind === 'length';
    if (millimetres) {
      input.type = 'number';
      input.step = '0.01';
      input.min = String((row.least ?? 0) / 100);
      label.textContent += ' (mm)';
      input.placeholder = String((row.default ?? 0) / 100);
    } else {
      input.type = 'text';
      input.placeholder = defaultText(row);
      input.spellcheck = false;
    }
    input.addEventListener('input', () => {
      const text = input.value.trim();
      if (millimetres) {
        set(text === '' ? null : Math.round(Number(text) * 100));
      } else {
        set(text || null);
      }
    });
    give = (value) => {
      if (isDefault(row, value)) {
        input.value = '';
      } else if (row.kind === 'length') {
        input.value = millimetres ? String(value / 100) : command.lengthText(value);
      } else {
        input.value = String(value);
      }
      if (input.value === '') {
        return null;
      }
      return millimetres ? value : input.value;
    };
  }
  }
  if (!field.contains(input)) {
    input.id = id;
    field.append(label, input);
  }
  if (row.settingsKey) {
    setters.set(row.settingsKey, (value) => {
      const given = give(value ?? null);
      if (row.throughFile) {
        state.through[row.settingsKey] = given;
      } else {
        state.values[row.name] = given;
      }
    });
  }
  return field;
}

// Picks a file for an option that reads one (a QTL table, a LOD table).
function fileControl(row, id, set) {
  const wrap = document.createElement('span');
  wrap.className = 'file-control';
  const choose = document.createElement('button');
  choose.type = 'button';
  choose.id = id;
  choose.textContent = 'Choose…';
  const name = document.createElement('span');
  name.className = 'file-name';
  name.textContent = 'none';
  const clear = document.createElement('button');
  clear.type = 'button';
  clear.textContent = '×';
  clear.title = 'None';
  clear.setAttribute('aria-label', `No ${command.labelOf(row)}`);
  clear.hidden = true;
  const picker = document.createElement('input');
  picker.type = 'file';
  picker.hidden = true;
  choose.addEventListener('click', () => picker.click());
  picker.addEventListener('change', async () => {
    const file = picker.files[0];
    picker.value = '';
    if (file) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      name.textContent = file.name;
      clear.hidden = false;
      set({ name: file.name, bytes });
    }
  });
  clear.addEventListener('click', () => {
    name.textContent = 'none';
    clear.hidden = true;
    set(null);
  });
  chosenFiles.set(row.name, (text) => {
    name.textContent = text;
    clear.hidden = false;
  });
  wrap.give = (value) => {
    // A settings file names the file by its path, which the page cannot
    // open: it is to be chosen again.
    name.textContent = value ? `choose ${value}` : 'none';
    clear.hidden = true;
    return null;
  };
  wrap.append(choose, name, clear, picker);
  return wrap;
}

// Picks the maps an option reads besides those loaded (the maps to compare
// with): one map file, or the two files of a pair, ordered by their content
// as "Open map files…" orders them. The files are read before they are
// taken: a file that does not read is refused with the command line's
// message, named by the control, and the choice before it stays.
function mapFilesControl(row, id, set) {
  const wrap = document.createElement('span');
  wrap.className = 'file-control';
  const choose = document.createElement('button');
  choose.type = 'button';
  choose.id = id;
  choose.textContent = 'Choose…';
  choose.title = 'One map file, or the two files of a pair (as Mapmaker\'s input and output file)';
  const name = document.createElement('span');
  name.className = 'file-name';
  name.textContent = 'none';
  const clear = document.createElement('button');
  clear.type = 'button';
  clear.textContent = '×';
  clear.title = 'None';
  clear.setAttribute('aria-label', `No ${command.labelOf(row)}`);
  clear.hidden = true;
  const picker = document.createElement('input');
  picker.type = 'file';
  picker.multiple = true;
  picker.hidden = true;
  const show = (text) => {
    name.textContent = text;
    name.title = text;
    clear.hidden = false;
  };
  choose.addEventListener('click', () => picker.click());
  picker.addEventListener('change', async () => {
    const chosen = [...picker.files];
    picker.value = '';
    if (chosen.length === 0) {
      return;
    }
    document.body.dataset.state = 'loading';
    try {
      const value = await readMapFiles(row, chosen);
      if (value) {
        show(value.name);
        set(value);
      }
    } finally {
      if (!drawing) {
        document.body.dataset.state = 'idle';
      }
    }
  });
  clear.addEventListener('click', () => {
    name.textContent = 'none';
    clear.hidden = true;
    set(null);
  });
  chosenFiles.set(row.name, show);
  wrap.give = (value) => {
    // A settings file names the files by their paths, which the page
    // cannot open: they are to be chosen again.
    name.textContent = value ? `choose ${command.namesInPath(value, row.kind).join(' and ')}` : 'none';
    clear.hidden = true;
    return null;
  };
  wrap.append(choose, name, clear, picker);
  return wrap;
}

// The maps of the files chosen for row, read as the command line reads
// them: {name, files} in the command line's order, or null (with the
// message shown) where they do not read.
async function readMapFiles(row, chosen) {
  const label = labels.get(row.name) ?? command.labelOf(row);
  if (chosen.length > 2) {
    showErrors([`${chosen.length} files were chosen for “${label}”: choose one map file, or the ` +
      'two files of a pair (as Mapmaker\'s input and output file).']);
    return null;
  }
  const files = command.orderLoad(await Promise.all(chosen.map(async (file) => ({
    name: file.name,
    bytes: new Uint8Array(await file.arrayBuffer()),
  }))));
  const taken = new Set();
  const runFiles = {};
  const names = files.map((file) => {
    const fileName = command.fileNameFor(file.name, taken);
    taken.add(fileName);
    runFiles[fileName] = file.bytes;
    return fileName;
  });
  const listing = await run(['maps', ...names], runFiles, [], `Reading ${names.join(' and ')}…`);
  if (listing.exitCode !== 0) {
    const messages = messagesOf(listing);
    showErrors(messages.errors.map((text) => `“${label}”: ${text}`));
    showWarnings(messages.warnings);
    return null;
  }
  return { name: names.join(' and '), files };
}

// The names of the markers to label: typed as a,b,c, or a file of one name
// a line (which goes over the typed names).
function markersControl(row, id, set) {
  const wrap = document.createElement('span');
  wrap.className = 'file-control';
  const text = document.createElement('input');
  text.type = 'text';
  text.id = id;
  text.placeholder = 'a,b,c';
  text.spellcheck = false;
  const choose = document.createElement('button');
  choose.type = 'button';
  choose.textContent = 'File…';
  choose.title = 'A file of names, one a line';
  const picker = document.createElement('input');
  picker.type = 'file';
  picker.hidden = true;
  let file = null;
  const give = () => set(file ?? (text.value.trim() ? text.value : null));
  text.addEventListener('input', () => {
    file = null;
    give();
  });
  choose.addEventListener('click', () => picker.click());
  picker.addEventListener('change', async () => {
    const chosen = picker.files[0];
    picker.value = '';
    if (chosen) {
      file = { name: chosen.name, bytes: new Uint8Array(await chosen.arrayBuffer()) };
      text.value = '';
      text.placeholder = `names of ${chosen.name}`;
      give();
    }
  });
  wrap.give = (value) => {
    file = null;
    text.placeholder = 'a,b,c';
    text.value = Array.isArray(value) ? value.join(',') : '';
    return text.value || null;
  };
  wrap.append(text, choose, picker);
  return wrap;
}

// A page length of --set, in 1/100 mm.
function drawSettingControl(row) {
  const field = document.createElement('div');
  field.className = 'field';
  field.title = [row.rule ? `Takes ${row.rule}.` : '', `Command line: --set ${row.name}=${row.unit ? 'N' : ''}`]
    .filter(Boolean).join('\n');
  const label = document.createElement('label');
  label.textContent = row.label || row.name;
  const input = document.createElement('input');
  input.type = 'number';
  input.step = '1';
  input.id = `setting-${row.name}`;
  if (Number.isFinite(row.least) && row.least > -2147483648) {
    input.min = String(row.least);
  }
  if (Number.isFinite(row.greatest) && row.greatest < 2147483647) {
    input.max = String(row.greatest);
  }
  label.htmlFor = input.id;
  input.placeholder = String(row.default);
  input.addEventListener('input', () => {
    const text = input.value.trim();
    state.draw[row.name] = text === '' ? null : Number(text);
    requestDraw();
  });
  setters.set(row.settingsKey, (value) => {
    input.value = value === null || value === undefined || value === row.default ? '' : String(value);
    state.draw[row.name] = input.value === '' ? null : Number(input.value);
  });
  field.append(label, input);
  return field;
}

// ---- colour ranges

function addRange(from = '', to = '', colour = '#FF0000') {
  const range = { from, to, colour };
  state.ranges.push(range);
  const row = document.createElement('div');
  row.className = 'range-row';
  const number = state.ranges.length;
  const box = (value, what) => {
    const input = document.createElement('input');
    input.type = 'text';
    input.value = value;
    input.placeholder = what;
    input.spellcheck = false;
    input.setAttribute('aria-label', `Range ${number}: the ${what} marker (name or index)`);
    return input;
  };
  const first = box(from, 'first');
  const last = box(to, 'last');
  const pick = document.createElement('input');
  pick.type = 'color';
  pick.value = colour.toLowerCase();
  pick.setAttribute('aria-label', `Range ${number}: colour`);
  const remove = document.createElement('button');
  remove.type = 'button';
  remove.textContent = '×';
  remove.setAttribute('aria-label', `Remove range ${number}`);
  first.addEventListener('input', () => {
    range.from = first.value.trim();
    requestDraw();
  });
  last.addEventListener('input', () => {
    range.to = last.value.trim();
    requestDraw();
  });
  pick.addEventListener('input', () => {
    range.colour = pick.value.toUpperCase();
    requestDraw();
  });
  remove.addEventListener('click', () => {
    state.ranges.splice(state.ranges.indexOf(range), 1);
    row.remove();
    requestDraw();
  });
  row.append(first, last, pick, remove);
  $('ranges').append(row);
  return first;
}

$('add-range').addEventListener('click', () => addRange().focus());

// ---- loading maps

async function loadFiles(fileList) {
  const started = performance.now();
  const chosen = [...fileList];
  if (chosen.length === 0) {
    return;
  }
  document.body.dataset.state = 'loading';
  try {
    await loadChosen(chosen, started);
  } finally {
    if (!drawing) {
      document.body.dataset.state = 'idle';
    }
  }
}

async function loadChosen(chosen, started) {
  if (!table) {
    showErrors(['The drawing core has not started yet; try again in a moment.']);
    return;
  }
  if (chosen.length > 2) {
    showErrors([`${chosen.length} files were given: give one map file, or the two files of a ` +
      'pair (as Mapmaker\'s input and output file).']);
    return;
  }
  const files = command.orderLoad(await Promise.all(chosen.map(async (file) => ({
    name: file.name,
    bytes: new Uint8Array(await file.arrayBuffer()),
  }))));
  const taken = new Set();
  const runFiles = {};
  const names = files.map((file) => {
    const name = command.fileNameFor(file.name, taken);
    taken.add(name);
    runFiles[name] = file.bytes;
    return name;
  });
  const read = performance.now();
  // The figure of every map comes first, with the options as they stand, so
  // that it shows without waiting for the list. A load that draws is good;
  // one that does not is good when its maps can be listed (the options are
  // then at fault, and the message says which), and else changes nothing.
  const fresh = { ...state, load: { files }, maps: [], order: [], ticked: new Set(),
    flipped: new Set(), titles: {} };
  const output = `${command.FIGURE_NAME}.svg`;
  const generation = ++drawGeneration;
  const figure = command.drawCommand(fresh, output);
  const drawn = await run(figure.args, figure.files, [output], `Reading ${names.join(' and ')}…`);
  let listing = null;
  if (drawn.exitCode !== 0) {
    listing = await run(['maps', ...names], runFiles, [], `Reading ${names.join(' and ')}…`);
    if (listing.exitCode !== 0) {
      const messages = messagesOf(listing);
      showErrors(messages.errors);
      showWarnings(messages.warnings);
      return;
    }
  }
  Object.assign(state, fresh);
  stem = files[0].name.replace(/\.[^.]*$/, '') || 'figure';
  $('load-settings').disabled = false;
  $('command-text').textContent = command.shellText(figure.args);
  timing = drawn.exitCode === 0 ? { started, read: read - started, painted: null } : null;
  if (generation === drawGeneration) {
    showFigure(drawn, output);
  }
  listing ??= await run(['maps', ...names], runFiles, [], 'Listing the maps…');
  if (state.load.files !== files) {
    return; // another load came meanwhile
  }
  state.maps = command.readMapsListing(listing.stdout);
  state.order = state.maps.map((_, index) => index);
  state.ticked = new Set(state.order);
  $('loaded').textContent = `Loaded ${names.join(' and ')}: ${state.maps.length} ` +
    `${state.maps.length === 1 ? 'map' : 'maps'}.`;
  showMaps();
  const info = await run(['info', ...names], runFiles, [], 'Reading the information…');
  if (state.load.files === files) {
    $('info-text').textContent = info.exitCode === 0 ? info.stdout.replace(/\r\n/g, '\n') : '';
    const groups = command.readGroupNames(info.stdout, state.maps.length);
    if (groups) {
      state.maps.forEach((map, index) => {
        map.name = groups[index];
      });
      showMaps();
    }
  }
}

$('open-button').addEventListener('click', () => $('open-input').click());
$('open-input').addEventListener('change', () => {
  const files = [...$('open-input').files];
  $('open-input').value = '';
  loadFiles(files);
});

let dragDepth = 0;
window.addEventListener('dragenter', (event) => {
  if (event.dataTransfer?.types?.includes('Files')) {
    dragDepth++;
    $('drop-cover').hidden = false;
  }
});
window.addEventListener('dragleave', () => {
  dragDepth = Math.max(0, dragDepth - 1);
  if (dragDepth === 0) {
    $('drop-cover').hidden = true;
  }
});
window.addEventListener('dragover', (event) => event.preventDefault());
window.addEventListener('drop', (event) => {
  event.preventDefault();
  dragDepth = 0;
  $('drop-cover').hidden = true;
  if (event.dataTransfer?.files?.length) {
    loadFiles(event.dataTransfer.files);
  }
});

// ---- the maps list

function showMaps() {
  const body = $('map-table').tBodies[0];
  body.replaceChildren();
  state.order.forEach((index, place) => {
    const map = state.maps[index];
    const row = document.createElement('tr');
    row.classList.toggle('off', !state.ticked.has(index));
    const cell = (content, className) => {
      const td = document.createElement('td');
      if (className) {
        td.className = className;
      }
      td.append(content);
      row.append(td);
      return td;
    };
    const tick = document.createElement('input');
    tick.type = 'checkbox';
    tick.checked = state.ticked.has(index);
    tick.setAttribute('aria-label', `Draw map ${map.number}`);
    tick.addEventListener('change', () => {
      if (tick.checked) {
        state.ticked.add(index);
      } else {
        state.ticked.delete(index);
      }
      row.classList.toggle('off', !tick.checked);
      requestDraw({ now: true });
    });
    cell(tick);
    cell(map.name ?? String(map.number), map.name ? 'name' : 'number');
    cell(String(map.markers), 'number');
    cell(String(map.placed), 'number');
    cell(map.length, 'number');
    const flip = document.createElement('input');
    flip.type = 'checkbox';
    flip.checked = state.flipped.has(index);
    flip.setAttribute('aria-label', `Flip map ${map.number}`);
    flip.addEventListener('change', () => {
      if (flip.checked) {
        state.flipped.add(index);
      } else {
        state.flipped.delete(index);
      }
      requestDraw({ now: true });
    });
    cell(flip);
    const order = document.createElement('span');
    const move = (step, text, what) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = text;
      button.setAttribute('aria-label', `Move map ${map.number} ${what}`);
      button.disabled = place + step < 0 || place + step >= state.order.length;
      button.addEventListener('click', () => {
        const [moved] = state.order.splice(place, 1);
        state.order.splice(place + step, 0, moved);
        showMaps();
        $('map-table').tBodies[0].rows[place + step]
          .querySelector(`button[aria-label="Move map ${map.number} ${what}"]`)?.focus();
        requestDraw({ now: true });
      });
      return button;
    };
    order.append(move(-1, '↑', 'up'), move(1, '↓', 'down'));
    cell(order, 'order');
    const title = document.createElement('input');
    title.type = 'text';
    title.value = state.titles[index] ?? '';
    title.placeholder = 'own title';
    title.setAttribute('aria-label', `Title of map ${map.number}`);
    title.addEventListener('input', () => {
      state.titles[index] = title.value;
      requestDraw();
    });
    cell(title);
    body.append(row);
  });
}

function tickAll(ticked) {
  state.ticked = new Set(ticked ? state.order : []);
  showMaps();
  requestDraw({ now: true });
}

$('tick-all').addEventListener('click', () => tickAll(true));
$('tick-none').addEventListener('click', () => tickAll(false));

// ---- drawing

let drawTimer = null;
let drawGeneration = 0; // counts the draws asked for; only the last one's figure shows
let drawing = false;
let drawAgain = false;
let timing = null;

// Draws the figure anew, at once or (for typing) when the typing pauses.
function requestDraw({ now = false } = {}) {
  clearTimeout(drawTimer);
  if (!state.load) {
    return;
  }
  document.body.dataset.state = 'drawing';
  if (now) {
    drawNow();
  } else {
    drawTimer = setTimeout(drawNow, 250);
  }
}

async function drawNow() {
  clearTimeout(drawTimer);
  if (drawing) {
    drawAgain = true;
    return;
  }
  drawing = true;
  try {
    do {
      drawAgain = false;
      await drawOnce();
    } while (drawAgain);
  } finally {
    drawing = false;
    document.body.dataset.state = 'idle';
  }
}

function setDownloads(enabled) {
  for (const id of ['download-svg', 'download-emf', 'download-png', 'save-settings']) {
    $(id).disabled = !enabled;
  }
}

async function drawOnce() {
  const output = `${command.FIGURE_NAME}.svg`;
  const { args, files } = command.drawCommand(state, output);
  $('command-text').textContent = command.shellText(args);
  const generation = ++drawGeneration;
  if (state.maps.length > 0 && state.ticked.size === 0) {
    // The window's words, where "Draw" refuses the same.
    showErrors(['No map is ticked. Tick the maps to draw.']);
    showWarnings([]);
    viewer.clear();
    $('figure-empty').hidden = true;
    lastSvg = null;
    setDownloads(false);
    return;
  }
  const result = await run(args, files, [output], 'Drawing the figure…');
  // A figure of a later state (a load meanwhile) stands over this one.
  if (generation === drawGeneration) {
    showFigure(result, output);
  }
}

// Shows what a draw gave: the figure and its warnings, or why there is none,
// with the last figure left greyed until one can be drawn again.
function showFigure(result, output) {
  const messages = messagesOf(result);
  showErrors(messages.errors);
  showWarnings(messages.warnings);
  const svg = result.outputs?.[output];
  if (result.exitCode !== 0 || !svg) {
    $('figure-frame').classList.add('stale');
    lastSvg = null;
    setDownloads(false);
    return;
  }
  const shown = performance.now();
  viewer.show(new TextDecoder().decode(svg));
  $('figure-frame').classList.remove('stale');
  $('figure-empty').hidden = true;
  lastSvg = svg;
  setDownloads(true);
  if (timing && timing.painted === null) {
    const measured = timing;
    measured.show = performance.now() - shown;
    measured.draw = shown - measured.started - measured.read;
    requestAnimationFrame(() => setTimeout(() => {
      measured.painted = performance.now();
      // The phases of a load, in milliseconds, for the measure of the page.
      window.karvelloTimings = {
        loadToPaint: measured.painted - measured.started,
        read: measured.read,
        draw: measured.draw,
        show: measured.show,
      };
      document.dispatchEvent(new CustomEvent('karvello-painted', { detail: window.karvelloTimings }));
    }, 0));
  }
  document.body.dataset.drawn = String(Number(document.body.dataset.drawn ?? 0) + 1);
}

// ---- zoom

$('zoom-in').addEventListener('click', () => viewer.zoomBy(zoomStep));
$('zoom-out').addEventListener('click', () => viewer.zoomBy(1 / zoomStep));
$('zoom-fit').addEventListener('click', () => viewer.fit());
$('zoom-actual').addEventListener('click', () => viewer.zoomTo(1));

// ---- downloads

function download(bytes, name, type) {
  const url = URL.createObjectURL(bytes instanceof Blob ? bytes : new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

$('download-svg').addEventListener('click', () => {
  if (lastSvg) {
    download(lastSvg, `${stem}.svg`, 'image/svg+xml');
  }
});

$('download-emf').addEventListener('click', async () => {
  const output = `${command.FIGURE_NAME}.emf`;
  const { args, files } = command.drawCommand(state, output);
  const result = await run(args, files, [output], 'Writing the metafile…');
  const bytes = result.outputs?.[output];
  if (result.exitCode !== 0 || !bytes) {
    showErrors(messagesOf(result).errors);
    return;
  }
  download(bytes, `${stem}.emf`, 'image/emf');
});

$('download-png').addEventListener('click', async () => {
  if (!lastSvg) {
    return;
  }
  const dpiRow = table.options.find((row) => row.settingsKey === PNG_RESOLUTION);
  const dpi = Number(state.values[dpiRow?.name] ?? dpiRow?.default ?? 300);
  try {
    download(await svgToPng(new TextDecoder().decode(lastSvg), dpi), `${stem}.png`, 'image/png');
  } catch (error) {
    showErrors([error.message]);
  }
});

// ---- the settings file

$('save-settings').addEventListener('click', async () => {
  const output = `${command.FIGURE_NAME}.svg`;
  const { args, files } = command.drawCommand(state, output,
    ['--save-settings', command.SETTINGS_OUT]);
  const result = await run(args, files, [command.SETTINGS_OUT], 'Writing the settings…');
  const bytes = result.outputs?.[command.SETTINGS_OUT];
  if (result.exitCode !== 0 || !bytes) {
    showErrors(messagesOf(result).errors);
    return;
  }
  download(bytes, `${stem}-settings.json`, 'application/json');
});

$('load-settings').disabled = true;
$('load-settings').title += ' (open maps first: the ranges name their markers)';
$('load-settings').addEventListener('click', () => $('settings-input').click());
$('settings-input').addEventListener('change', async () => {
  const file = $('settings-input').files[0];
  $('settings-input').value = '';
  if (file) {
    await loadSettings(file.name, new Uint8Array(await file.arrayBuffer()));
  }
});

// Reads a settings file: the core checks it against the maps loaded (its
// messages name the file, its line and the field), and only a file it takes
// changes the controls. The tables a settings file names by their paths
// (QTL, LOD, bar sections) the page cannot open: each is kept where the
// file chosen has that name, else it is to be chosen again.
async function loadSettings(fileName, bytes) {
  if (!state.load) {
    return;
  }
  document.body.dataset.state = 'loading';
  try {
    await readSettings(fileName, bytes);
  } finally {
    if (!drawing) {
      document.body.dataset.state = 'idle';
    }
  }
}

async function readSettings(fileName, bytes) {
  const { args, files } = command.drawCommand({ ...state, rows: [], through: {}, draw: {}, ranges: [],
    titles: {}, flipped: new Set() }, 'check.svg');
  const name = command.fileNameFor(fileName, new Set([...Object.keys(files), 'check.svg']));
  const text = new TextDecoder().decode(bytes);
  let parsed = null;
  try {
    parsed = JSON.parse(text);
  } catch {
    // The core's message names the line.
  }
  const fileRows = table.options.filter((row) => ['file', 'mapFiles'].includes(row.control) && row.settingsKey);
  files[name] = parsed ? command.withoutPaths(text, fileRows.map((row) => row.settingsKey)) : bytes;
  const result = await run([...args, '--settings', name], files, [], 'Reading the settings…');
  const messages = messagesOf(result);
  if (!parsed || (result.exitCode !== 0 && messages.errors.some((error) => error.includes(name)))) {
    showErrors(messages.errors.length > 0 ? messages.errors : [`Cannot read the settings file "${name}".`]);
    return;
  }
  const kept = {};
  const notes = [];
  for (const row of fileRows) {
    const path = command.valueAt(parsed, row.settingsKey);
    if (typeof path === 'string' && path !== '') {
      const chosen = state.values[row.name];
      const chosenNames = chosen ? (chosen.files ?? [chosen]).map((file) => file.name) : [];
      const named = command.namesInPath(path, row.kind, chosenNames);
      if (chosen && named.length === chosenNames.length && named.every((name, i) => name === chosenNames[i])) {
        kept[row.name] = chosen;
      } else if (named.length === 2) {
        notes.push(`The settings name the files "${named[0]}" and "${named[1]}" for ` +
          `“${labels.get(row.name)}”: choose them there.`);
      } else {
        notes.push(`The settings name the file "${path}" for “${labels.get(row.name)}”: choose it there.`);
      }
    }
  }
  applySettings(parsed);
  for (const [option, file] of Object.entries(kept)) {
    state.values[option] = file;
    chosenFiles.get(option)?.(file.name);
  }
  await drawNow();
  showWarnings([...notes, ...[...$('warnings').querySelectorAll('p')].map((p) => p.textContent)]);
}

// Gives each control the value of the settings file; a field the file
// leaves out is the default, as --settings starts from the defaults.
function applySettings(settings) {
  const valueAt = (key) => command.valueAt(settings, key);
  for (const [key, give] of setters) {
    give(valueAt(key));
  }
  const titles = valueAt('annotations.titleTexts') ?? {};
  state.titles = {};
  for (const [number, text] of Object.entries(titles)) {
    const index = state.maps.findIndex((map) => map.number === Number(number));
    if (index >= 0) {
      state.titles[index] = text;
    }
  }
  const order = String(valueAt('figure.MapOrder') ?? '').split(',').filter(Boolean)
    .map((number) => state.maps.findIndex((map) => map.number === Number(number)))
    .filter((index) => index >= 0);
  state.order = [...order, ...state.maps.map((_, index) => index).filter((index) => !order.includes(index))];
  showMaps();
}
