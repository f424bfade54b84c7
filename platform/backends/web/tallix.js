// The page's side of the web backend: runs tallix.wasm, gives each of its native windows a canvas in a
// frame of the page's own (caption, close box), turns the page's mouse and keyboard events into the
// backend's events, and carries the clipboard. The program's blocking wait for input is made of
// asyncify's suspend and resume: the program stops inside wait_event, and the next event resumes it
// from the very handler that received it (which keeps the browser's user activation for the clipboard).
// Everything drawn comes from the program's pictures; this module only scales them up.

import { browserKeeps, characterOf, modifiersOf, virtualKey } from './keys.js';
import { chooseScale } from './scale.js';
import { Twin } from './twin.js';
import { wasiImports } from './wasi.js';

// BackendEvent's types, as web_backend.cpp puts them on the wire.
const MouseMove = 0, MouseDown = 1, MouseUp = 2, KeyDown = 3, KeyUp = 4, Close = 5, FocusIn = 8, FocusOut = 9;
// What a window's frame adds around its picture, in CSS pixels: a border on each side and the caption.
const FrameChrome = { width: 2, height: 22 };
const VK_ESCAPE = 0x1B;

// The page's width in CSS pixels. On a phone innerWidth grows when the browser zooms out to show a window
// wider than the screen, which would then choose a scale that fits only that zoomed-out page; the root
// element's width stays the screen's.
function pageWidth() {
  return document.documentElement.clientWidth || window.innerWidth;
}

function pageHeight() {
  return document.documentElement.clientHeight || window.innerHeight;
}

// Where each program pixel's block of device pixels starts along one side: entry i for pixel i, entry
// `length` for the end.
function blockStarts(length, scale) {
  const starts = new Int32Array(length + 1);
  for (let i = 0; i <= length; ++i) starts[i] = Math.floor((i * scale.num) / scale.den);
  return starts;
}

// The program pixel under device pixel `d` along a side with these block starts.
function pixelAt(starts, d) {
  let low = 0, high = starts.length - 2;
  if (d < 0 || high < 0) return Math.floor(d);   // held outside the canvas: roughly where, as before
  while (low < high) {
    const mid = (low + high + 1) >> 1;
    if (starts[mid] <= d) low = mid;
    else high = mid - 1;
  }
  return d >= starts[starts.length - 1] ? starts.length - 1 + Math.floor(d - starts[starts.length - 1]) : low;
}

// Where the page keeps the state when asked to.
export const KeptStateKey = 'tallix-state';

// localStorage, which a browser may refuse a page: then nothing is kept and nothing read.
export function storageGet(key) {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function storageSet(key, value) {
  try {
    if (value === null) localStorage.removeItem(key);
    else localStorage.setItem(key, value);
  } catch {
    // kept only for this visit
  }
}

// The display panel in words: its text, then each indicator it shows ("7.0000, hexadecimal, f").
export function spokenPanel(state) {
  const words = [state.panel];
  if (state.HypFlag) words.push('hyperbolic');
  if (state.AngleMode === 1) words.push('radians');
  if (state.AngleMode === 2) words.push('grads');
  if (state.NumberBase === 16) words.push('hexadecimal');
  if (state.NumberBase === 2) words.push('binary');
  if (state.ShiftFlag) words.push('f');
  return words.join(', ');
}

function hashWords(words) {
  let h = 0x811C9DC5;
  for (let i = 0; i < words.length; ++i) h = Math.imul(h ^ words[i], 0x01000193);
  return h >>> 0;
}

export class Tallix {
  // `desktop` is the element the windows go in; `status` shows one-line messages; `live` is the
  // aria-live region that mirrors the display panel; `bar` is the page's own bar below the windows, whose
  // height the scale leaves room for. `options` are the page's switches: typing on the keypad, keeping
  // the state, and the size in steps from the default; onScale(info) hears which steps are possible.
  // `program`, when given, is a promise of the compiled tallix.wasm (null when it could not be), which the
  // page may have started before this module loaded; otherwise the module fetches and compiles wasmUrl.
  constructor({ desktop, status, live, bar = null, wasmUrl = 'tallix.wasm', program = null, onEnd = null,
    options = { keyboard: false, keep: false, step: 0 }, onScale = null }) {
    this.desktop = desktop;
    this.status = status;
    this.live = live;
    this.bar = bar;
    this.wasmUrl = wasmUrl;
    this.program = program;
    this.onEnd = onEnd;
    this.options = options;
    this.onScale = onScale;
    this.windows = new Map();
    // Each window's picture origin on the page, measured at most once a run of the program: see position().
    this.origins = new Map();
    this.queue = [];
    this.scale = 0;          // device pixels per program pixel: ratio.num / ratio.den
    this.ratio = null;
    this.state = null;      // the last state line, parsed
    this.ended = false;
    this.result = null;
    this.cursorCss = 'default';
    this.cursors = new Map();
    this.settledWaiters = [];
    this.suspended = null;   // 'event' or 'clipboard' while the program waits in an import
    this.running = false;
    this.drawing = 0;        // the animation frame that draws what was presented, while one is asked for
    this.clipboardText = null;
    window.addEventListener('resize', () => this.rescale());
    this.watchDensity();
    // A click on the page around the windows leaves the keyboard with the calculator, as a click on a
    // desktop's background leaves it with the active window.
    desktop.addEventListener('pointerdown', (event) => {
      if (event.target !== desktop) return;
      const active = this.exports ? this.windows.get(this.activeWindow()?.id) : null;
      if (active) {
        event.preventDefault();
        active.canvas.focus({ preventScroll: true });
      }
    });
  }

  async start() {
    if (!this.module && this.program) this.module = await this.program;
    if (!this.module) {
      const response = fetch(this.wasmUrl);
      this.module = await (WebAssembly.compileStreaming
        ? WebAssembly.compileStreaming(response).catch(async () => WebAssembly.compile(await (await fetch(this.wasmUrl)).arrayBuffer()))
        : WebAssembly.compile(await (await response).arrayBuffer()));
    }
    const wasi = wasiImports(this.module, () => this.exports.memory.buffer);
    this.instance = await WebAssembly.instantiate(this.module, { tallix: this.imports(), wasi_snapshot_preview1: wasi });
    this.exports = this.instance.exports;
    this.state = null;
    this.queue = [];
    // The page's geometry, which the scale depends on, is read before the program starts, so that laying
    // out the page is not part of the program's start-up.
    this.startView = this.view();
    this.exports._initialize();
    const space = this.exports.tallix_suspend_space();
    const size = this.exports.tallix_suspend_space_size();
    this.suspendSpace = space;
    this.suspendEnd = space + size;
    this.ended = false;
    this.run(false);
  }

  // ---- running and suspending ------------------------------------------------------------------

  // Runs (or, with `resume`, resumes) the program until it waits for something or ends.
  run(resume) {
    if (resume) this.exports.asyncify_start_rewind(this.suspendSpace);
    this.running = true;
    this.origins.clear();
    let result;
    try {
      result = this.exports.tallix_run();
    } catch (error) {
      this.running = false;
      this.fail(error);
      return;
    }
    this.running = false;
    if (this.exports.asyncify_get_state() === 1) {
      this.exports.asyncify_stop_unwind();
      if (this.suspended === 'event') {
        for (const win of this.windows.values()) win.twin.refresh();
        this.notifySettled();
      }
      return;
    }
    this.finish(result);
  }

  suspend(what) {
    this.drawSoon();
    const view = new Int32Array(this.exports.memory.buffer, this.suspendSpace, 2);
    view[0] = this.suspendSpace + 8;
    view[1] = this.suspendEnd;
    this.suspended = what;
    this.exports.asyncify_start_unwind(this.suspendSpace);
  }

  // True when the program is coming back into the import it was suspended in.
  resuming() {
    if (this.exports.asyncify_get_state() !== 2) return false;
    this.exports.asyncify_stop_rewind();
    this.suspended = null;
    return true;
  }

  post(event) {
    if (this.ended) return;
    this.queue.push(event);
    if (this.suspended === 'event' && !this.running) this.run(true);
  }

  // Resolves once the program has handled every event posted so far and waits for the next.
  // The canvases then show what it presented.
  settled() {
    if (this.ended || (this.suspended === 'event' && !this.running && this.queue.length === 0)) {
      this.drawPresented();
      return Promise.resolve(this.state);
    }
    return new Promise((resolve) => this.settledWaiters.push(resolve));
  }

  notifySettled() {
    if (this.queue.length !== 0) return;
    // Whoever waits for the program to settle sees the canvases drawn; otherwise they are drawn in the
    // next animation frame (drawSoon), once for all the events handled before it.
    if (this.settledWaiters.length !== 0) this.drawPresented();
    const waiters = this.settledWaiters;
    this.settledWaiters = [];
    for (const resolve of waiters) resolve(this.state);
  }

  finish(result) {
    this.ended = true;
    this.result = result;
    this.suspended = null;
    for (const w of [...this.windows.keys()]) this.destroyWindow(w);
    this.notifySettled();
    if (this.onEnd) this.onEnd(result);
  }

  fail(error) {
    this.ended = true;
    this.message(`Tallix stopped: ${error && error.message ? error.message : error}`);
    this.notifySettled();
  }

  message(text) {
    if (this.status) {
      this.status.textContent = text;
      this.status.hidden = !text;
    }
  }

  // ---- memory helpers ----------------------------------------------------------------------------

  text(pointer, length) {
    return new TextDecoder().decode(new Uint8Array(this.exports.memory.buffer, pointer, length));
  }

  int32(pointer, values) {
    new Int32Array(this.exports.memory.buffer, pointer, values.length).set(values);
  }

  // ---- what the program imports --------------------------------------------------------------------

  imports() {
    return {
      create_window: (id, width, height, title, titleLength, owner, x, y) =>
        this.createWindow(id, width, height, this.text(title, titleLength), owner, x, y),
      destroy_window: (id) => this.destroyWindow(id),
      show_window: (id, shown) => this.showWindow(id, shown !== 0),
      present: (id, pixels, x, y, w, h) => this.present(id, pixels, x, y, w, h),
      set_cursor: (argb, width, height, hotX, hotY) => this.setCursor(argb, width, height, hotX, hotY),
      set_icon: (id, argb, width, height) => this.setIcon(argb, width, height),
      wait_event: (pointer) => this.waitEvent(pointer),
      clipboard_read: (limit) => this.clipboardRead(limit),
      clipboard_take: (pointer, length) => {
        new Uint8Array(this.exports.memory.buffer, pointer, length).set(this.clipboardText.subarray(0, length));
        this.clipboardText = null;
      },
      clipboard_write: (pointer, length) => this.clipboardWrite(this.text(pointer, length)),
      clipboard_clear: () => this.clipboardWrite(''),
      window_position: (id, xPointer, yPointer) => {
        const [x, y] = this.position(id);
        this.int32(xPointer, [x]);
        this.int32(yPointer, [y]);
      },
      screen_size: (wPointer, hPointer) => {
        const n = this.scale || 1, dpr = window.devicePixelRatio || 1;
        this.int32(wPointer, [Math.floor((pageWidth() * dpr) / n)]);
        this.int32(hPointer, [Math.floor((window.innerHeight * dpr) / n)]);
      },
      idle: (pointer, length) => this.idle(this.text(pointer, length)),
      keyboard_entry: () => (this.options.keyboard ? 1 : 0),
      keep_state: () => (this.options.keep ? 1 : 0),
      kept_state_read: (pointer, limit) => {
        const bytes = new TextEncoder().encode(storageGet(KeptStateKey) || '');
        new Uint8Array(this.exports.memory.buffer, pointer, Math.min(limit, bytes.length)).set(bytes.subarray(0, limit));
        return bytes.length;
      },
      kept_state_write: (pointer, length) => storageSet(KeptStateKey, this.text(pointer, length)),
    };
  }

  // The page's switches changed: the program hears at once; a state no longer kept is forgotten.
  setOptions(options) {
    Object.assign(this.options, options);
    if (!this.options.keep) storageSet(KeptStateKey, null);
    if (this.exports && !this.ended) this.exports.tallix_set_options(this.options.keyboard ? 1 : 0, this.options.keep ? 1 : 0);
  }

  // Another size, in steps from the default.
  setStep(step) {
    this.options.step = step;
    this.rescale();
  }

  waitEvent(pointer) {
    this.resuming();
    if (this.queue.length === 0) {
      this.suspend('event');
      return 0;
    }
    const e = this.queue.shift();
    this.int32(pointer, [e.type, e.window, e.x | 0, e.y | 0, e.w | 0, e.h | 0, e.button || 1, e.key | 0, e.modifiers | 0,
      e.character | 0]);
    return 1;
  }

  idle(json) {
    // The moment the page is ready for its first input, for anyone measuring how fast it loads.
    if (this.state === null && !performance.getEntriesByName('tallix-ready').length) performance.mark('tallix-ready');
    this.state = JSON.parse(json);
    const spoken = spokenPanel(this.state);
    if (this.live && this.live.textContent !== spoken) this.live.textContent = spoken;
  }

  // ---- windows -------------------------------------------------------------------------------------

  createWindow(id, width, height, title, owner, x, y) {
    this.origins.clear();
    if (!this.scale) this.pickScale({ width, height }, this.startView);
    this.startView = null;
    const frame = document.createElement('section');
    frame.className = owner ? 'window dialog' : 'window';
    frame.hidden = true;
    frame.setAttribute('aria-label', title);
    if (owner) {
      frame.setAttribute('role', 'dialog');
      frame.setAttribute('aria-modal', 'true');
      frame.removeAttribute('aria-label');
      frame.setAttribute('aria-labelledby', `tallix-title-${id}`);
    }
    const caption = document.createElement('div');
    caption.className = 'caption';
    const name = document.createElement('span');
    name.className = 'title';
    name.textContent = title;
    const close = document.createElement('button');
    close.className = 'close';
    close.type = 'button';
    close.title = 'Close';
    close.setAttribute('aria-label', `Close ${title}`);
    close.textContent = '\u00D7';
    close.addEventListener('click', () => this.post({ type: Close, window: id }));
    caption.append(name, close);
    name.id = `tallix-title-${id}`;
    const canvas = document.createElement('canvas');
    canvas.tabIndex = 0;
    canvas.setAttribute('aria-label', title);
    canvas.style.cursor = this.cursorCss;
    // The picture and, over it, its accessible twin (which the pointer passes through).
    const client = document.createElement('div');
    client.className = 'client';
    client.append(canvas);
    frame.append(caption, client);
    let context = null;
    const win = {
      id, width, height, owner, x, y, frame, canvas, title,
      // The canvas's drawing context, made when it is first drawn on rather than while the program starts.
      get context() {
        if (!context) {
          context = canvas.getContext('2d', { alpha: false });
          context.imageSmoothingEnabled = false;
        }
        return context;
      },
    };
    win.picture = new Uint32Array(width * height).fill(0xFFFFFFFF);
    this.size(win);
    this.windows.set(id, win);
    this.listen(win);
    win.twin = new Twin(this, win, client);
    if (owner && this.windows.has(owner)) {
      const o = this.windows.get(owner);
      o.frame.after(frame);
    } else {
      this.desktop.append(frame);
    }
    if (!owner) document.title = title;
  }

  destroyWindow(id) {
    this.origins.clear();
    const win = this.windows.get(id);
    if (!win) return;
    this.windows.delete(id);
    const hadFocus = win.frame.contains(document.activeElement);
    win.frame.remove();
    const owner = this.windows.get(win.owner);
    if (owner) {
      this.block(owner, false);
      if (hadFocus && !owner.frame.hidden) this.giveBackFocus(win, owner);
    }
  }

  // A dialog over `owner` leaves it out of reach of the keyboard and of screen readers while it is open.
  block(owner, blocked) {
    owner.frame.classList.toggle('blocked', blocked);
    owner.frame.inert = blocked;
  }

  // The focus goes back where it was when the dialog opened, or to its owner's picture.
  giveBackFocus(win, owner) {
    const back = win.returnFocus;
    if (back && back.isConnected && owner.frame.contains(back)) back.focus({ preventScroll: true });
    else owner.canvas.focus({ preventScroll: true });
  }

  showWindow(id, shown) {
    this.origins.clear();
    const win = this.windows.get(id);
    if (!win || win.frame.hidden === !shown) return;
    const hadFocus = win.frame.contains(document.activeElement);
    if (shown) win.returnFocus = document.activeElement;
    win.frame.hidden = !shown;
    const owner = this.windows.get(win.owner);
    if (owner) this.block(owner, shown);
    if (shown) {
      if (owner) this.placeOver(win, owner);
      this.alignToDevice(win);
      win.canvas.focus({ preventScroll: true });
      win.twin.opened();
    } else if (owner && hadFocus) {
      this.giveBackFocus(win, owner);
    }
  }

  // A dialog's picture goes where the program asked, relative to its owner's picture and on its pixel
  // grid; its frame (caption and border) lies around it.
  placeOver(win, owner) {
    const dpr = window.devicePixelRatio || 1;
    const desktop = this.desktop.getBoundingClientRect(), under = owner.canvas.getBoundingClientRect();
    const frame = win.frame.getBoundingClientRect(), picture = win.canvas.getBoundingClientRect();
    const device = (v) => Math.floor((v * this.ratio.num) / this.ratio.den) / dpr;
    const left = under.left - desktop.left + device(win.x) - (picture.left - frame.left);
    const top = under.top - desktop.top + device(win.y) - (picture.top - frame.top);
    // On a narrow screen a box may not reach past the right edge either, where no one could scroll to it.
    win.frame.style.left = `${Math.max(0, Math.min(left, pageWidth() - frame.width))}px`;
    win.frame.style.top = `${Math.max(0, top)}px`;
  }

  // The program asks for this at every DC it gets, several times for one event: it is measured once in a
  // run of the program. Nothing outside moves a window while the program runs, only what this page does
  // (making, showing, sizing or removing a window, which forget it); each run starts afresh, and a call
  // from outside a run always measures.
  position(id) {
    let origin = this.running ? this.origins.get(id) : undefined;
    if (origin) return origin;
    const win = this.windows.get(id);
    if (!win) return [0, 0];
    const rect = win.canvas.getBoundingClientRect();
    const k = (window.devicePixelRatio || 1) / this.scale;
    origin = [Math.round((rect.left + window.scrollX) * k), Math.round((rect.top + window.scrollY) * k)];
    if (this.running) this.origins.set(id, origin);
    return origin;
  }

  // Keeps the area (x, y, w, h) of the program's picture, whose pixels come row after row in the canvas's
  // byte order. The canvas gets what changed when the browser next draws the page, after the program has
  // waited: the presents of one event (a key's flash and the panel, say), or of all the events handled
  // within one frame, become one drawing.
  present(id, pixels, x, y, w, h) {
    const win = this.windows.get(id);
    if (!win) return;
    const left = Math.max(x, 0), top = Math.max(y, 0);
    const right = Math.min(x + w, win.width), bottom = Math.min(y + h, win.height);
    if (right <= left || bottom <= top) return;
    const source = new Uint32Array(this.exports.memory.buffer, pixels, w * h);
    for (let row = top; row < bottom; ++row) {
      const from = (row - y) * w + left - x;
      win.picture.set(source.subarray(from, from + right - left), row * win.width + left);
    }
    const d = win.dirty;
    if (!d) win.dirty = { left, top, right, bottom };
    else Object.assign(d, { left: Math.min(d.left, left), top: Math.min(d.top, top),
      right: Math.max(d.right, right), bottom: Math.max(d.bottom, bottom) });
  }

  // Draws what was presented just before the browser next draws the page (or when asked to settle).
  drawSoon() {
    if (this.drawing) return;
    this.drawing = requestAnimationFrame(() => {
      this.drawing = 0;
      this.drawPresented();
    });
  }

  // Draws what was presented since the last time on the canvases.
  drawPresented() {
    for (const win of this.windows.values()) {
      const d = win.dirty;
      if (!d) continue;
      win.dirty = null;
      this.draw(win, d.left, d.top, d.right - d.left, d.bottom - d.top);
    }
  }

  // Draws the area (x, y, w, h) of the kept picture on the canvas, each pixel its block of device pixels.
  draw(win, x, y, w, h) {
    if (this.ratio.num === this.ratio.den) {
      // One device pixel per program pixel: the kept picture is the image data itself.
      win.image ??= new ImageData(new Uint8ClampedArray(win.picture.buffer), win.width, win.height);
      win.context.putImageData(win.image, 0, 0, x, y, w, h);
      return;
    }
    const { columns, rows } = win;
    const left = columns[x], top = rows[y], width = columns[x + w] - left, height = rows[y + h] - top;
    if (width <= 0 || height <= 0) return;
    const image = win.context.createImageData(width, height);
    const target = new Uint32Array(image.data.buffer);
    for (let row = y; row < y + h; ++row) {
      const first = rows[row] - top, end = rows[row + 1] - top;
      if (first === end) continue;
      const base = first * width, from = row * win.width;
      for (let col = x; col < x + w; ++col)
        target.fill(win.picture[from + col], base + columns[col] - left, base + columns[col + 1] - left);
      for (let copy = first + 1; copy < end; ++copy) target.copyWithin(copy * width, base, base + width);
    }
    win.context.putImageData(image, left, top);
  }

  // Gives the canvases the size of their pictures at the scale, in device pixels.
  size(win) {
    this.origins.clear();
    const dpr = window.devicePixelRatio || 1;
    win.columns = blockStarts(win.width, this.ratio);
    win.rows = blockStarts(win.height, this.ratio);
    win.canvas.width = win.columns[win.width];
    win.canvas.height = win.rows[win.height];
    win.canvas.style.width = `${win.canvas.width / dpr}px`;
    win.canvas.style.height = `${win.canvas.height / dpr}px`;
    if (win.twin) win.twin.place();
  }

  // Where picture pixel (x, y) of `win` starts, in CSS pixels from the canvas's top-left corner.
  cssPoint(win, x, y) {
    const dpr = window.devicePixelRatio || 1;
    const at = (starts, v) => (v <= 0 ? 0 : v >= starts.length ? starts[starts.length - 1] : starts[v]) / dpr;
    return [at(win.columns, x), at(win.rows, y)];
  }

  // The viewport and the room the page's bar takes below the windows, in CSS pixels.
  view() {
    return { width: pageWidth(), height: pageHeight(), below: this.bar ? this.bar.getBoundingClientRect().height : 0 };
  }

  pickScale(picture, view = null) {
    const info = chooseScale({
      search: location.search,
      devicePixelRatio: window.devicePixelRatio,
      view: view || this.view(),
      picture,
      chrome: FrameChrome,
      step: this.options.step,
    });
    this.ratio = { num: info.num, den: info.den };
    this.scale = info.num / info.den;
    if (this.onScale) this.onScale(info);
  }

  // A change of density alone fires no resize: a media query for the present one says when it ends.
  watchDensity() {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => {
      this.rescale();
      this.watchDensity();
    }, { once: true });
  }

  // A new density (the browser zoomed, the page moved to another screen) or width (a phone turned) may
  // call for another scale: the windows are drawn again from their pictures, still crisp.
  rescale() {
    const main = this.mainWindow();
    if (!main) return;
    this.pickScale(main);
    for (const win of this.windows.values()) {
      this.size(win);
      this.draw(win, 0, 0, win.width, win.height);
    }
    for (const win of this.windows.values())
      if (win.owner && !win.frame.hidden && this.windows.has(win.owner)) this.placeOver(win, this.windows.get(win.owner));
    for (const win of this.windows.values()) this.alignToDevice(win);
  }

  // Moves the window by less than a device pixel so that its canvas starts on one: the browser then
  // copies the canvas's pixels to the screen's one for one, where it would otherwise resample them.
  alignToDevice(win) {
    if (win.frame.hidden) return;
    const dpr = window.devicePixelRatio || 1;
    win.frame.style.translate = '';
    const rect = win.canvas.getBoundingClientRect();
    const dx = (Math.round(rect.left * dpr) - rect.left * dpr) / dpr, dy = (Math.round(rect.top * dpr) - rect.top * dpr) / dpr;
    if (dx || dy) win.frame.style.translate = `${dx}px ${dy}px`;
  }

  // The program's cursor over every canvas, its pixels as the program sends them (a page cannot invert
  // what lies under a cursor: the program has already drawn those pixels so that the shape shows).
  setCursor(argbPointer, width, height, hotX, hotY) {
    let css = 'default';
    if (argbPointer) {
      const argb = new Uint32Array(this.exports.memory.buffer, argbPointer, width * height);
      const block = Math.max(1, Math.round(this.scale / (window.devicePixelRatio || 1)));
      const key = `${width}x${height}@${hotX},${hotY}*${block}:${hashWords(argb)}`;
      css = this.cursors.get(key);
      if (!css) {
        css = `url(${this.imageUrl(argb, width, height, block)}) ${hotX * block} ${hotY * block}, default`;
        this.cursors.set(key, css);
      }
    }
    if (css === this.cursorCss) return;
    this.cursorCss = css;
    for (const win of this.windows.values()) win.canvas.style.cursor = css;
  }

  // The page's icon is encoded as a PNG, which takes milliseconds: that waits until the browser is idle,
  // so that it does not delay the first picture and input. Meanwhile the page's see-through placeholder
  // stays, so that no browser asks the host for an icon of its own.
  setIcon(argbPointer, width, height) {
    const icon = (this.icon = { argb: new Uint32Array(this.exports.memory.buffer, argbPointer, width * height).slice(), width, height });
    const later = window.requestIdleCallback ? (f) => requestIdleCallback(f, { timeout: 500 }) : (f) => setTimeout(f, 0);
    later(() => {
      if (this.icon === icon) this.showIcon(icon);
    });
  }

  showIcon({ argb, width, height }) {
    let link = document.querySelector('link[rel="icon"]');
    if (!link) {
      link = document.createElement('link');
      link.rel = 'icon';
      document.head.append(link);
    }
    link.href = this.imageUrl(argb, width, height, 1);
  }

  // A PNG data URL of ARGB pixels, each a block x block square.
  imageUrl(argb, width, height, block) {
    const canvas = document.createElement('canvas');
    canvas.width = width * block;
    canvas.height = height * block;
    const context = canvas.getContext('2d');
    const image = context.createImageData(width, height);
    const target = new Uint32Array(image.data.buffer);
    for (let i = 0; i < width * height; ++i) {
      const a = argb[i] >>> 24;
      target[i] = a === 0 ? 0 : (a << 24) | ((argb[i] & 0xFF) << 16) | (argb[i] & 0xFF00) | ((argb[i] >>> 16) & 0xFF);
    }
    if (block === 1) {
      // One canvas pixel a pixel (the page's icon): the image is the canvas's as it is.
      context.putImageData(image, 0, 0);
      return canvas.toDataURL('image/png');
    }
    const small = document.createElement('canvas');
    small.width = width;
    small.height = height;
    small.getContext('2d').putImageData(image, 0, 0);
    context.imageSmoothingEnabled = false;
    context.drawImage(small, 0, 0, width * block, height * block);
    return canvas.toDataURL('image/png');
  }

  // ---- input -------------------------------------------------------------------------------------

  // Program pixels of a pointer event over `win`'s canvas (outside it too, while the button is held).
  point(win, event) {
    const rect = win.canvas.getBoundingClientRect();
    const k = win.canvas.width / rect.width;
    return [pixelAt(win.columns, Math.floor((event.clientX - rect.left) * k)),
      pixelAt(win.rows, Math.floor((event.clientY - rect.top) * k))];
  }

  listen(win) {
    const { canvas, id } = win;
    const button = (event) => (event.button === 1 ? 2 : event.button === 2 ? 3 : 1);
    canvas.addEventListener('pointermove', (event) => {
      const [x, y] = this.point(win, event);
      this.post({ type: MouseMove, window: id, x, y, modifiers: modifiersOf(event) });
    });
    canvas.addEventListener('pointerdown', (event) => {
      if (event.button > 2) return;
      event.preventDefault();
      canvas.focus({ preventScroll: true });
      canvas.setPointerCapture(event.pointerId);
      const [x, y] = this.point(win, event);
      // A touch lands without a move before it: the program learns where it is first, as from a mouse.
      if (event.pointerType !== 'mouse') this.post({ type: MouseMove, window: id, x, y, modifiers: modifiersOf(event) });
      this.post({ type: MouseDown, window: id, x, y, button: button(event), modifiers: modifiersOf(event) });
    });
    canvas.addEventListener('pointerup', (event) => {
      if (event.button > 2) return;
      const [x, y] = this.point(win, event);
      this.post({ type: MouseUp, window: id, x, y, button: button(event), modifiers: modifiersOf(event) });
    });
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    const key = (type) => (event) => {
      const vk = virtualKey(event);
      if (!vk) {
        // A key the platform has no code for may still type a character ('+', '*' and the like), which
        // comes as text of its own, without a key release.
        const character = type === KeyDown ? characterOf(event) : 0;
        if (character) {
          event.preventDefault();
          this.post({ type: KeyDown, window: id, key: 0, modifiers: modifiersOf(event), character });
        }
        return;
      }
      if (!browserKeeps(event, vk) || (vk === 0x09 && win.owner)) event.preventDefault();
      this.post({ type, window: id, key: vk, modifiers: modifiersOf(event), character: type === KeyDown ? characterOf(event) : 0 });
    };
    win.keyDown = key(KeyDown);
    win.keyUp = key(KeyUp);
    canvas.addEventListener('keydown', win.keyDown);
    canvas.addEventListener('keyup', win.keyUp);
    // The window has the focus while its picture or anything of its twin has it.
    win.frame.addEventListener('focusin', (event) => {
      if (!win.frame.contains(event.relatedTarget)) this.post({ type: FocusIn, window: id });
    });
    win.frame.addEventListener('focusout', (event) => {
      if (!win.frame.contains(event.relatedTarget)) this.post({ type: FocusOut, window: id });
    });
    // Clicks on a window that a dialog blocks go to the dialog, as keys do.
    win.frame.addEventListener('pointerdown', (event) => {
      if (!win.frame.classList.contains('blocked')) return;
      event.preventDefault();
      for (const other of this.windows.values())
        if (other.owner === id && !other.frame.hidden) other.canvas.focus({ preventScroll: true });
    }, true);
  }

  // A click of the left button at picture point (x, y) of window `id`, as a mouse makes it.
  clickAt(id, x, y) {
    this.post({ type: MouseMove, window: id, x, y });
    this.post({ type: MouseDown, window: id, x, y, button: 1 });
    this.post({ type: MouseUp, window: id, x, y, button: 1 });
  }

  moveTo(id, x, y) {
    this.post({ type: MouseMove, window: id, x, y });
  }

  pressKey(id, key) {
    this.post({ type: KeyDown, window: id, key });
    this.post({ type: KeyUp, window: id, key });
  }

  // The UTF-8 text of `length` bytes that a function of the program left in its text out buffer.
  textOut(length) {
    return this.text(this.exports.tallix_text_out(), length);
  }

  // ---- automation: where a user would click, for tests and scripts (ask while the program waits) -----

  // The topmost open window (a dialog over its owner, else the main window): its native id, picture
  // size and where its client area starts in the picture; null when none is open.
  activeWindow() {
    const shown = [...this.windows.values()].filter((w) => !w.frame.hidden);
    const win = [...shown].reverse().find((w) => w.owner) || shown[0];
    if (!win) return null;
    const [clientX, clientY] = this.clientOrigin(win.id) || [0, 0];
    return { id: win.id, width: win.width, height: win.height, clientX, clientY };
  }

  // Where window `id`'s client area starts in its picture (below the menu bar), or null.
  clientOrigin(id) {
    return this.askPoints((out) => this.exports.tallix_client_origin(id, out), 1);
  }

  mainWindow() {
    return [...this.windows.values()].find((w) => !w.owner) || null;
  }

  // The centre of the key with this KeyCode in the main window's client coordinates, or null.
  keyCentre(keyCode) {
    return this.askPoints((out) => this.exports.tallix_key_centre(keyCode, out), 1);
  }

  // The menu bar point and item point (client coordinates of window `id`) for popup and item texts as
  // the menu shows them without '&' and accelerator; null when there is no such item.
  menuPoints(id, popup, item) {
    const bytes = new TextEncoder().encode(`${popup}\0${item}\0`);
    if (bytes.length > 128) return null;
    const buffer = this.exports.tallix_text_buffer();
    new Uint8Array(this.exports.memory.buffer, buffer, bytes.length).set(bytes);
    const itemAt = buffer + bytes.indexOf(0) + 1;
    const points = this.askPoints((out) => this.exports.tallix_menu_points(id, buffer, itemAt, out), 2);
    return points && { bar: points.slice(0, 2), item: points.slice(2) };
  }

  // Where the centre of window `id`'s picture pixel (x, y) is, in the page's CSS pixels (viewport).
  pagePoint(id, x, y) {
    const win = this.windows.get(id);
    if (!win) return null;
    const rect = win.canvas.getBoundingClientRect();
    return [rect.left + ((x + 0.5) * rect.width) / win.width, rect.top + ((y + 0.5) * rect.height) / win.height];
  }

  askPoints(call, count) {
    const out = this.exports.tallix_text_buffer() + 128;
    if (!call(out)) return null;
    return [...new Int32Array(this.exports.memory.buffer, out, count * 2)];
  }

  // ---- clipboard -----------------------------------------------------------------------------------

  // A huge clipboard stays out of the program's memory: it takes no more than `limit` bytes, cut where a
  // character ends.
  clipboardRead(limit) {
    if (this.resuming()) return this.clipboardText === null ? -1 : this.clipboardText.length;
    this.clipboardText = null;
    if (!navigator.clipboard || !navigator.clipboard.readText) {
      this.message('This browser gives pages no clipboard here, so Paste has nothing to read.');
      return -1;
    }
    navigator.clipboard.readText().then(
      (text) => {
        let bytes = new TextEncoder().encode(text);
        if (bytes.length > limit) {
          let end = limit;
          while (end > 0 && (bytes[end] & 0xC0) === 0x80) --end;
          bytes = bytes.subarray(0, end);
        }
        this.clipboardText = bytes.length ? bytes : null;
        this.message('');
      },
      () => this.message('The browser did not let Tallix read the clipboard; allow clipboard access for this page to paste.'),
    ).finally(() => this.run(true));
    this.suspend('clipboard');
    return 0;
  }

  clipboardWrite(text) {
    if (!navigator.clipboard || !navigator.clipboard.writeText) {
      this.message('This browser gives pages no clipboard here, so Copy cannot reach it.');
      return;
    }
    navigator.clipboard.writeText(text).then(
      () => this.message(''),
      () => this.message('The browser did not let Tallix write to the clipboard; allow clipboard access for this page to copy.'),
    );
  }
}
