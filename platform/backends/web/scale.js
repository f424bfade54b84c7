// How large the page draws the program's pictures: device pixels per program pixel, as a fraction
// num / den. A whole number where one suits the screen; on a phone held upright, where no whole number
// fills the width, the fraction that does, drawn with nearest-neighbour blocks (program pixel i covers
// device columns floor(i * num / den) up to floor((i + 1) * num / den)), so no two blocks differ by more
// than one device pixel and no colour is ever blended.

export const MaxScale = 8;
// Space left around the window on a phone held upright, in CSS pixels on each side.
export const SideMargin = 4;

// `view`: the viewport's width and height and the room below the window (the page's bar) in CSS pixels;
// `picture`: the main window's picture size; `chrome`: what its frame adds around the picture (CSS
// pixels); `step`: the size the user chose, as steps from the default (negative: smaller).
// Returns { num, den, smaller, larger }: the scale and whether a step each way is possible.
export function chooseScale({ search, devicePixelRatio, view, picture, chrome, step = 0 }) {
  const dpr = devicePixelRatio > 0 ? devicePixelRatio : 1;
  const asked = new URLSearchParams(search).get('scale');
  if (asked !== null && /^[0-9]+$/.test(asked) && +asked >= 1 && +asked <= MaxScale)
    return { num: +asked, den: 1, smaller: false, larger: false };
  const fitsAt = (n, width, height) =>
    (picture.width * n) / dpr + chrome.width <= width && (picture.height * n) / dpr + chrome.height <= height;
  // The largest whole scale within a box, 0 for none.
  const whole = (width, height) => {
    let n = 0;
    while (n < MaxScale && fitsAt(n + 1, width, height)) ++n;
    return n;
  };
  // The scale that fills a box, with the picture a whole number of device pixels wide.
  const filling = (width, height) => {
    const across = Math.floor((width - chrome.width) * dpr);
    const down = Math.floor((height - chrome.height) * dpr);
    const num = Math.min(across, Math.floor((down * picture.width) / picture.height));
    return { num: Math.max(1, num), den: picture.width };
  };
  const room = { width: view.width - 2 * SideMargin, height: view.height - view.below - 2 * SideMargin };
  let base;
  const upright = view.height > view.width;
  const n = upright ? whole(room.width, room.height) : whole(0.9 * view.width, 0.8 * view.height);
  if (n >= 1 && (!upright || (picture.width * n) / dpr + chrome.width >= 0.9 * view.width)) base = { num: n, den: 1 };
  else base = filling(room.width, room.height);
  const value = base.num / base.den;
  // A step goes to the next whole scale that way; never below the default's size or one, whichever is less.
  const lowest = Math.min(value, 1);
  let scale = base;
  if (step > 0) scale = { num: Math.min(MaxScale, Math.floor(value) + step), den: 1 };
  else if (step < 0) {
    const smaller = Math.ceil(value) + step;
    scale = smaller >= lowest && smaller >= 1 ? { num: smaller, den: 1 } : value <= 1 ? base : { num: 1, den: 1 };
  }
  const now = scale.num / scale.den;
  return { ...scale, smaller: now > lowest + 1e-9, larger: now < MaxScale };
}
