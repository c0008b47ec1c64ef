// Karvello's page in headless Chromium, as a person uses it: open the
// example pair and the carrot map table, choose maps and options, compare
// the hyper map with a second file, download the figure and the settings,
// and find the same bytes as the command line writes for the same
// arguments; a broken table, a broken second file and a bad value are
// refused with the command line's facts, and leave what was loaded.
//
// Environment: KARVELLO_SITE the built site (build-web/site), KARVELLO the
// native command line to compare with (build-core/karvello, else
// build/karvello), KARVELLO_MAPS_DIR the genuine map tables (../shared/maps),
// KARVELLO_URL a page already served (else the site is served here),
// CHROMIUM the browser (/usr/bin/chromium).

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser, serveSite, repositoryRoot } from './browser.mjs';

const root = repositoryRoot();
const site = process.env.KARVELLO_SITE ?? path.join(root, 'build-web', 'site');
const karvello = process.env.KARVELLO ??
  ['build-core/karvello', 'build/karvello'].map((name) => path.join(root, name)).find(fs.existsSync);
const mapsDir = process.env.KARVELLO_MAPS_DIR ?? path.join(root, '..', 'shared', 'maps');
const examples = path.join(root, 'examples');
const carrot = path.join(mapsDir, 'carrot_comparative', 'Carrot.csv');
const hyper = path.join(mapsDir, 'rqtl_hyper', 'hyper_map.csv');
// R/qtl's est.map re-estimate of the hyper map, as the native tests compare it.
const hyperEstimated = path.join(root, 'tests', 'data', 'mapfiles', 'rqtl_hyper_estmap.csv');

let browser;
let server;
let page;
const work = fs.mkdtempSync(path.join(fs.realpathSync(process.env.TMPDIR ?? '/tmp'), 'karvello-e2e-'));

// The native command line run in a folder of its own holding the files.
function native(args, files) {
  const folder = fs.mkdtempSync(path.join(work, 'native-'));
  for (const file of files) {
    fs.copyFileSync(file.path, path.join(folder, file.name));
  }
  const run = spawnSync(karvello, args, { cwd: folder, encoding: 'utf8' });
  return {
    status: run.status,
    stdout: run.stdout,
    // The page names the files of a run by their names alone.
    stderr: run.stderr.replaceAll(`${folder}/`, ''),
    read: (name) => fs.readFileSync(path.join(folder, name)),
  };
}

async function settled() {
  await page.waitForFunction(() => document.body.dataset.state === 'idle');
}

// The bytes of the download a click on the button gives, and its name.
async function downloaded(selector) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  const file = path.join(work, `${Date.now()}-${download.suggestedFilename()}`);
  await download.saveAs(file);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(file) };
}

async function messages(id) {
  return page.$eval(`#${id}`, (box) => (box.hidden ? [] : [...box.querySelectorAll('p')].map((p) => p.textContent)));
}

async function mapRows() {
  return page.$$eval('#map-table tbody tr', (rows) => rows.map((row) => row.cells[1].textContent));
}

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'index.html')) || process.env.KARVELLO_URL,
    `no site at ${site}: run scripts/build-web first`);
  assert.ok(karvello, 'no native karvello to compare with: build build-core or build first');
  server = process.env.KARVELLO_URL ? null : await serveSite(site);
  browser = await launchBrowser();
  page = await browser.context.newPage();
  page.on('pageerror', (error) => assert.fail(`the page threw: ${error.stack}`));
  await page.goto(process.env.KARVELLO_URL ?? server.url);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 60000 });
});

after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

test('the example pair opens by its content, given in either order', async () => {
  await page.setInputFiles('#open-input', [path.join(examples, 'mouse_tutorial.out'), path.join(examples, 'mouse.raw')]);
  await page.waitForFunction(() => document.body.dataset.drawn !== undefined);
  await settled();
  const listing = native(['maps', 'mouse.raw', 'mouse_tutorial.out'], [
    { path: path.join(examples, 'mouse.raw'), name: 'mouse.raw' },
    { path: path.join(examples, 'mouse_tutorial.out'), name: 'mouse_tutorial.out' }]);
  assert.deepEqual(await mapRows(), listing.stdout.trim().split('\n').map((line) => line.split('\t')[0]));
  assert.equal(await page.textContent('#command-text'), 'karvello draw mouse.raw mouse_tutorial.out -o figure.svg');
  assert.equal(await page.$$eval('#figure-frame svg', (svgs) => svgs.length), 1);
  assert.deepEqual(await messages('errors'), []);
  await page.waitForFunction(() => document.getElementById('info-text').textContent !== '');
  const info = native(['info', 'mouse.raw', 'mouse_tutorial.out'], [
    { path: path.join(examples, 'mouse.raw'), name: 'mouse.raw' },
    { path: path.join(examples, 'mouse_tutorial.out'), name: 'mouse_tutorial.out' }]);
  assert.equal(await page.textContent('#info-text'), info.stdout.replace(/\r\n/g, '\n'));
});

// The carrot map's three groups, the last left out, with a width, titles
// and links; set through the page's controls.
const carrotArgs = ['draw', 'Carrot.csv', '-o', 'figure.svg', '--maps', '#1,#2', '--titles', '--links',
  '--width', '175mm'];
const carrotFiles = [{ path: carrot, name: 'Carrot.csv' }];

test('the carrot table drawn with maps, a width, titles and links downloads the command line\'s bytes', async () => {
  await page.setInputFiles('#open-input', carrot);
  await page.waitForFunction(() => document.getElementById('map-table').tBodies[0].rows.length === 3);
  await settled();
  // A map file's maps are listed by their group names.
  await page.waitForFunction(() => document.getElementById('map-table').tBodies[0].rows[0].cells[1].textContent === '2170LG3');
  await page.uncheck('[aria-label="Draw map 3"]');
  await page.fill('#option-width', '175mm');
  await page.check('#option-titles');
  await page.check('#option-links');
  await settled();
  assert.equal(await page.textContent('#command-text'),
    "karvello draw Carrot.csv -o figure.svg --maps '#1,#2' --titles --links --width 175mm");
  assert.deepEqual(await messages('errors'), []);

  const svg = await downloaded('#download-svg');
  assert.equal(svg.name, 'Carrot.svg');
  const wanted = native(carrotArgs, carrotFiles);
  assert.equal(wanted.status, 0, wanted.stderr);
  assert.ok(svg.bytes.equals(wanted.read('figure.svg')), 'the page\'s SVG differs from the command line\'s');
  // The figure shown is that same drawing.
  assert.equal(await page.$$eval('#figure-frame svg text', (texts) => texts.length),
    (wanted.read('figure.svg').toString().match(/<text[\s>]/g) ?? []).length);

  const emf = await downloaded('#download-emf');
  const wantedEmf = native([...carrotArgs.slice(0, 3), 'figure.emf', ...carrotArgs.slice(4)], carrotFiles);
  assert.ok(emf.bytes.equals(wantedEmf.read('figure.emf')), 'the page\'s metafile differs from the command line\'s');

  // The PNG: the page's size at 300 dpi, which it records.
  const png = await downloaded('#download-png');
  assert.ok(png.bytes.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])));
  const svgText = svg.bytes.toString();
  const millimetres = (name) => Number(new RegExp(`${name}="([0-9.]+)mm"`).exec(svgText)[1]);
  assert.equal(png.bytes.readUInt32BE(16), Math.round((millimetres('width') / 25.4) * 300));
  assert.equal(png.bytes.readUInt32BE(20), Math.round((millimetres('height') / 25.4) * 300));
  const pHYs = png.bytes.indexOf('pHYs');
  assert.ok(pHYs > 0, 'the PNG records no resolution');
  assert.equal(png.bytes.readUInt32BE(pHYs + 4), Math.round(300 / 0.0254));
});

test('a value a control cannot take is refused naming the control, and drawn again once right', async () => {
  await page.fill('#option-width', 'wide');
  await settled();
  const wanted = native(['draw', 'Carrot.csv', '-o', 'figure.svg', '--width', 'wide'], carrotFiles);
  assert.equal(wanted.status, 2);
  const label = await page.textContent('label[for="option-width"]');
  assert.deepEqual(await messages('errors'), [
    wanted.stderr.split('\n')[0].replace(/^karvello: /, '').replace('--width', `“${label}”`)]);
  assert.ok(await page.$eval('#figure-frame', (frame) => frame.classList.contains('stale')));
  assert.ok(await page.$eval('#download-svg', (button) => button.disabled));
  await page.fill('#option-width', '175mm');
  await settled();
  assert.deepEqual(await messages('errors'), []);
  assert.ok(!(await page.$eval('#download-svg', (button) => button.disabled)));
});

test('a broken table is refused with the command line\'s facts, and the maps loaded stay', async () => {
  const broken = path.join(work, 'broken.csv');
  fs.writeFileSync(broken, 'group,marker,position\n1,a,0\n1,b,twelve\n');
  const before = await page.textContent('#command-text');
  await page.setInputFiles('#open-input', broken);
  await page.waitForFunction(() => !document.getElementById('errors').hidden);
  const wanted = native(['maps', 'broken.csv'], [{ path: broken, name: 'broken.csv' }]);
  assert.equal(wanted.status, 1);
  const errors = await messages('errors');
  assert.deepEqual(errors, wanted.stderr.trim().split('\n').map((line) => line.replace(/^karvello: /, '')));
  assert.match(errors[0], /broken\.csv/);
  assert.match(errors[0], /line 3/);
  assert.deepEqual(await mapRows(), ['2170LG3', '70349LG3', '10117LG3']);
  assert.equal(await page.textContent('#command-text'), before);
  assert.ok(!(await page.$eval('#download-svg', (button) => button.disabled)));
});

test('the settings download as the command line saves them and read back into the controls', async () => {
  const saved = await downloaded('#save-settings');
  const wanted = native([...carrotArgs, '--save-settings', 'karvello-settings.json'], carrotFiles);
  assert.ok(saved.bytes.equals(wanted.read('karvello-settings.json')), 'the settings differ from the command line\'s');

  const before = await page.textContent('#command-text');
  await page.fill('#option-width', '');
  await page.uncheck('#option-titles');
  await settled();
  assert.notEqual(await page.textContent('#command-text'), before);
  const file = path.join(work, 'carrot-settings.json');
  fs.writeFileSync(file, saved.bytes);
  await page.setInputFiles('#settings-input', file);
  await page.waitForFunction(() => document.getElementById('option-width').value !== '');
  await settled();
  assert.equal(await page.inputValue('#option-width'), '175mm');
  assert.ok(await page.isChecked('#option-titles'));
  assert.equal(await page.textContent('#command-text'), before);

  // A settings file that the core refuses changes no control.
  const bad = path.join(work, 'bad-settings.json');
  fs.writeFileSync(bad, '{\n  "figure": {"Dpi": 0}\n}\n');
  await page.setInputFiles('#settings-input', bad);
  await page.waitForFunction(() => !document.getElementById('errors').hidden);
  const refused = native([...carrotArgs, '--settings', 'bad-settings.json'], [...carrotFiles, { path: bad, name: 'bad-settings.json' }]);
  assert.equal(refused.status, 1);
  assert.deepEqual(await messages('errors'), [refused.stderr.trim().replace(/^karvello: /, '')]);
  assert.equal(await page.textContent('#command-text'), before);
});

test('the page is worked by the keyboard alone', async () => {
  await page.focus('#figure-frame');
  const zoom = await page.textContent('#zoom-level');
  await page.keyboard.press('+');
  assert.notEqual(await page.textContent('#zoom-level'), zoom);
  await page.keyboard.press('0');
  assert.equal(await page.textContent('#zoom-level'), zoom);
  await page.focus('[aria-label="Draw map 3"]');
  await page.keyboard.press('Space');
  await settled();
  assert.match(await page.textContent('#command-text'), /--titles --links --width 175mm$/);
  assert.doesNotMatch(await page.textContent('#command-text'), /--maps/);
});

// The hyper map beside R/qtl's re-estimate of it, the second file chosen in
// the control of --compare-with (its picker stands beside the button).
const comparePicker = '#option-compare-with ~ input[type="file"]';
const compareArgs = ['draw', 'hyper_map.csv', '-o', 'figure.svg', '--titles', '--width', '175mm',
  '--compare-with', 'rqtl_hyper_estmap.csv'];
const compareFiles = [{ path: hyper, name: 'hyper_map.csv' },
  { path: hyperEstimated, name: 'rqtl_hyper_estmap.csv' }];

test('a second map file chosen to compare with draws the command line\'s bytes', async () => {
  await page.setInputFiles('#open-input', hyper);
  await page.waitForFunction(() => document.getElementById('loaded').textContent.startsWith('Loaded hyper_map.csv'));
  await settled();
  await page.uncheck('#option-links');
  await page.click('summary:has-text("Two maps compared")');
  await page.setInputFiles(comparePicker, hyperEstimated);
  await page.waitForFunction(() => document.getElementById('command-text').textContent.includes('--compare-with'));
  await settled();
  assert.equal(await page.textContent('#command-text'), `karvello ${compareArgs.join(' ')}`);
  assert.equal(await page.textContent('#option-compare-with ~ .file-name'), 'rqtl_hyper_estmap.csv');
  assert.deepEqual(await messages('errors'), []);
  const svg = await downloaded('#download-svg');
  const wanted = native(compareArgs, compareFiles);
  assert.equal(wanted.status, 0, wanted.stderr);
  assert.ok(svg.bytes.equals(wanted.read('figure.svg')), 'the page\'s SVG differs from the command line\'s');
  assert.deepEqual(await messages('warnings'),
    wanted.stderr.trim().split('\n').filter(Boolean).map((line) => line.replace(/^karvello: warning: /, 'Warning: ')));

  // The settings keep the second file as the command line does, by its path.
  const saved = await downloaded('#save-settings');
  const wantedSettings = native([...compareArgs, '--save-settings', 'karvello-settings.json'], compareFiles);
  assert.ok(saved.bytes.equals(wantedSettings.read('karvello-settings.json')), 'the settings differ from the command line\'s');
  assert.match(saved.bytes.toString(), /"CompareWith": "rqtl_hyper_estmap.csv"/);
});

test('a broken second file is refused naming its control, and the one chosen before stays', async () => {
  const broken = path.join(work, 'broken-est.csv');
  fs.writeFileSync(broken, 'marker,chr,pos\nD1Mit296,1,3.3\nD1Mit123,1,eighteen\n');
  const before = await page.textContent('#command-text');
  await page.setInputFiles(comparePicker, broken);
  await page.waitForFunction(() => !document.getElementById('errors').hidden);
  await settled();
  const wanted = native(['maps', 'broken-est.csv'], [{ path: broken, name: 'broken-est.csv' }]);
  assert.equal(wanted.status, 1);
  const label = await page.textContent('label[for="option-compare-with"]');
  assert.deepEqual(await messages('errors'),
    wanted.stderr.trim().split('\n').map((line) => `“${label}”: ${line.replace(/^karvello: /, '')}`));
  assert.match((await messages('errors'))[0], /line 3 of "broken-est\.csv"/);
  assert.equal(await page.textContent('#command-text'), before);
  assert.equal(await page.textContent('#option-compare-with ~ .file-name'), 'rqtl_hyper_estmap.csv');
  assert.ok(!(await page.$eval('#download-svg', (button) => button.disabled)));
});

test('settings that compare with a file not chosen ask for it; a pair is ordered by its content', async () => {
  const saved = native([...compareArgs, '--save-settings', 'karvello-settings.json'], compareFiles);
  const file = path.join(work, 'compare-settings.json');
  fs.writeFileSync(file, saved.read('karvello-settings.json'));
  await page.click('[aria-label="No Compare with the maps of"]');
  await settled();
  await page.setInputFiles('#settings-input', file);
  await page.waitForFunction(() => !document.getElementById('warnings').hidden);
  await settled();
  const label = await page.textContent('label[for="option-compare-with"]');
  assert.ok((await messages('warnings')).includes(
    `Warning: The settings name the file "rqtl_hyper_estmap.csv" for “${label}”: choose it there.`));
  assert.equal(await page.textContent('#option-compare-with ~ .file-name'), 'choose rqtl_hyper_estmap.csv');
  assert.doesNotMatch(await page.textContent('#command-text'), /--compare-with/);

  // The example pair, output file first, compared with itself: the input
  // file goes first, each under a name beside the maps loaded.
  await page.setInputFiles('#open-input', [path.join(examples, 'mouse.raw'), path.join(examples, 'mouse_tutorial.out')]);
  await page.waitForFunction(() => document.getElementById('loaded').textContent.startsWith('Loaded mouse.raw'));
  await page.setInputFiles(comparePicker, [path.join(examples, 'mouse_tutorial.out'), path.join(examples, 'mouse.raw')]);
  await page.waitForFunction(() => document.getElementById('command-text').textContent.includes('--compare-with'));
  await settled();
  assert.match(await page.textContent('#command-text'), / --compare-with 2-mouse\.raw,2-mouse_tutorial\.out$/);
  assert.equal(await page.textContent('#option-compare-with ~ .file-name'), 'mouse.raw and mouse_tutorial.out');
  assert.deepEqual(await messages('errors'), []);
});
