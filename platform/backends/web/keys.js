// The keyboard as the program knows it: the 16-bit platform's virtual-key codes for the browser's key
// events, the character a key press types, the modifier bits, and which keys the browser keeps acting on.

const Shift = 1, Ctrl = 2, Alt = 4;

// Virtual-key codes of the 16-bit platform for the keys the browser names.
const NamedKeys = {
  Backspace: 0x08, Tab: 0x09, Clear: 0x0C, Enter: 0x0D, Shift: 0x10, Control: 0x11, Alt: 0x12,
  Pause: 0x13, CapsLock: 0x14, Escape: 0x1B, ' ': 0x20, PageUp: 0x21, PageDown: 0x22, End: 0x23,
  Home: 0x24, ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28, Insert: 0x2D,
  Delete: 0x2E,
};
// The punctuation keys by their place (a US keyboard's), with the codes the desktop reports for them.
const PunctuationKeys = {
  Minus: 0xBD, Equal: 0xBB, BracketLeft: 0xDB, BracketRight: 0xDD, Backslash: 0xDC, Semicolon: 0xBA,
  Quote: 0xDE, Backquote: 0xC0, Comma: 0xBC, Period: 0xBE, Slash: 0xBF,
};
const NumpadOperators = {
  NumpadMultiply: 0x6A, NumpadAdd: 0x6B, NumpadSubtract: 0x6D, NumpadDecimal: 0x6E, NumpadDivide: 0x6F,
  NumpadEnter: 0x0D,
};

// The virtual key for a keyboard event, or 0 for a key the program has no code for. Letters and digits go
// by their place on the keyboard, as a desktop's key codes do; the keypad's digits are digits only while
// num lock is on (the browser then reports the digit) and cursor keys otherwise.
export function virtualKey(event) {
  const code = event.code || '';
  let m = /^Key([A-Z])$/.exec(code);
  if (m) return m[1].charCodeAt(0);
  m = /^Digit([0-9])$/.exec(code);
  if (m) return m[1].charCodeAt(0);
  m = /^F([0-9]{1,2})$/.exec(code);
  if (m && +m[1] >= 1 && +m[1] <= 12) return 0x70 + +m[1] - 1;
  if (code in PunctuationKeys) return PunctuationKeys[code];
  if (code.startsWith('Numpad')) {
    if (/^[0-9]$/.test(event.key)) return 0x60 + +event.key;
    if (code in NumpadOperators && (code !== 'NumpadDecimal' || event.key !== 'Delete'))
      return NumpadOperators[code];
  }
  return NamedKeys[event.key] || 0;
}

// The printable character a key press types (a single code point, as the layout gives it), or 0: none
// with Ctrl, Alt or Meta held (they make commands, not text), except AltGr's.
export function characterOf(event) {
  const altGraph = event.getModifierState && event.getModifierState('AltGraph');
  if ((event.ctrlKey || event.altKey || event.metaKey) && !altGraph) return 0;
  const points = [...(event.key || '')];
  return points.length === 1 && event.key.codePointAt(0) >= 0x20 ? event.key.codePointAt(0) : 0;
}

export function modifiersOf(event) {
  return (event.shiftKey ? Shift : 0) | (event.ctrlKey ? Ctrl : 0) | (event.altKey ? Alt : 0);
}

// Keys the browser keeps for itself (reload, developer tools, full screen, its own shortcuts): the
// program still hears them, but the browser acts on them as always.
export function browserKeeps(event, key) {
  if (key >= 0x70 && key <= 0x7B && key !== 0x79 && !(key === 0x73 && event.altKey)) return true;
  if ((event.ctrlKey || event.metaKey) && key !== 0x2D && key !== 0x11) return true;
  return key === 0x09;   // Tab moves the focus on; a dialog takes it below
}
