// What the web page's tests share: a browser driven by puppeteer-core (Debian's Chromium over the
// DevTools protocol, or Debian's Firefox ESR over WebDriver BiDi: TALLIX_BROWSER names which), the page
// served from the build's web folder, the driver's command language played on the page as real mouse and
// keyboard input, and tallix-headless runs to compare with.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

import { serve } from '../../../scripts/serve-web.mjs';
import { decodePng } from './png.mjs';

export const webDir = process.env.TALLIX_WEB_DIR;
export const headlessPath = process.env.TALLIX_HEADLESS;
export const engine = process.env.TALLIX_BROWSER || 'chromium';
const chromiumPath = process.env.TALLIX_CHROMIUM || '/usr/bin/chromium';
const firefoxPath = process.env.TALLIX_FIREFOX || '/usr/bin/firefox-esr';

const modulesDir = process.env.TALLIX_NODE_MODULES;
if (!webDir || !headlessPath || !modulesDir)
  throw new Error('TALLIX_WEB_DIR, TALLIX_HEADLESS and TALLIX_NODE_MODULES must name the page folder, tallix-headless and the installed node_modules');
if (engine !== 'chromium' && engine !== 'firefox') throw new Error(`TALLIX_BROWSER is chromium or firefox, not ${engine}`);
// puppeteer-core lives in the build folder, not beside these files.
export const requireModule = createRequire(join(modulesDir, 'tests.js'));
const puppeteer = requireModule('puppeteer-core');

const Launch = {
  chromium: () => ({
    executablePath: chromiumPath,
    // Root in a container has no user namespaces for Chromium's sandbox.
    // A container's small /dev/shm would make Chromium's renderers crash.
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-dev-shm-usage'],
  }),
  firefox: () => ({
    browser: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: firefoxPath,
    extraPrefsFirefox: {
      // Firefox has no permission a driver can grant for reading the clipboard: these let a page read it
      // without the menu Firefox shows to ask the user.
      'dom.events.asyncClipboard.readText': true,
      'dom.events.testing.asyncClipboard': true,
      // Touch events, for the phone tests' taps.
      'dom.w3c_touch_events.enabled': 1,
    },
  }),
};

// One browser and one server for a test file; close() ends both. `serveOptions` go to serve().
export async function startBrowser({ serveOptions = {}, launch = {} } = {}) {
  const { server, url, log, setRoot, setOffline } = await serve(webDir, 0, '127.0.0.1', serveOptions);
  const browser = await puppeteer.launch({ headless: true, ...Launch[engine](), ...launch });
  return {
    browser,
    url,
    log,
    setRoot,
    setOffline,
    async close() {
      await browser.close();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

const KeyNames = {
  insert: 'Insert', enter: 'Enter', escape: 'Escape', tab: 'Tab', space: 'Space', up: 'ArrowUp',
  down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight', f10: 'F10', backspace: 'Backspace',
  minus: 'Minus', equal: 'Equal', period: 'Period', slash: 'Slash', plus: 'Shift+Equal', asterisk: 'Shift+Digit8',
};
const ModifierNames = { ctrl: 'Control', shift: 'Shift', alt: 'Alt' };

// The calculator in a page of its own. `errors` collects console errors and uncaught exceptions.
// `clipboard`: true lets the page read and write the clipboard, 'refused' has the browser refuse both,
// false leaves the browser's default.
export class CalcPage {
  static async open(env, { query = '', viewport = { width: 800, height: 600, deviceScaleFactor: 1 },
    clipboard = true, context = null } = {}) {
    const browserContext = context || (await env.browser.createBrowserContext());
    if (engine === 'chromium' && clipboard !== false)
      await browserContext.overridePermissions(env.url, clipboard === 'refused' ? []
        : ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const page = await browserContext.newPage();
    // Firefox lets a driver grant no clipboard permission to one page: the page is given the answer
    // Firefox gives when the user turns the page down.
    if (engine === 'firefox' && clipboard === 'refused')
      await page.evaluateOnNewDocument(() => {
        const refuse = () => Promise.reject(new DOMException('Clipboard access was refused', 'NotAllowedError'));
        for (const name of ['readText', 'writeText', 'read', 'write']) navigator.clipboard[name] = refuse;
      });
    const calc = new CalcPage(page, browserContext, !context);
    page.on('console', (message) => {
      if (message.type() === 'error') calc.errors.push(message.text());
    });
    page.on('pageerror', (error) => calc.errors.push(error.message));
    await page.setViewport(viewport);
    await page.goto(env.url + query);
    await calc.started();
    return calc;
  }

  constructor(page, context, ownsContext) {
    this.page = page;
    this.context = context;
    this.ownsContext = ownsContext;
    this.errors = [];
  }

  async started() {
    await this.page.waitForFunction(() => window.tallix && window.tallix.state !== null, { timeout: 20000 });
    return this.settled();
  }

  async close() {
    if (this.ownsContext) await this.context.close();
    else await this.page.close();
  }

  // The state line once the program has handled everything so far.
  settled() {
    return this.page.evaluate(() => window.tallix.settled());
  }

  async clickPicture(id, x, y) {
    const point = await this.page.evaluate((i, px, py) => window.tallix.pagePoint(i, px, py), id, x, y);
    await this.page.mouse.click(point[0], point[1]);
    await this.settled();
  }

  // Plays one command of tallix-headless's language; returns the parsed output of `state` and
  // `clipboard`, nothing for the others.
  async command(line) {
    const words = line.trim().split(/\s+/);
    const [name] = words;
    if (name === 'press') {
      const point = await this.page.evaluate((code) => window.tallix.keyCentre(code), Number(words[1]));
      if (!point) throw new Error(`no key ${words[1]}`);
      const main = await this.page.evaluate(() => {
        const w = window.tallix.mainWindow();
        return w && { id: w.id, origin: window.tallix.clientOrigin(w.id) };
      });
      await this.clickPicture(main.id, main.origin[0] + point[0], main.origin[1] + point[1]);
    } else if (name === 'click') {
      const active = await this.page.evaluate(() => window.tallix.activeWindow());
      await this.clickPicture(active.id, active.clientX + Number(words[1]), active.clientY + Number(words[2]));
    } else if (name === 'key') {
      const parts = words[1].split('+');
      const key = parts.pop();
      const held = parts.map((m) => ModifierNames[m]);
      // A shifted character's name (plus, asterisk) is its key with Shift, as a user types it.
      let name = KeyNames[key] || (/^[a-z]$/.test(key) ? `Key${key.toUpperCase()}` : `Digit${key}`);
      if (name.startsWith('Shift+')) {
        held.push('Shift');
        name = name.slice(6);
      }
      for (const m of held) await this.page.keyboard.down(m);
      await this.page.keyboard.press(name);
      for (const m of held.reverse()) await this.page.keyboard.up(m);
      await this.settled();
    } else if (name === 'menu') {
      const item = line.trim().slice(line.trim().indexOf(words[1]) + words[1].length + 1);
      const active = await this.page.evaluate(() => window.tallix.activeWindow());
      const points = await this.page.evaluate((id, p, i) => window.tallix.menuPoints(id, p, i), active.id, words[1], item);
      if (!points) throw new Error(`no menu item ${words[1]} ${item}`);
      await this.clickPicture(active.id, active.clientX + points.bar[0], active.clientY + points.bar[1]);
      await this.clickPicture(active.id, active.clientX + points.item[0], active.clientY + points.item[1]);
    } else if (name === 'clipboard-set') {
      const text = line.replace(/^\s*clipboard-set ?/, '');
      await this.page.evaluate((t) => navigator.clipboard.writeText(t), text);
    } else if (name === 'clipboard') {
      return { clipboard: await this.clipboardText() };
    } else if (name === 'state') {
      return this.settled();
    } else if (name === 'close') {
      // The close box the page draws on the active window's caption, clicked as a user clicks it.
      const point = await this.page.evaluate(() => {
        const t = window.tallix;
        const box = t.windows.get(t.activeWindow().id).frame.querySelector('button.close').getBoundingClientRect();
        return [box.left + box.width / 2, box.top + box.height / 2];
      });
      await this.page.mouse.click(point[0], point[1]);
      await this.settled();
    } else {
      throw new Error(`unknown command ${line}`);
    }
    return undefined;
  }

  clipboardText() {
    return this.page.evaluate(() => navigator.clipboard.readText());
  }

  // The active window's canvas as RGB bytes (what the program presented, scaled by the page).
  async canvasPixels(id = null) {
    return this.page.evaluate((wanted) => {
      const t = window.tallix;
      const win = t.windows.get(wanted === null ? t.activeWindow().id : wanted);
      const { width, height } = win.canvas;
      const rgba = win.context.getImageData(0, 0, width, height).data;
      const rgb = new Array(width * height * 3);
      for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
      }
      return { width, height, rgb };
    }, id);
  }
}

// Runs tallix-headless on a whole script; returns its output lines (parsed JSON) and the pictures of its
// `screenshot` commands, by the names the script gave them (write them as "screenshot NAME.png").
export function runHeadless(script, options = []) {
  const dir = mkdtempSync(join(tmpdir(), 'tallix-web-'));
  try {
    const text = script.replace(/^screenshot (\S+)$/gm, (all, name) => `screenshot ${join(dir, name)}`);
    const run = spawnSync(headlessPath, options, { input: text, encoding: 'utf8', timeout: 60000 });
    if (run.status !== 0) throw new Error(`tallix-headless ended with ${run.status}: ${run.stderr}`);
    const pictures = {};
    for (const [, name] of script.matchAll(/^screenshot (\S+)$/gm)) pictures[name] = decodePng(readFileSync(join(dir, name)));
    const lines = run.stdout.split('\n').filter(Boolean).map((l) => JSON.parse(l));
    return { lines, pictures };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// tallix-headless kept running, fed one command at a time: `state` lines come back as they are printed.
export class HeadlessSession {
  constructor() {
    this.child = spawn(headlessPath, [], { stdio: ['pipe', 'pipe', 'pipe'] });
    this.lines = createInterface({ input: this.child.stdout })[Symbol.asyncIterator]();
    this.stderr = '';
    this.child.stderr.on('data', (d) => (this.stderr += d));
  }

  send(line) {
    this.child.stdin.write(`${line}\n`);
  }

  async state() {
    this.send('state');
    const { value, done } = await this.lines.next();
    if (done) throw new Error(`tallix-headless ended: ${this.stderr}`);
    return JSON.parse(value);
  }

  async end() {
    if (this.child.exitCode !== null) return this.child.exitCode;
    const closed = new Promise((resolve) => this.child.on('close', resolve));
    this.child.stdin.end();
    return closed;
  }
}

// A picture drawn at num / den device pixels per pixel by nearest neighbour: source pixel i covers target
// pixels floor(i * num / den) up to the next one's, the blocks the page draws at a fractional scale.
export function scaleBy(picture, num, den) {
  const width = Math.floor((picture.width * num) / den), height = Math.floor((picture.height * num) / den);
  const source = (t) => Math.floor(((t + 1) * den - 1) / num);
  const rgb = new Array(width * height * 3);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const from = (source(y) * picture.width + source(x)) * 3, to = (y * width + x) * 3;
      rgb[to] = picture.rgb[from];
      rgb[to + 1] = picture.rgb[from + 1];
      rgb[to + 2] = picture.rgb[from + 2];
    }
  return { width, height, rgb };
}

// A picture with each pixel as an n × n block, the way the page shows it at scale n.
export function scaleUp(picture, n) {
  if (n === 1) return picture;
  const width = picture.width * n, height = picture.height * n;
  const rgb = new Array(width * height * 3);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const from = ((Math.floor(y / n) * picture.width) + Math.floor(x / n)) * 3, to = (y * width + x) * 3;
      rgb[to] = picture.rgb[from];
      rgb[to + 1] = picture.rgb[from + 1];
      rgb[to + 2] = picture.rgb[from + 2];
    }
  return { width, height, rgb };
}

// Null when the pictures are equal, else a line saying how they differ.
export function pictureDifference(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height)
    return `size ${actual.width}x${actual.height}, expected ${expected.width}x${expected.height}`;
  let count = 0, first = null;
  for (let i = 0; i < expected.rgb.length; i += 3) {
    if (actual.rgb[i] !== expected.rgb[i] || actual.rgb[i + 1] !== expected.rgb[i + 1] || actual.rgb[i + 2] !== expected.rgb[i + 2]) {
      if (first === null) first = i / 3;
      ++count;
    }
  }
  if (count === 0) return null;
  return `${count} pixels differ, the first at (${first % expected.width}, ${Math.floor(first / expected.width)})`;
}
