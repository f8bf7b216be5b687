// The page around the game (web.cpp and webhost.js call into it): the screen
// fitted to the window with even pixels, the controls beside or below it, the
// caption in the game's language, full screen, the undo button, and on touch
// screens a text field whose on-screen keyboard types the name of a record.
var KorvalePage = {
  // The page's texts in the game's languages (0 Portuguese, 1 English).
  texts: [
    { lang: 'pt', fullscreen: 'Tela cheia', typed: 'Seu nome', ended: 'O jogo terminou.', again: 'Jogar de novo',
      elsewhere: 'O jogo está aberto em outra aba.', takeOver: 'Jogar aqui', movedOn: 'O jogo continua em outra aba.',
      storage: 'Os recordes não podem ser guardados neste navegador.',
      line: 'Clique ou toque nos botões da tela. Para jogar com as teclas mostradas nela, escolha antes ' +
            '"Desativa mouse" no menu.',
      lineKeys: 'Clique ou toque nos botões da tela, ou use as teclas mostradas nela. Para colocar os dominós ' +
                'por letra e número, escolha antes "Desativa mouse" no menu.',
      preferences: 'Preferências', undo: 'Desfazer',
      notResumed: 'O jogo interrompido não pôde continuar como estava: começa um jogo novo.' },
    { lang: 'en', fullscreen: 'Full screen', typed: 'Your name', ended: 'The game has ended.', again: 'Play again',
      elsewhere: 'The game is open in another tab.', takeOver: 'Play here', movedOn: 'The game went on in another tab.',
      storage: 'Records cannot be kept in this browser.',
      line: 'Click or tap the buttons on the screen. To play with the keys shown there, choose "Mouse off" ' +
            'in the menu first.',
      lineKeys: 'Click or tap the buttons on the screen, or press the keys shown there. To place tiles by ' +
                'letter and digit, choose "Mouse off" in the menu first.',
      preferences: 'Preferences', undo: 'Undo',
      notResumed: 'The game cut short could not go on as it was: a new run starts.' },
  ],
  language: -1,

  setLanguage: function(language) {
    var t = this.texts[language];
    if (language === this.language || !t) return;
    this.language = language;
    document.documentElement.lang = t.lang;
    this.fullscreen.title = t.fullscreen;
    this.fullscreen.setAttribute('aria-label', t.fullscreen);
    this.undo.title = t.undo;
    this.undo.setAttribute('aria-label', t.undo);
    this.typed.placeholder = t.typed;
    this.typed.setAttribute('aria-label', t.typed);
    this.byId('ended-text').textContent = this.movedOn ? t.movedOn : t.ended;
    this.byId('again').textContent = t.again;
    KorvaleRecordings.label();
    KorvaleStatistics.label();
    this.byId('elsewhere-text').textContent = t.elsewhere;
    this.byId('take-over').textContent = t.takeOver;
    this.storage.textContent = t.storage;
    if (this.notResumed) this.notice.textContent = t.notResumed;
    var summary = this.preferences.querySelector('summary');
    summary.title = t.preferences;
    summary.setAttribute('aria-label', t.preferences);
    Array.from(this.preferences.querySelectorAll('label')).forEach(function(label) {
      label.lastChild.textContent = ' ' + KorvaleWeb.preferenceLabels[label.firstChild.name][language];
    });
    KorvaleTouch.setLanguage(language);
    KorvaleRanked.setLanguage(language);
    this.showCaption();
  },

  // The caption: what a keyboard player must know, which the keys-with-mouse
  // preference changes.
  showCaption: function() {
    var t = this.texts[this.language] || this.texts[1];
    this.line.textContent = KorvaleRecordings.watching ? KorvaleRecordings.caption()
      : KorvaleWeb.preferences()['keys-with-mouse'] ? t.lineKeys : t.line;
    this.refit();
  },

  // ---- The screen: the canvas holds the frame scaled by the largest whole
  // number of device pixels that fits (nearest), and the browser shows it
  // smoothly at the fitted size. At a whole multiple the canvas holds the
  // frame itself, which the browser shows with each screen pixel a block of
  // device pixels (image-rendering: pixelated).
  frame: null,   // the game's screen, one pixel per screen pixel
  drawn: false,

  openScreen: function(width, height) {
    this.frame.width = width;
    this.frame.height = height;
    this.image = this.frame.getContext('2d').createImageData(width, height);
    this.canvas.hidden = false;
    if (!this.ratioWatched) this.watchPixelRatio();  // from here on (a media query lays the page out)
    this.ratioWatched = true;
    this.fit();
  },

  closeScreen: function() {
    this.canvas.hidden = true;
    this.drawn = false;
  },

  showFrame: function(rgba) {
    this.image.data.set(rgba);
    this.drawn = true;
    this.frameDrawn = false;
    this.draw();
  },

  // The frame canvas takes the image only when the scaled copy is drawn from it.
  draw: function() {
    var f = this.frame, c = this.canvas, out = c.getContext('2d');
    if (c.width === f.width && c.height === f.height) return out.putImageData(this.image, 0, 0);
    if (!this.frameDrawn) f.getContext('2d').putImageData(this.image, 0, 0);
    this.frameDrawn = true;
    out.imageSmoothingEnabled = false;
    out.drawImage(f, 0, 0, c.width, c.height);
  },

  // The canvas fills the largest 4:3 area that the controls leave, in whole
  // device pixels on whole device pixels; centred in the window where the
  // controls still fit beside or below it, else next to them. Its place and
  // size are whole multiples of the smallest whole CSS length that is also a
  // whole number of device pixels, so that a browser snapping to either
  // shows every canvas pixel on one device pixel. The window's size and the
  // controls' room are measured again only after a change to either
  // (refit), so that the screen's own changes lay nothing out.
  room: null,

  refit: function() {
    this.room = null;
    this.fit();
  },

  // The window's size and the controls' room, when not known. The host asks
  // for them while it waits for the player's files, so that the controls'
  // first layout is done before the screen shows.
  measure: function() {
    if (this.room) return;
    var width = document.documentElement.clientWidth, height = document.documentElement.clientHeight;
    this.room = { W: width, H: height, place: document.fullscreenElement === this.game
      ? { side: false, width: 0, height: 0 } : this.placeControls(width, height) };
  },

  fit: function() {
    // Nothing is laid out for a screen not shown yet but what the host asks
    // for (measure): the browser lays the page out in its own time meanwhile.
    if (this.canvas.hidden) return;
    this.measure();
    var W = this.room.W, H = this.room.H, place = this.room.place;
    var dpr = window.devicePixelRatio || 1, c = this.canvas, u = this.snapUnit(dpr);
    var snap = function(v) { return Math.max(0, Math.floor(v / u) * u); };
    var aw = snap((W - place.width) * dpr), ah = snap((H - place.height) * dpr);
    var w = Math.max(u, snap(Math.min(aw, ah * 4 / 3))), h = Math.max(u, snap(Math.min(ah, w * 3 / 4 + u / 2)));
    var x = snap((W * dpr - w) / 2), y = snap((H * dpr - h) / 2);
    if (place.side) x = Math.min(x, snap(aw - w));
    else y = Math.min(y, snap(ah - h));
    // The canvas holds the frame at the whole multiple that fits; the browser
    // shows it at the fitted size, smoothly unless that is the multiple.
    var f = this.frame, kx = Math.max(1, Math.floor(w / f.width)), ky = Math.max(1, Math.floor(h / f.height));
    var whole = w === f.width * kx && h === f.height * ky;
    var cw = whole ? f.width : f.width * kx, ch = whole ? f.height : f.height * ky;
    if (c.width !== cw || c.height !== ch) {
      c.width = cw;
      c.height = ch;
    }
    c.style.imageRendering = whole ? 'pixelated' : 'auto';
    c.style.left = x / dpr + 'px';
    c.style.top = y / dpr + 'px';
    c.style.width = w / dpr + 'px';
    c.style.height = h / dpr + 'px';
    var s = this.controls.style;
    s.left = place.side ? (x + w) / dpr + 'px' : '';
    s.top = (place.side ? y : y + h) / dpr + 'px';
    if (this.drawn) this.draw();
    this.fitCursor(w / this.frame.width / dpr);
    KorvaleTouch.fitted();
  },

  // The device pixels of the smallest whole number of CSS pixels that covers
  // whole device pixels (1 at ratio 1, 3 at 1.5, 5 at 1.25).
  snapUnit: function(dpr) {
    for (var n = 1; n <= 16; n++)
      if (Math.abs(n * dpr - Math.round(n * dpr)) < 1e-3) return Math.round(n * dpr);
    return 1;
  },

  // The controls beside or below the screen, whichever leaves it more room;
  // the caption only where it costs the screen at most 2 %. Returns the room
  // they take: { side, width, height } (CSS pixels).
  placeControls: function(W, H) {
    var c = this.controls, line = this.line, best = {};
    c.style.left = c.style.top = '0';
    [true, false].forEach(function(caption) {
      ['side', 'below'].forEach(function(mode) {
        line.hidden = !caption;
        c.className = mode;
        var side = mode === 'side';
        var room = { caption: caption, side: side, width: side ? c.offsetWidth : 0, height: side ? 0 : c.offsetHeight };
        // A column taller than the window does not fit beside the screen.
        room.scale = side && c.offsetHeight > H ? -1 : Math.min((W - room.width) / 4, (H - room.height) / 3);
        if (!best[caption] || room.scale > best[caption].scale) best[caption] = room;
      });
    });
    var pick = best[true].scale >= 0.98 * best[false].scale ? best[true] : best[false];
    line.hidden = !pick.caption;
    c.className = pick.side ? 'side' : 'below';
    return pick;
  },

  // ---- The mouse cursor: the hand drawn at the screen's scale -------------
  cursorShape: function(andMask, xorMask, hotX, hotY) {
    this.cursor = { and: andMask, xor: xorMask, hotX: hotX, hotY: hotY };
    this.fit();
  },

  fitCursor: function(scale) {
    var c = this.cursor, k = Math.max(1, Math.round(scale));
    if (c && (c !== this.cursorDrawn || k !== this.cursorScale)) {
      this.cursorDrawn = c;
      this.cursorScale = k;
      var image = document.createElement('canvas');
      image.width = image.height = 16 * k;
      var g = image.getContext('2d');
      // Black where both masks are 0, white where the cursor mask is 1.
      for (var row = 0; row < 16; row++)
        for (var col = 0; col < 16; col++) {
          var bit = 0x8000 >> col, screen = c.and[row] & bit, hand = c.xor[row] & bit;
          if (screen && !hand) continue;
          g.fillStyle = hand ? '#fff' : '#000';
          g.fillRect(col * k, row * k, k, k);
        }
      this.cursorImage = image.toDataURL();
      this.cursorCss = 'url(' + this.cursorImage + ') ' + c.hotX * k + ' ' + c.hotY * k + ', pointer';
    }
    this.showCursor(this.cursorShown);
  },

  showCursor: function(shown) {
    this.cursorShown = !!shown;
    this.canvas.style.cursor = shown && this.cursorCss ? this.cursorCss : 'none';
    this.showPadPointer();
  },

  // ---- The pad's pointer: the hand drawn over the canvas where the pad
  // put it (the browser's own pointer cannot be moved), while the cursor is
  // shown; a move of the mouse over the canvas takes its place.
  padAt: null,  // the screen pixel, while the pad's pointer is the pointer

  padPointer: function(x, y) {
    this.padAt = [x, y];
    this.showPadPointer();
  },

  showPadPointer: function() {
    var hand = this.padHand, c = this.cursor;
    if (!hand && this.padAt) {
      hand = this.padHand = document.createElement('div');
      hand.id = 'pad-pointer';
      hand.style.cssText = 'position: absolute; pointer-events: none; background-size: 100% 100%';
      this.game.appendChild(hand);
    }
    if (!hand) return;
    hand.hidden = !(this.padAt && this.cursorShown && c && this.cursorImage);
    if (hand.hidden) return;
    var s = this.canvas.style, k = parseFloat(s.width) / this.frame.width;
    var size = 16 * this.cursorScale;
    hand.style.backgroundImage = 'url(' + this.cursorImage + ')';
    hand.style.width = hand.style.height = size + 'px';
    hand.style.left = parseFloat(s.left) + (this.padAt[0] + 0.5) * k - c.hotX * this.cursorScale + 'px';
    hand.style.top = parseFloat(s.top) + (this.padAt[1] + 0.5) * k - c.hotY * this.cursorScale + 'px';
  },

  mouseMoved: function(e) {
    if (!this.padAt) return;
    var at = this.screenPixel(e);
    this.padAt = null;
    this.showPadPointer();
    _KorvalePadPointerAt(at[0], at[1]);
  },

  // A press on the canvas: the screen pixel under it.
  screenPixel: function(e) {
    var r = this.canvas.getBoundingClientRect(), f = this.frame;
    var clamp = function(v, n) { return Math.min(n - 1, Math.max(0, Math.floor(v))); };
    return [clamp((e.clientX - r.left) * f.width / r.width, f.width),
            clamp((e.clientY - r.top) * f.height / r.height, f.height)];
  },

  // Keys go to the game, or to the name field while it is shown.
  focusGame: function() {
    (this.entry.hidden ? this.canvas : this.typed).focus();
  },

  // ---- The name entry on a touch screen. The field holds what the game
  // holds; the player's changes to it become keys: the added characters, a
  // Backspace for each removed one.
  typedText: '',

  textEntry: function(waiting, text) {
    if (!waiting) {
      if (this.entry.hidden) return;
      this.entry.hidden = true;
      this.typed.blur();
      this.refit();
      return;
    }
    if (this.entry.hidden) {
      if (!window.matchMedia('(pointer: coarse)').matches) return;
      this.entry.hidden = false;
      this.typed.value = this.typedText = '';
      this.refit();
      this.typed.focus();
    }
    // Once the game has taken every key, a field that differs (a refused
    // character, Esc) shows the game's text.
    if (!KorvaleWeb.keysWaiting() && this.typed.value.toUpperCase() !== text.toUpperCase())
      this.typed.value = this.typedText = text;
  },

  onTyped: function() {
    var was = Array.from(this.typedText), now = Array.from(this.typed.value), same = 0;
    while (same < was.length && same < now.length && was[same] === now[same]) same++;
    var codes = [].concat.apply([], was.slice(same).map(function() { return KorvaleWeb.keyCodes('Backspace'); }));
    now.slice(same).forEach(function(ch) {
      var code = KorvaleWeb.cp437.get(ch);
      if (code !== undefined) codes.push(code);
    });
    this.typedText = this.typed.value;
    KorvaleWeb.queueKeys(codes);
  },

  // ---- What the game's clicks act on now, as the game tells it at each
  // wait for a click: { kind, left, top, right, bottom, command } in screen
  // pixels, edges included; kind 'button', 'cell' or 'anywhere', command a
  // panel button's (below) or ''. None while the game takes no clicks.
  targets: [],
  // HostTargetKind's and HostCommand's names, in their order (host.h).
  targetKinds: ['button', 'cell', 'anywhere'],
  commands: ['', 'turn-left', 'turn-right', 'mirror', 'pass', 'pause', 'palette', 'menu'],

  clickTargets: function(fields) {
    var targets = [];
    for (var i = 0; i + 6 <= fields.length; i += 6)
      targets.push({ kind: this.targetKinds[fields[i]], left: fields[i + 1], top: fields[i + 2],
                     right: fields[i + 3], bottom: fields[i + 4], command: this.commands[fields[i + 5]] });
    this.targets = targets;
    KorvaleTouch.targetsChanged(targets);
  },

  // ---- Offline: once the game runs (its files all loaded), the service
  // worker keeps them. Where there is none (an insecure origin), the page
  // simply plays online.
  keepOffline: function() {
    if (this.offlineAsked || !('serviceWorker' in navigator)) return;
    this.offlineAsked = true;
    navigator.serviceWorker.register('sw.js').catch(function(e) {
      console.warn('korvale: the game is not kept for offline play: ' + e);
    });
  },

  // ---- Undo: a button beside the game while the undo preference is on,
  // which takes back the game's last action while the game offers it.
  showUndo: function() {
    var shown = !!KorvaleWeb.preferences()['undo'];
    if (this.undo.hidden !== shown) return;
    this.undo.hidden = !shown;
    KorvaleTouch.undoChanged();
    this.refit();
  },

  offerUndo: function(offered) {
    this.undo.disabled = !offered;
    KorvaleTouch.undoChanged();
  },

  // ---- The player's preferences: a box for each, as the program tells
  // them, stored by the host's side and taken by the game from the next
  // screen it draws.
  addPreference: function(name, on) {
    var label = document.createElement('label'), input = document.createElement('input'), self = this;
    input.type = 'checkbox';
    input.name = name;
    input.checked = on;
    input.addEventListener('change', function() {
      KorvaleWeb.setPreference(name, input.checked);
      self.showCaption();
      self.showUndo();
      self.focusGame();
    });
    label.appendChild(input);
    label.appendChild(document.createTextNode(' ' + KorvaleWeb.preferenceLabels[name][this.language]));
    // The game's boxes first, the page's own (KorvaleTouch's) after them.
    var panel = this.preferences.querySelector('.panel');
    var own = panel.querySelector('input[name="' + KorvaleTouch.preference + '"]');
    panel.insertBefore(label, own ? own.parentNode : null);
    this.showCaption();
    this.showUndo();
  },

  // ---- The end -------------------------------------------------------------
  // movedOn: another tab took the game over.
  showEnded: function(movedOn) {
    this.movedOn = !!movedOn;
    if (movedOn) this.byId('ended-text').textContent = this.texts[this.language].movedOn;
    this.byId('elsewhere').hidden = true;
    this.game.hidden = this.controls.hidden = true;
    this.byId('ended').hidden = false;
    this.byId('again').focus();
  },

  // ---- One tab at a time: while another tab plays, this one offers to take
  // the game over; resolves when the player chooses to.
  offerTakeOver: function() {
    var self = this, box = this.byId('elsewhere'), button = this.byId('take-over');
    this.game.hidden = this.controls.hidden = true;
    box.hidden = false;
    button.focus();
    return new Promise(function(resolve) {
      button.addEventListener('click', function() {
        box.hidden = true;
        self.game.hidden = self.controls.hidden = false;
        self.refit();
        resolve();
      }, { once: true });
    });
  },

  // The browser keeps no files (no IndexedDB, no room, a failed store): said
  // beside the game, which plays on, until a store succeeds.
  showStorageFault: function(shown) {
    if (this.storage.hidden !== shown) return;
    this.storage.hidden = !shown;
    this.refit();
  },

  // A word about the recordings beside the game (one that cannot be opened),
  // or none.
  showNotice: function(text) {
    this.notice.textContent = text || '';
    this.notice.hidden = !text;
    this.refit();
  },

  // A resume that could not go on, said once beside the game in its language.
  showNotResumed: function() {
    this.notResumed = true;
    this.showNotice(this.texts[this.language].notResumed);
  },

  // ---- A watch's state over the screen for a moment at each change: paused,
  // the pace, nothing once it plays on after a pause; its end, a while longer
  // (recordings.js tells). The box lies over the canvas, never in it.
  watchWords: [{ paused: 'em pausa', pace: 'ritmo' }, { paused: 'paused', pace: 'pace' }],
  watchState: null,
  watchStateTimer: 0,

  showWatchState: function(resumed) {
    var r = KorvaleRecordings, w = this.watchWords[this.language === 0 ? 0 : 1], box = this.watchState;
    var pace = r.pace >= 1 ? r.pace + '×' : r.pace === 0.5 ? '½×' : r.pace === 0.25 ? '¼×' : '1/' + 1 / r.pace + '×';
    var text = r.ended ? r.caption() : resumed ? '' : r.paused
      ? w.paused + (r.pace === 1 ? '' : ', ' + w.pace + ' ' + pace) : w.pace + ' ' + pace;
    if (!box) {
      box = this.watchState = document.createElement('div');
      box.id = 'watch-state';
      box.style.cssText = 'position: absolute; transform: translateX(-50%); padding: 2px 10px; background: #000; ' +
        'color: #fff; font: bold 16px monospace; white-space: nowrap; pointer-events: none';
      this.game.appendChild(box);
    }
    var c = this.canvas.style;
    box.style.left = parseFloat(c.left) + parseFloat(c.width) / 2 + 'px';
    box.style.top = parseFloat(c.top) + parseFloat(c.height) / 60 + 'px';
    box.textContent = text;
    box.hidden = !text;
    clearTimeout(this.watchStateTimer);
    this.watchStateTimer = setTimeout(function() { box.hidden = true; }, r.ended ? 3000 : 1500);
  },

  // ---- Start -----------------------------------------------------------------
  byId: function(id) { return document.getElementById(id); },

  start: function() {
    var self = this;
    this.game = this.byId('game');
    this.canvas = this.byId('screen');
    this.controls = this.byId('controls');
    this.line = this.byId('line');
    this.storage = this.byId('storage');
    this.notice = this.byId('notice');
    this.fullscreen = this.byId('fullscreen');
    this.undo = this.byId('undo');
    this.entry = this.byId('entry');
    this.typed = this.byId('typed');
    this.preferences = this.byId('preferences');
    this.frame = document.createElement('canvas');
    this.fullscreen.hidden = !document.fullscreenEnabled;
    this.fullscreen.addEventListener('click', function() {
      self.game.requestFullscreen().catch(function() {});
      self.focusGame();
    });
    this.undo.addEventListener('click', function() {
      KorvaleWeb.takeBack();
      self.focusGame();
    });
    this.typed.addEventListener('input', function() { self.onTyped(); });
    this.entry.addEventListener('submit', function(e) {
      // An on-screen keyboard's Enter that came as no key event.
      e.preventDefault();
      KorvaleWeb.queueKeys(KorvaleWeb.keyCodes('Enter'));
    });
    this.byId('again').addEventListener('click', function() { location.reload(); });
    window.addEventListener('resize', function() { self.refit(); });
    document.addEventListener('fullscreenchange', function() { self.refit(); });
    this.setLanguage(1);
    KorvaleTouch.start();
    KorvaleRanked.start();
  },

  // A window moved to a screen of another pixel ratio is fitted again.
  watchPixelRatio: function() {
    var self = this;
    window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)').addEventListener('change',
      function() {
        self.refit();
        self.watchPixelRatio();
      }, { once: true });
  },
};
