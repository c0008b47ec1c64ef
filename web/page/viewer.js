// The figure on the page: an SVG shown inline, zoomed and moved without
// losing sharpness (the image is laid out at each zoom, not scaled as a
// picture), fitted to its frame on request.
//
// Mouse: the wheel zooms about the pointer, a drag moves the figure.
// Keyboard, with the frame focused: + and - zoom, 0 fits, 1 shows 100 %,
// the arrows move.

const CSS_PX_PER_MM = 96 / 25.4;
const LEAST_ZOOM = 0.02;
const GREATEST_ZOOM = 64;
const STEP = 1.25;

// The size of an SVG's page in CSS pixels, from its width and height
// ("175mm", "661.4pt", "300") or else its viewBox.
export function svgPageSize(svg) {
  const units = { mm: CSS_PX_PER_MM, cm: 10 * CSS_PX_PER_MM, in: 96, pt: 96 / 72, pc: 16, px: 1, '': 1 };
  const length = (text) => {
    const match = /^\s*([0-9.eE+-]+)\s*(mm|cm|in|pt|pc|px)?\s*$/.exec(text ?? '');
    return match ? Number(match[1]) * units[match[2] ?? ''] : NaN;
  };
  let width = length(svg.getAttribute('width'));
  let height = length(svg.getAttribute('height'));
  if (!(width > 0 && height > 0)) {
    const box = (svg.getAttribute('viewBox') ?? '').trim().split(/[\s,]+/).map(Number);
    width = box[2];
    height = box[3];
  }
  return { width: width > 0 ? width : 1, height: height > 0 ? height : 1 };
}

export class FigureViewer {
  constructor(frame, onZoom) {
    this.frame = frame;
    this.onZoom = onZoom;
    this.stage = frame.querySelector('.stage');
    this.svg = null;
    this.size = { width: 1, height: 1 };
    this.zoom = 1;
    this.x = 0;
    this.y = 0;
    this.fitted = true;
    // The frame's size, kept as it changes: reading it from the page while
    // a new figure waits to be laid out would lay it out twice.
    const { width, height } = frame.getBoundingClientRect();
    this.room = { width, height };
    this.listen();
    new ResizeObserver(([entry]) => {
      this.room = { width: entry.contentRect.width, height: entry.contentRect.height };
      if (this.fitted) {
        this.fit();
      } else {
        this.place();
      }
    }).observe(frame);
  }

  // Shows the SVG text in place of the figure before. The zoom stays as it
  // was, unless the figure was fitted: then the new one is fitted too.
  show(svgText) {
    const parsed = new DOMParser().parseFromString(svgText, 'image/svg+xml');
    const root = parsed.documentElement;
    if (root.nodeName !== 'svg') {
      throw new Error('The drawing is not an SVG image.');
    }
    const svg = document.adoptNode(root);
    this.size = svgPageSize(svg);
    if (!svg.hasAttribute('viewBox')) {
      svg.setAttribute('viewBox', `0 0 ${svg.getAttribute('width')} ${svg.getAttribute('height')}`);
    }
    svg.removeAttribute('width');
    svg.removeAttribute('height');
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', 'The figure');
    this.svg = svg;
    if (this.fitted) {
      this.fit();
    } else {
      this.place();
    }
    this.stage.replaceChildren(svg);
  }

  clear() {
    this.stage.replaceChildren();
    this.svg = null;
  }

  fit() {
    const room = this.room;
    const pad = 16;
    const zoom = Math.min((room.width - 2 * pad) / this.size.width,
      (room.height - 2 * pad) / this.size.height);
    this.zoom = clamp(zoom > 0 ? zoom : 1, LEAST_ZOOM, GREATEST_ZOOM);
    this.x = (room.width - this.size.width * this.zoom) / 2;
    this.y = (room.height - this.size.height * this.zoom) / 2;
    this.fitted = true;
    this.place();
  }

  // Zooms to zoom, keeping the point (px, py) of the frame where it is.
  zoomTo(zoom, px, py) {
    const room = this.room;
    px ??= room.width / 2;
    py ??= room.height / 2;
    const next = clamp(zoom, LEAST_ZOOM, GREATEST_ZOOM);
    this.x = px - (px - this.x) * (next / this.zoom);
    this.y = py - (py - this.y) * (next / this.zoom);
    this.zoom = next;
    this.fitted = false;
    this.place();
  }

  zoomBy(factor, px, py) {
    this.zoomTo(this.zoom * factor, px, py);
  }

  moveBy(dx, dy) {
    this.x += dx;
    this.y += dy;
    this.fitted = false;
    this.place();
  }

  place() {
    if (this.svg) {
      this.svg.style.width = `${this.size.width * this.zoom}px`;
      this.svg.style.height = `${this.size.height * this.zoom}px`;
    }
    this.stage.style.transform = `translate(${Math.round(this.x)}px, ${Math.round(this.y)}px)`;
    this.onZoom?.(this.zoom, this.fitted);
  }

  listen() {
    const frame = this.frame;
    frame.addEventListener('wheel', (event) => {
      event.preventDefault();
      const room = frame.getBoundingClientRect();
      const factor = Math.exp(-event.deltaY * (event.deltaMode === 1 ? 0.05 : 0.0015));
      this.zoomBy(factor, event.clientX - room.left, event.clientY - room.top);
    }, { passive: false });
    let drag = null;
    frame.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) {
        return;
      }
      drag = { x: event.clientX, y: event.clientY };
      frame.setPointerCapture(event.pointerId);
      frame.classList.add('dragging');
    });
    frame.addEventListener('pointermove', (event) => {
      if (drag) {
        this.moveBy(event.clientX - drag.x, event.clientY - drag.y);
        drag = { x: event.clientX, y: event.clientY };
      }
    });
    const end = () => {
      drag = null;
      frame.classList.remove('dragging');
    };
    frame.addEventListener('pointerup', end);
    frame.addEventListener('pointercancel', end);
    frame.addEventListener('keydown', (event) => {
      if (event.ctrlKey || event.metaKey || event.altKey) {
        return;
      }
      const step = event.shiftKey ? 200 : 50;
      const keys = {
        '+': () => this.zoomBy(STEP),
        '=': () => this.zoomBy(STEP),
        '-': () => this.zoomBy(1 / STEP),
        '0': () => this.fit(),
        '1': () => this.zoomTo(1),
        ArrowLeft: () => this.moveBy(step, 0),
        ArrowRight: () => this.moveBy(-step, 0),
        ArrowUp: () => this.moveBy(0, step),
        ArrowDown: () => this.moveBy(0, -step),
      };
      if (keys[event.key]) {
        event.preventDefault();
        keys[event.key]();
      }
    });
  }
}

function clamp(value, least, greatest) {
  return Math.min(greatest, Math.max(least, value));
}

export const zoomStep = STEP;
