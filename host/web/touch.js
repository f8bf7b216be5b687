// Play by touch (webpage.js and webhost.js call into it). The game tells the
// page what the clicks of its wait act on (KorvalePage.targets); a finger
// acts at its release on the nearest of them within reach, so that every
// target is at least 44 CSS pixels wide and high to it, and a gap between
// two belongs to the nearer. Where more than one lies within reach of the
// press, a magnified view of the area under the finger shows the one that
// the release will act on; a slide moves the choice. A first tap on a board
// cell selects it (outlined by the page), a second on it places the tile.
// Large controls beside or below the screen send the panel's commands as
// clicks on the game's own buttons, and mirror the page's Undo. A mouse
// acts at once, as ever.
var KorvaleTouch = {
  reach: 22,      // CSS pixels beyond a target that a finger still hits it from
  press: null,    // the finger on the screen: { id, at, choice, magnified }
  selected: null, // the board cell that a first tap selected

  // The page's own preference: the large controls with a fine pointer too.
  preference: 'large-controls',
  labels: ['botões grandes', 'large controls'],
  // The controls, in their order, and their words in the game's languages.
  commands: ['turn-left', 'turn-right', 'mirror', 'pass', 'pause', 'palette', 'menu'],
  words: [
    { 'turn-left': 'Gira ←', 'turn-right': 'Gira →', mirror: 'Reverso', pass: 'Passo', pause: 'Pausa',
      palette: 'Paleta', menu: 'Menu' },
    { 'turn-left': 'Turn ←', 'turn-right': 'Turn →', mirror: 'Mirror', pass: 'Pass', pause: 'Pause',
      palette: 'Palette', menu: 'Menu' },
  ],

  // ---- Where a finger is, and what it hits ----------------------------------
  // The screen position under a pointer event (screen pixels, fractions
  // kept) and the CSS pixels of one screen pixel across and down.
  where: function(e) {
    var r = KorvalePage.canvas.getBoundingClientRect(), f = KorvalePage.frame;
    return { x: (e.clientX - r.left) * f.width / r.width, y: (e.clientY - r.top) * f.height / r.height,
             sx: r.width / f.width, sy: r.height / f.height };
  },

  // The distance in CSS pixels from p to a target, 0 inside it.
  distance: function(t, p) {
    var dx = Math.max(t.left - p.x, 0, p.x - (t.right + 1)), dy = Math.max(t.top - p.y, 0, p.y - (t.bottom + 1));
    return Math.hypot(dx * p.sx, dy * p.sy);
  },

  // The targets within reach of p, nearest first; none where a click
  // anywhere counts or the game takes no clicks.
  within: function(p) {
    var self = this, targets = KorvalePage.targets;
    if (targets.some(function(t) { return t.kind === 'anywhere'; })) return [];
    return targets.map(function(t) { return { t: t, d: self.distance(t, p) }; })
      .filter(function(n) { return n.d <= self.reach; })
      .sort(function(a, b) { return a.d - b.d; })
      .map(function(n) { return n.t; });
  },

  // The pixel of t nearest to p: where the click on it lands.
  pixelOf: function(t, p) {
    var clamp = function(v, lo, hi) { return Math.min(hi, Math.max(lo, Math.floor(v))); };
    return [clamp(p.x, t.left, t.right), clamp(p.y, t.top, t.bottom)];
  },

  centre: function(t) { return [Math.floor((t.left + t.right) / 2), Math.floor((t.top + t.bottom) / 2)]; },
  same: function(a, b) { return !!a && !!b && a.left === b.left && a.top === b.top && a.kind === b.kind; },

  // ---- A finger's press, slide and release ----------------------------------
  onDown: function(e) {
    KorvalePage.canvas.setPointerCapture(e.pointerId);
    this.press = { id: e.pointerId, magnified: false };
    this.follow(e);
  },

  follow: function(e) {
    var press = this.press, p = this.where(e), near = this.within(p);
    press.at = p;
    press.choice = near[0] || null;
    press.magnified = press.magnified || near.length > 1;
    if (press.magnified) this.magnify(e, p, press.choice);
  },

  onMove: function(e) {
    if (this.press && e.pointerId === this.press.id) this.follow(e);
  },

  onUp: function(e) {
    if (!this.press || e.pointerId !== this.press.id) return;
    this.follow(e);
    var choice = this.press.choice, p = this.press.at;
    this.end();
    if (KorvaleWeb.ended || KorvaleRecordings.watching) return;
    if (!choice) {
      var f = KorvalePage.frame;
      return KorvaleWeb.queueClick(this.pixelOf({ left: 0, top: 0, right: f.width - 1, bottom: f.height - 1 }, p));
    }
    if (choice.kind === 'cell' && !this.same(choice, this.selected)) return this.select(choice);
    if (choice.kind === 'cell') this.select(null);
    KorvaleWeb.queueClick(choice.kind === 'cell' ? this.centre(choice) : this.pixelOf(choice, p));
  },

  end: function() {
    this.press = null;
    this.lens.hidden = true;
  },

  // ---- The magnifier: the area under the finger, larger, above it (below
  // where there is no room), the chosen target outlined.
  lensSize: [200, 120],  // CSS pixels

  magnify: function(e, p, choice) {
    var lens = this.lens, dpr = window.devicePixelRatio || 1, size = this.lensSize;
    var c = KorvalePage.canvas, f = KorvalePage.frame;
    lens.width = Math.round(size[0] * dpr);
    lens.height = Math.round(size[1] * dpr);
    lens.style.width = size[0] + 'px';
    lens.style.height = size[1] + 'px';
    var room = document.documentElement, left = e.clientX - size[0] / 2, top = e.clientY - size[1] - 40;
    if (top < 0) top = e.clientY + 60;
    lens.style.left = Math.max(0, Math.min(room.clientWidth - size[0], left)) + 'px';
    lens.style.top = Math.max(0, Math.min(room.clientHeight - size[1], top)) + 'px';
    // m: CSS pixels of one screen pixel in the lens; the screen area around p.
    var m = Math.max(2, 2 * p.sx), w = size[0] / m, h = size[1] / m, x0 = p.x - w / 2, y0 = p.y - h / 2;
    var g = lens.getContext('2d'), k = c.width / f.width, s = m * dpr;
    g.fillStyle = '#000';
    g.fillRect(0, 0, lens.width, lens.height);
    g.imageSmoothingEnabled = false;
    g.drawImage(c, x0 * k, y0 * k, w * k, h * k, 0, 0, lens.width, lens.height);
    if (choice) {
      var box = [(choice.left - x0) * s, (choice.top - y0) * s, (choice.right + 1 - choice.left) * s,
                 (choice.bottom + 1 - choice.top) * s];
      g.lineWidth = 4 * dpr;
      g.strokeStyle = '#000';
      g.strokeRect.apply(g, box);
      g.lineWidth = 2 * dpr;
      g.strokeStyle = '#fff';
      g.strokeRect.apply(g, box);
    }
    lens.hidden = false;
  },

  // ---- The selected board cell, outlined over the screen --------------------
  select: function(cell) {
    this.selected = cell;
    this.fitted();
  },

  // The outline follows the screen's place and size.
  fitted: function() {
    var box = this.outline, t = this.selected, c = KorvalePage.canvas;
    if (!box) return;
    box.hidden = !t || c.hidden;
    if (box.hidden) return;
    var r = c.getBoundingClientRect(), f = KorvalePage.frame, sx = r.width / f.width, sy = r.height / f.height;
    box.style.left = r.left + t.left * sx + 'px';
    box.style.top = r.top + t.top * sy + 'px';
    box.style.width = (t.right + 1 - t.left) * sx + 'px';
    box.style.height = (t.bottom + 1 - t.top) * sy + 'px';
  },

  // A wait's new targets: a selection that is no longer among them goes, and
  // the controls whose buttons the wait has act. A wait's end (no targets)
  // changes neither, so that nothing blinks between two waits.
  targetsChanged: function(targets) {
    if (!targets.length) return;
    var self = this;
    if (this.selected && !targets.some(function(t) { return self.same(t, self.selected); })) this.select(null);
    this.buttons.forEach(function(button) { button.disabled = !self.commandTarget(button.name); });
  },

  commandTarget: function(command) {
    return KorvalePage.targets.filter(function(t) { return t.command === command; })[0] || null;
  },

  // ---- The large controls ---------------------------------------------------
  buttons: [],
  undo: null,  // the large Undo

  // Shown with a coarse pointer, or with the preference.
  showControls: function() {
    var shown = window.matchMedia('(pointer: coarse)').matches || !!KorvaleWeb.preferences()[this.preference];
    if (this.box.hidden === !shown) return;
    this.box.hidden = !shown;
    KorvalePage.refit();
  },

  setLanguage: function(language) {
    var words = this.words[language === 0 ? 0 : 1];
    this.buttons.forEach(function(button) { button.textContent = words[button.name]; });
    if (this.undo) this.undo.textContent = KorvalePage.texts[language === 0 ? 0 : 1].undo;
  },

  // The page's Undo button (webpage.js) as one more large control: there
  // and enabled when it is.
  undoChanged: function() {
    var own = KorvalePage.undo, big = this.undo;
    if (!big) return;
    big.disabled = own.disabled;
    if (big.hidden === own.hidden) return;
    big.hidden = own.hidden;
    KorvalePage.refit();
  },

  command: function(name) {
    var t = this.commandTarget(name);
    KorvalePage.focusGame();
    if (t && !KorvaleWeb.ended && !KorvaleRecordings.watching) KorvaleWeb.queueClick(this.centre(t));
  },

  // ---- Start ------------------------------------------------------------------
  start: function() {
    var self = this, canvas = KorvalePage.canvas, game = KorvalePage.game;
    this.lens = document.createElement('canvas');
    this.lens.id = 'magnifier';
    this.lens.hidden = true;
    this.outline = document.createElement('div');
    this.outline.id = 'selected-cell';
    this.outline.hidden = true;
    game.appendChild(this.lens);
    game.appendChild(this.outline);
    canvas.addEventListener('pointermove', function(e) { self.onMove(e); });
    canvas.addEventListener('pointerup', function(e) { self.onUp(e); });
    canvas.addEventListener('pointercancel', function() { self.end(); });
    this.box = KorvalePage.byId('commands');
    this.buttons = this.commands.map(function(name) {
      var button = document.createElement('button');
      button.type = 'button';
      button.name = name;
      button.disabled = true;
      button.addEventListener('click', function() { self.command(name); });
      self.box.appendChild(button);
      return button;
    });
    this.undo = document.createElement('button');
    this.undo.type = 'button';
    this.undo.name = 'undo';
    this.undo.addEventListener('click', function() { KorvalePage.undo.click(); });
    this.box.appendChild(this.undo);
    this.undoChanged();
    KorvaleWeb.addPreference(this.preference, false, this.labels);
    KorvalePage.preferences.querySelector('input[name="' + this.preference + '"]')
      .addEventListener('change', function() { self.showControls(); });
    window.matchMedia('(pointer: coarse)').addEventListener('change', function() { self.showControls(); });
    this.setLanguage(KorvalePage.language);
    this.showControls();
  },
};
