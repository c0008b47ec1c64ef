// Measures the page in headless Chromium: from dropping the oat map (16,668
// markers) on the page, with the figure's options set to
// --width 175mm --height 230mm --labels none --density, to its figure first
// painted at fit zoom; and the bytes the page loads (its scripts and the
// WebAssembly core). Prints one line a measure.
//
//   node measure.mjs [RUNS]      (KARVELLO_SITE, KARVELLO_MAPS_DIR as for the tests)

import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { launchBrowser, repositoryRoot, serveSite } from './browser.mjs';

const root = repositoryRoot();
const site = process.env.KARVELLO_SITE ?? path.join(root, 'build-web', 'site');
const mapsDir = process.env.KARVELLO_MAPS_DIR ?? path.join(root, '..', 'shared', 'maps');
const oat = fs.readFileSync(path.join(mapsDir, 'oat_consensus', 'oat.csv'));
const runs = Number(process.argv[2] ?? 5);

const server = await serveSite(site);
const browser = await launchBrowser();
try {
  const times = [];
  for (let i = 0; i < runs; i++) {
    // A fresh page each time: the first drop after the page opened.
    const page = await browser.context.newPage();
    await page.goto(server.url);
    await page.waitForSelector('body[data-ready="true"]', { timeout: 60000 });
    await page.click('summary:text("Text and lines")');
    await page.fill('#option-width', '175mm');
    await page.fill('#option-height', '230mm');
    await page.selectOption('#option-labels', 'none');
    await page.check('#option-density');
    const painted = page.evaluate(() => new Promise((resolve) => {
      document.addEventListener('karvello-painted', (event) => resolve(event.detail), { once: true });
    }));
    await page.evaluate((base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], 'oat.csv', { type: 'text/csv' }));
      window.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, oat.toString('base64'));
    const timing = await painted;
    const command = await page.textContent('#command-text');
    const expected = 'karvello draw oat.csv -o figure.svg --width 175mm --height 230mm --labels none --density';
    if (command !== expected) {
      throw new Error(`the page drew ${command}, not ${expected}`);
    }
    const fitted = await page.textContent('#zoom-level');
    times.push(timing.loadToPaint);
    console.log(`run ${i + 1}: oat map dropped to figure painted at fit zoom (${fitted}): ` +
      `${timing.loadToPaint.toFixed(0)} ms (file read ${timing.read.toFixed(0)}, drawn by the core ` +
      `${timing.draw.toFixed(0)}, put in the page ${timing.show.toFixed(0)} ms, then painted)`);
    await page.close();
  }
  const sorted = [...times].sort((a, b) => a - b);
  console.log(`oat map, drop to paint: median ${sorted[Math.floor(sorted.length / 2)].toFixed(0)} ms, ` +
    `first ${times[0].toFixed(0)} ms, target < 1000 ms`);

  // What the page loads: its own scripts and the core.
  const loaded = fs.readdirSync(site).filter((name) => /\.(m?js|wasm|html|css)$/.test(name));
  let total = 0;
  let compressed = 0;
  for (const name of loaded.sort()) {
    const bytes = fs.readFileSync(path.join(site, name));
    total += bytes.length;
    compressed += zlib.gzipSync(bytes, { level: 9 }).length;
    console.log(`  ${name}: ${bytes.length} bytes`);
  }
  console.log(`page script + wasm: ${total} bytes (${(total / 1048576).toFixed(2)} MiB), ` +
    `${compressed} bytes gzipped; target < 2 MB`);
} catch (error) {
  console.error(error);
  process.exitCode = 1;
} finally {
  await browser.close();
  await server.close();
}
