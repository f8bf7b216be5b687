// The page's recordings (web.cpp and webhost.js call into it): the list of
// the runs kept in the browser's storage with their date, board, colours
// and score, a download of each, and the watching of one (from the list,
// opened or dropped on the page): the page is loaded anew with it, and the
// program plays it at its pace in a folder of the page's memory.
var KorvaleRecordings = {
  folder: '/korvale/recordings',
  // The recording to watch is handed to the next load in an IndexedDB store
  // of its own (a file of any size the browser has room for); the next load's
  // address, ending in ?watch, says that it watches it.
  database: 'korvale-watch',
  urls: [],  // the download links' files of the list shown
  texts: [
    { title: 'Gravações', none: 'Nenhuma gravação ainda.', watch: 'Assistir', download: 'Baixar',
      open: 'Abrir uma gravação…', board: 'tabuleiro', colours: 'cores', score: 'pontos',
      watching: 'Assistindo a uma gravação: Espaço pausa, → acelera, ← desacelera, Esc termina.',
      refused: 'A gravação não pôde ser aberta: ',
      ended: 'A gravação terminou: pressione uma tecla.',
      invalid: 'Este arquivo não é uma gravação: pressione uma tecla.' },
    { title: 'Recordings', none: 'No recordings yet.', watch: 'Watch', download: 'Download',
      open: 'Open a recording…', board: 'board', colours: 'colours', score: 'score',
      watching: 'Watching a recording: Space pauses, → faster, ← slower, Esc ends.',
      refused: 'The recording could not be opened: ',
      ended: 'The recording has ended: press a key.',
      invalid: 'This file is no recording: press a key.' },
  ],
  watching: false,
  ended: false,
  pace: 1,
  paused: false,
  wake: null,  // ends the current pause of a wait line early, when a key changes the pace

  text: function() { return this.texts[KorvalePage.language === 0 ? 0 : 1]; },

  // The page's caption while a recording is watched.
  caption: function() {
    var t = this.text();
    return this.ended ? (this.played ? t.ended : t.invalid) : t.watching;
  },

  // ---- What a recording says about its run ----------------------------
  // The bytes of the line "verb NAME HEX", or null.
  bytesOf: function(text, verb, name) {
    var m = new RegExp('^' + verb + ' ' + name.replace('.', '\\.') + ' ([0-9A-F]*)$', 'm').exec(text);
    if (!m) return null;
    var bytes = [];
    for (var i = 0; i + 1 < m[1].length; i += 2) bytes.push(parseInt(m[1].substr(i, 2), 16));
    return bytes;
  },

  // The best score that the run entered in the records (null when none),
  // as the module reads the records files before and after it.
  enteredScore: function(before, after) {
    if (!after || !runtimeInitialized) return null;
    HEAPU8.set(before.concat(after), _KorvaleAskBuffer(before.length + after.length));
    return _KorvaleEnteredScore(before.length) || null;
  },

  // Date and time, board size and colour count at the start, and the best
  // score the run entered in the records (null when none).
  summary: function(text) {
    var clock = /^clock (\d\d:\d\d)/m.exec(text), date = /^date (\S+)/m.exec(text);
    var cfg = this.bytesOf(text, 'file', 'KORVALE.CFG') || [2, 0, 4, 0];
    var best = this.enteredScore(this.bytesOf(text, 'file', 'KORVALE.REC') || [], this.bytesOf(text, 'expect', 'KORVALE.REC'));
    return { when: (date ? date[1] : '') + ' ' + (clock ? clock[1] : ''), board: cfg[0] | cfg[1] << 8,
             colours: cfg[2] | cfg[3] << 8, score: best };
  },

  // ---- The list ---------------------------------------------------------
  // The recordings with something in them (a run's file is written from its
  // first input on), newest first.
  names: function() {
    var folder = this.folder;
    try {
      return FS.readdir(folder).filter(function(n) {
        return /\.txt$/.test(n) && FS.stat(folder + '/' + n).size > 0;
      }).sort().reverse();
    } catch (e) {
      return [];
    }
  },

  // The control's texts in the game's language (once the control is there).
  label: function() {
    if (!this.details) return;
    var t = this.text(), summary = this.details.querySelector('summary');
    summary.title = t.title;
    summary.setAttribute('aria-label', t.title);
    this.panel.querySelector('label span').textContent = t.open;
  },

  fill: function() {
    var t = this.text(), self = this, list = this.panel.querySelector('ul');
    this.label();
    list.textContent = '';
    // The links of the list shown before let go of their files.
    this.urls.forEach(function(url) { URL.revokeObjectURL(url); });
    this.urls = [];
    var names = this.names();
    if (names.length === 0) list.appendChild(document.createElement('li')).textContent = t.none;
    names.forEach(function(name) {
      var text = new TextDecoder().decode(FS.readFile(self.folder + '/' + name));
      var s = self.summary(text), item = document.createElement('li');
      item.appendChild(document.createElement('span')).textContent = s.when + ' · ' + t.board + ' ' + s.board +
        ' · ' + s.colours + ' ' + t.colours + (s.score === null ? '' : ' · ' + s.score + ' ' + t.score) + ' ';
      var watch = item.appendChild(document.createElement('button'));
      watch.type = 'button';
      watch.textContent = t.watch;
      watch.addEventListener('click', function() { self.watch(text); });
      var link = item.appendChild(document.createElement('a'));
      link.textContent = t.download;
      link.download = name;
      link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
      self.urls.push(link.href);
      list.appendChild(item);
    });
  },

  // The watch store, opened; then the transaction's request on it.
  watchStore: function(mode, use) {
    var self = this;
    return new Promise(function(resolve, reject) {
      var open = indexedDB.open(self.database);
      open.onupgradeneeded = function() { open.result.createObjectStore('watch'); };
      open.onerror = function() { reject(open.error); };
      open.onsuccess = function() {
        var db = open.result, t = db.transaction('watch', mode), request = use(t.objectStore('watch'));
        t.oncomplete = function() { db.close(); resolve(request.result); };
        t.onabort = t.onerror = function() { db.close(); reject(t.error || request.error); };
      };
    });
  },

  // The page is loaded anew to watch the recording (text or a file); one
  // that cannot be handed over is said beside the game.
  watch: function(recording) {
    var t = this.text();
    this.watchStore('readwrite', function(store) { return store.put(recording, 1); }).then(function() {
      location.replace(location.pathname + '?watch');
    }).catch(function(e) {
      KorvalePage.showNotice(t.refused + (e && e.message || e));
    });
  },

  watchFile: function(file) {
    if (file) this.watch(file);
  },

  // ---- Watching (the program asks) ----------------------------------------
  // True when this load is to watch a recording: one at an address (the
  // page's own ending in #watch=URL, as a records service links its runs) is
  // fetched, one handed over is taken from its store at once (the store let
  // go of it).
  watchAsked: function() {
    var url = /^#watch=(.+)$/.exec(location.hash);
    if (url) {
      history.replaceState(null, '', location.pathname + location.search);
      this.asked = fetch(decodeURIComponent(url[1])).then(function(response) {
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        return response.text();
      });
      return true;
    }
    if (location.search !== '?watch') return false;
    history.replaceState(null, '', location.pathname + location.hash);
    this.asked = this.watchStore('readwrite', function(store) {
      var request = store.get(1);
      store.delete(1);
      return request;
    }).then(function(recording) {
      return recording === undefined ? null : typeof recording === 'string' ? recording : recording.text();
    });
    return true;
  },

  // The length of the recording to watch, or -1 to play.
  watchLength: async function() {
    var text = null;
    try {
      text = this.asked ? await this.asked : null;
    } catch (e) {
      KorvalePage.showNotice(this.text().refused + (e && e.message || e));
    }
    if (text === null) return -1;
    this.watchText = text;
    this.watching = true;
    this.details.hidden = true;
    KorvalePage.showCaption();
    return lengthBytesUTF8(text);
  },

  watchCopy: function(into, size) { stringToUTF8(this.watchText, into, size); },

  // A wait line's milliseconds pass at the pace, not while paused.
  watchTime: async function(ms) {
    KorvaleWeb.showFrame();
    var self = this, left = ms;
    while (left > 0 || this.paused) {
      // The time until now passed at the pace and pause that held meanwhile.
      var start = performance.now(), pace = this.pace, paused = this.paused;
      await new Promise(function(resolve) {
        self.wake = resolve;
        if (!paused) setTimeout(resolve, left / pace);
      });
      if (!paused) left -= (performance.now() - start) * pace;
    }
    this.wake = null;
  },

  // Space pauses, Right doubles the pace, Left halves it, Esc ends.
  onKey: function(e) {
    if (e.key === 'Escape') return location.reload();
    if (e.key === ' ') this.paused = !this.paused;
    else if (e.key === 'ArrowRight') this.pace = Math.min(this.pace * 2, 64);
    else if (e.key === 'ArrowLeft') this.pace = Math.max(this.pace / 2, 1 / 64);
    else return;
    e.preventDefault();
    KorvalePage.showWatchState(e.key === ' ' && !this.paused);
    if (this.wake) this.wake();
  },

  // The last screen stays until a key or a click; then the page plays again.
  watchEnd: async function(played) {
    KorvaleWeb.showFrame();
    this.ended = true;
    this.played = !!played;
    KorvalePage.showCaption();
    KorvalePage.measure();  // the caption placed, also where no screen was shown
    KorvalePage.showWatchState(false);
    await new Promise(function(resolve) {
      document.addEventListener('keydown', resolve, { once: true });
      document.addEventListener('pointerdown', resolve, { once: true });
    });
    location.reload();
    await new Promise(function() {});
  },

  // ---- Start --------------------------------------------------------------
  start: function() {
    var self = this;
    this.details = document.getElementById('recordings');
    this.panel = this.details.querySelector('.panel');
    this.label();
    this.details.addEventListener('toggle', function() { if (self.details.open) self.fill(); });
    this.panel.querySelector('input').addEventListener('change', function(e) { self.watchFile(e.target.files[0]); });
    document.addEventListener('dragover', function(e) { e.preventDefault(); });
    document.addEventListener('drop', function(e) {
      e.preventDefault();
      self.watchFile(e.dataTransfer.files[0]);
    });
  },
};
