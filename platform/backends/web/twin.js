// The accessible twin of one window: what its picture shows, as elements a screen reader and the keyboard
// can use. Over the main window's picture lie the keypad's keys as buttons (named by the labels they show
// now) and the menu bar as a menubar; over a box's picture its texts and its button. The twin takes no
// pointer input (the mouse goes on to the picture) and draws nothing but a focus ring; pressing one of its
// buttons sends the program the same events a click at the thing's centre does.

const TwinClass = 'twin';

// A text of tab-separated lines as arrays of fields.
function lines(text) {
  return text.split('\n').filter(Boolean).map((line) => line.split('\t'));
}

function element(tag, className, attributes = {}) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, value);
  return e;
}

export class Twin {
  constructor(tallix, win, client) {
    this.tallix = tallix;
    this.win = win;
    this.layer = element('div', TwinClass);
    client.append(this.layer);
    this.built = false;
    this.focusPending = false;
    this.keys = [];          // { code, rect, effect, label, button }
    this.keypadText = '';
    this.popups = [];        // { text, left, right, bar, item, items: [{ text, point, element }], menu }
    this.controls = [];      // { button, rect, text, element }
  }

  // The program now waits for input: what its picture shows may have changed.
  refresh() {
    const exports = this.tallix.exports;
    if (!exports || this.win.frame.hidden && !this.focusPending) return;
    if (!this.built) {
      this.built = true;
      if (this.win.owner) this.buildBox();
      else this.buildMain();
    }
    if (!this.win.owner) this.refreshKeypad();
    if (this.focusPending) {
      this.focusPending = false;
      const first = this.controls.find((c) => c.button) || null;
      if (first) first.element.focus({ preventScroll: true });
    }
  }

  // The box has just been shown: its button takes the focus once the twin is built.
  opened() {
    this.focusPending = true;
  }

  origin() {
    return this.tallix.clientOrigin(this.win.id) || [0, 0];
  }

  // Lays element e over the client rectangle (left, top, right, bottom).
  cover(e, [left, top, right, bottom]) {
    const [ox, oy] = this.origin();
    const [x0, y0] = this.tallix.cssPoint(this.win, ox + left, oy + top);
    const [x1, y1] = this.tallix.cssPoint(this.win, ox + right, oy + bottom);
    Object.assign(e.style, { left: `${x0}px`, top: `${y0}px`, width: `${x1 - x0}px`, height: `${y1 - y0}px` });
  }

  // The scale changed: everything goes where its thing now is.
  place() {
    for (const key of this.keys) this.cover(key.button, key.rect);
    for (const popup of this.popups) {
      this.cover(popup.element, [popup.left, popup.bar[1] - popup.half, popup.right, popup.bar[1] + popup.half]);
      for (const item of popup.items)
        this.cover(item.element, [popup.left, item.point[1] - popup.half, 2 * item.point[0] - popup.left, item.point[1] + popup.half]);
    }
    for (const control of this.controls) if (control.button) this.cover(control.element, control.rect);
  }

  click([x, y]) {
    const [ox, oy] = this.origin();
    this.tallix.clickAt(this.win.id, ox + x, oy + y);
  }

  hover([x, y]) {
    const [ox, oy] = this.origin();
    this.tallix.moveTo(this.win.id, ox + x, oy + y);
  }

  // Keys the twin does not use itself go to the program, as they would from its picture.
  forward(event) {
    this.win[event.type === 'keydown' ? 'keyDown' : 'keyUp'](event);
  }

  // ---- the main window: the keypad and the menu bar ------------------------------------------------

  buildMain() {
    this.buildMenuBar();
    this.keypad = element('div', 'keypad', { role: 'group', 'aria-label': 'Keypad' });
    this.layer.append(this.keypad);
    this.keypad.addEventListener('keydown', (event) => this.keypadKey(event));
    this.keypad.addEventListener('keyup', (event) => {
      if (event.key !== ' ' && event.key !== 'Enter') this.forward(event);
    });
  }

  refreshKeypad() {
    const exports = this.tallix.exports;
    const text = this.tallix.textOut(exports.tallix_keypad());
    if (text === this.keypadText) return;
    this.keypadText = text;
    const rows = lines(text);
    if (this.keys.length !== rows.length) {
      this.keypad.replaceChildren();
      this.keys = rows.map(([code], i) => {
        const button = element('button', 'key', { type: 'button', tabindex: i === 0 ? '0' : '-1' });
        const key = { code: +code, button };
        button.addEventListener('click', () => this.click(this.centre(key.rect)));
        button.addEventListener('focus', () => this.rove(key));
        this.keypad.append(button);
        return key;
      });
    }
    rows.forEach(([, left, top, right, bottom, effect, label], i) => {
      const key = this.keys[i];
      key.rect = [+left, +top, +right, +bottom];
      if (key.label !== label) key.button.setAttribute('aria-label', (key.label = label));
      if (+effect >= 0) key.button.setAttribute('aria-pressed', effect === '1' ? 'true' : 'false');
      this.cover(key.button, key.rect);
    });
  }

  centre([left, top, right, bottom]) {
    return [(left + right) >> 1, (top + bottom) >> 1];
  }

  // One Tab stop for the keypad: the key last focused.
  rove(key) {
    for (const other of this.keys) other.button.tabIndex = other === key ? 0 : -1;
  }

  keypadKey(event) {
    const index = this.keys.findIndex((k) => k.button === event.target);
    if (index < 0) return;
    const key = this.keys[index];
    let next = null;
    const [cx] = this.centre(key.rect);
    // The nearest key in the row above or below: the one whose edge is closest, then whose centre is.
    const vertical = (above) => {
      const candidates = this.keys.filter((k) => (above ? k.rect[3] <= key.rect[1] : k.rect[1] >= key.rect[3]));
      if (!candidates.length) return null;
      const edge = (k) => (above ? key.rect[1] - k.rect[3] : k.rect[1] - key.rect[3]);
      const nearest = Math.min(...candidates.map(edge));
      const row = candidates.filter((k) => edge(k) === nearest);
      return row.reduce((a, b) => (Math.abs(this.centre(b.rect)[0] - cx) < Math.abs(this.centre(a.rect)[0] - cx) ? b : a));
    };
    switch (event.key) {
      case 'ArrowLeft': next = this.keys[Math.max(0, index - 1)]; break;
      case 'ArrowRight': next = this.keys[Math.min(this.keys.length - 1, index + 1)]; break;
      case 'ArrowUp': next = vertical(true) || key; break;
      case 'ArrowDown': next = vertical(false) || key; break;
      case 'Home': next = this.keys[0]; break;
      case 'End': next = this.keys[this.keys.length - 1]; break;
      case 'Enter': case ' ': return;   // the button's own click
      case 'Tab': return;
      default: this.forward(event); return;
    }
    event.preventDefault();
    next.button.focus();
  }

  buildMenuBar() {
    const t = this.tallix, id = this.win.id;
    const outline = lines(t.textOut(t.exports.tallix_menu_outline(id)));
    if (!outline.length) return;
    this.menubar = element('div', 'menubar', { role: 'menubar', 'aria-label': 'Menu bar' });
    this.layer.append(this.menubar);
    let left = 0;
    this.popups = outline.map(([text, ...items], index) => {
      const first = t.menuPoints(id, text, items[0]);
      const popup = { text, left, bar: first.bar, half: Math.max(1, -first.bar[1]), items: [] };
      popup.right = 2 * first.bar[0] - left;
      left = popup.right;
      popup.element = element('div', 'bar-item', { role: 'menuitem', tabindex: index === 0 ? '0' : '-1',
        'aria-haspopup': 'menu', 'aria-expanded': 'false', 'aria-label': text, id: `tallix-menu-${id}-${index}` });
      this.menubar.append(popup.element);
      popup.menu = element('div', 'menu', { role: 'menu', 'aria-labelledby': popup.element.id });
      popup.menu.hidden = true;
      this.layer.append(popup.menu);
      for (const item of items) {
        const point = t.menuPoints(id, text, item).item;
        const e = element('div', 'menu-item', { role: 'menuitem', tabindex: '-1', 'aria-label': item });
        const entry = { text: item, point, element: e };
        e.addEventListener('click', () => this.choose(popup, entry));
        popup.menu.append(e);
        popup.items.push(entry);
      }
      popup.half = popup.items.length > 1 ? Math.max(1, (popup.items[1].point[1] - popup.items[0].point[1]) >> 1) : popup.half;
      popup.element.addEventListener('click', () => this.openPopup(index));
      popup.element.addEventListener('keydown', (event) => this.barKey(event, index));
      popup.menu.addEventListener('keydown', (event) => this.menuKey(event, index));
      return popup;
    });
    this.place();
  }

  barKey(event, index) {
    const count = this.popups.length;
    const move = (to) => {
      for (const [i, p] of this.popups.entries()) p.element.tabIndex = i === to ? 0 : -1;
      this.popups[to].element.focus();
    };
    switch (event.key) {
      case 'ArrowLeft': move((index + count - 1) % count); break;
      case 'ArrowRight': move((index + 1) % count); break;
      case 'ArrowDown': case 'Enter': case ' ': this.openPopup(index); break;
      case 'Tab': return;
      default: this.forward(event); return;
    }
    event.preventDefault();
  }

  // Opens popup `index` as a click on its title does, and puts the focus on its first item.
  openPopup(index, clicked = true) {
    const popup = this.popups[index];
    if (this.open === popup) return;
    if (this.open) this.closePopup(false);
    if (clicked) this.click(popup.bar);
    else this.hover(popup.bar);
    this.open = popup;
    popup.element.setAttribute('aria-expanded', 'true');
    popup.menu.hidden = false;
    this.focusItem(popup, 0);
  }

  focusItem(popup, i) {
    const item = popup.items[i];
    if (!item) return;
    item.element.focus({ preventScroll: true });
    this.hover(item.point);
  }

  // Closes the twin's popup; `escape` also closes the program's, as Escape does there.
  closePopup(escape) {
    const popup = this.open;
    if (!popup) return;
    this.open = null;
    popup.element.setAttribute('aria-expanded', 'false');
    popup.element.focus({ preventScroll: true });
    popup.menu.hidden = true;
    if (escape) this.tallix.pressKey(this.win.id, 0x1B);
  }

  // The focus leaves the popup first, so that a box the item opens finds it on the menu bar.
  choose(popup, item) {
    this.closePopup(false);
    this.click(item.point);
  }

  menuKey(event, index) {
    const popup = this.popups[index];
    const at = popup.items.findIndex((item) => item.element === event.target);
    const count = this.popups.length;
    switch (event.key) {
      case 'ArrowDown': this.focusItem(popup, (at + 1) % popup.items.length); break;
      case 'ArrowUp': this.focusItem(popup, (at + popup.items.length - 1) % popup.items.length); break;
      case 'ArrowLeft': this.openPopup((index + count - 1) % count, false); break;
      case 'ArrowRight': this.openPopup((index + 1) % count, false); break;
      case 'Enter': case ' ': this.choose(popup, popup.items[at]); break;
      case 'Escape': this.closePopup(true); break;
      case 'Tab': this.closePopup(true); return;
      default: return;
    }
    event.preventDefault();
  }

  // ---- a box: its texts and its buttons ----------------------------------------------------------

  buildBox() {
    const t = this.tallix;
    const rows = lines(t.textOut(t.exports.tallix_controls(this.win.id)));
    this.controls = rows.map(([kind, left, top, right, bottom, text = '']) => {
      const button = kind === 'B';
      const e = button ? element('button', 'box-button', { type: 'button', 'aria-label': text }) : element('p', 'visually-hidden');
      if (!button) e.textContent = text;
      const control = { button, rect: [+left, +top, +right, +bottom], text, element: e };
      if (button) {
        e.addEventListener('click', () => this.click(this.centre(control.rect)));
        e.addEventListener('keydown', (event) => event.key !== 'Enter' && event.key !== ' ' && this.forward(event));
        e.addEventListener('keyup', (event) => event.key !== 'Enter' && event.key !== ' ' && this.forward(event));
      }
      this.layer.append(e);
      return control;
    });
    this.place();
  }
}
