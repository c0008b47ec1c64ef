// The PNG download: the browser paints the SVG drawing into a canvas at the
// resolution asked for. The text is set by the browser in the faces the SVG
// names, so it may differ from the command line's PNG by a pixel here and
// there (see the README).

import { svgPageSize } from './viewer.js';

// Chromium's and Firefox's canvases stop at about 16,384 pixels a side and
// 268 million pixels in all; a larger one paints nothing.
const GREATEST_SIDE = 16384;
const GREATEST_AREA = 268435456;

// The pixel size of the PNG of an SVG page at dpi.
export function pngSize(svgText, dpi) {
  const root = new DOMParser().parseFromString(svgText, 'image/svg+xml').documentElement;
  const page = svgPageSize(root); // CSS pixels, 96 an inch
  return {
    width: Math.max(1, Math.round((page.width * dpi) / 96)),
    height: Math.max(1, Math.round((page.height * dpi) / 96)),
  };
}

// A Blob of the PNG; throws an Error saying why where there is none.
export async function svgToPng(svgText, dpi) {
  const { width, height } = pngSize(svgText, dpi);
  if (width > GREATEST_SIDE || height > GREATEST_SIDE || width * height > GREATEST_AREA) {
    const most = Math.floor(dpi * Math.min(GREATEST_SIDE / width, GREATEST_SIDE / height,
      Math.sqrt(GREATEST_AREA / (width * height))));
    throw new Error(`At ${dpi} dpi the PNG would be ${width} x ${height} pixels, more than the ` +
      `browser paints; choose ${most} dpi or less.`);
  }
  const url = URL.createObjectURL(new Blob([svgText], { type: 'image/svg+xml' }));
  try {
    const image = new Image();
    image.decoding = 'async';
    image.src = url;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, width, height);
    context.drawImage(image, 0, 0, width, height);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
    if (!blob) {
      throw new Error(`The browser could not make a PNG of ${width} x ${height} pixels.`);
    }
    return withResolution(new Uint8Array(await blob.arrayBuffer()), dpi);
  } finally {
    URL.revokeObjectURL(url);
  }
}

// The PNG with a pHYs chunk after its header, saying its pixels an inch, so
// that it prints and imports at the figure's size (a canvas writes none).
export function withResolution(png, dpi) {
  const perMetre = Math.round(dpi / 0.0254);
  const chunk = new Uint8Array(4 + 4 + 9 + 4);
  const view = new DataView(chunk.buffer);
  view.setUint32(0, 9);
  chunk.set([0x70, 0x48, 0x59, 0x73], 4); // "pHYs"
  view.setUint32(8, perMetre);
  view.setUint32(12, perMetre);
  chunk[16] = 1; // the unit is the metre
  view.setUint32(17, crc32(chunk.subarray(4, 17)));
  const headerEnd = 8 + 4 + 4 + 13 + 4; // the signature and the IHDR chunk
  const out = new Uint8Array(png.length + chunk.length);
  out.set(png.subarray(0, headerEnd), 0);
  out.set(chunk, headerEnd);
  out.set(png.subarray(headerEnd), headerEnd + chunk.length);
  return new Blob([out], { type: 'image/png' });
}

let crcTable = null;

function crc32(bytes) {
  if (!crcTable) {
    crcTable = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) {
        c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      }
      crcTable[n] = c >>> 0;
    }
  }
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc = crcTable[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  }
  return (crc ^ 0xffffffff) >>> 0;
}
