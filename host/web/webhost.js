// The host side of the page (web.cpp calls into it): DOS key codes from
// keyboard events, left-button presses in screen pixels, the waits, a square
// wave scheduled by time stamp, the clock, and the player's files kept in
// IndexedDB. The page around the screen is webpage.js (KorvalePage).
var KorvaleWeb = {
  // ---- Keys: DOS key codes (a character, or 0 and a PC scan code) ---------
  // The game's table of DOS keys, from the module at start: name -> codes.
  dosKeys: null,
  early: [],  // key events before the program started, which hands the table
  // The table's names of the browser's keys without a character.
  keyNames: {
    Enter: 'Enter', Escape: 'Esc', Backspace: 'Backspace', Tab: 'Tab', F1: 'F1', F2: 'F2', F3: 'F3', F4: 'F4',
    F5: 'F5', F6: 'F6', F7: 'F7', F8: 'F8', F9: 'F9', F10: 'F10', F11: 'F11', F12: 'F12', Home: 'Home',
    ArrowUp: 'Up', PageUp: 'PgUp', ArrowLeft: 'Left', ArrowRight: 'Right', End: 'End', ArrowDown: 'Down',
    PageDown: 'PgDn', Insert: 'Ins', Delete: 'Del',
  },
  cp437: new Map(),  // character -> code page 437 code, from the game's table
  // Input events waiting for the program's waits, one taken per wait:
  // ['key', code] or ['key', 0, scan code], ['click', x, y], ['away'], ['back'],
  // ['undo'].
  input: [],

  // The letter a..z of a key event (by its character, else by its position), or -1.
  letterIndex: function(e) {
    var k = e.key.length === 1 ? e.key.toLowerCase() : '';
    if (k >= 'a' && k <= 'z') return k.charCodeAt(0) - 97;
    var m = /^Key([A-Z])$/.exec(e.code);
    return m ? m[1].charCodeAt(0) - 65 : -1;
  },

  // The digit 0..9 of a key event (by its character, else by its position), or -1.
  digitOf: function(e) {
    var m = /^[0-9]$/.exec(e.key) || /^Digit([0-9])$/.exec(e.code);
    return m ? Number(m[m.length - 1]) : -1;
  },

  // The codes of the table's key of that name; none when it has no such key.
  keyCodes: function(name) {
    return this.dosKeys && this.dosKeys.hasOwnProperty(name) ? this.dosKeys[name].slice() : [];
  },

  // The codes of one key event; none for keys the game cannot see.
  codesOf: function(e) {
    if (e.metaKey) return [];
    var altGr = e.ctrlKey && e.altKey;
    if (!altGr && (e.ctrlKey || e.altKey)) {
      var letter = this.letterIndex(e), digit = this.digitOf(e);
      if (e.altKey && letter < 0 && digit >= 0) return this.keyCodes('Alt+' + digit);
      if (letter < 0) return [];
      return this.keyCodes((e.altKey ? 'Alt+' : 'Ctrl+') + String.fromCharCode(65 + letter));
    }
    if (this.keyNames.hasOwnProperty(e.key)) return this.keyCodes(this.keyNames[e.key]);
    var code = this.cp437.get(e.key);
    return code === undefined ? [] : [code];
  },

  // The keys that the game gives a meaning somewhere: their browser action
  // is cancelled. Every other key keeps it (and still reaches the game).
  gameKeys: new Set(['Enter', 'Escape', 'Backspace', ' ', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown',
                     'PageUp', 'PageDown', 'F2', 'F9', 'F10']),

  isGameKey: function(e) {
    var altGr = e.ctrlKey && e.altKey;
    if (e.metaKey || (e.ctrlKey && !altGr)) return false;
    if (e.altKey && !altGr) return this.letterIndex(e) >= 0 || this.digitOf(e) >= 0;
    return this.gameKeys.has(e.key) || /^[a-z0-9]$/i.test(e.key);
  },

  onKey: function(e) {
    if (this.ended || KorvaleRecordings.ended) return;
    if (KorvaleRecordings.watching) return KorvaleRecordings.onKey(e);
    var t = e.target, typed = KorvalePage.typed;
    // The page's own controls take their keys; in the name field the text
    // arrives by its input events.
    if (t !== typed && t instanceof Element && t.matches('button, input, select, textarea, a[href], summary')) return;
    if (t === typed && !e.ctrlKey && !e.altKey &&
        (e.key.length === 1 || ['Backspace', 'Unidentified', 'Process', 'Dead'].includes(e.key))) return;
    if (this.isGameKey(e)) e.preventDefault();
    // While the game offers to take back its last action, Backspace does.
    if (e.key === 'Backspace' && !e.ctrlKey && !e.altKey && !KorvalePage.undo.disabled) return this.takeBack();
    if (this.dosKeys) this.queueKeys(this.codesOf(e));
    else this.early.push(e);
  },

  // Codes of one or more keys (an extended key is 0 and its scan code).
  queueKeys: function(codes) {
    if (codes.length === 0) return;
    this.startSound();
    for (var i = 0; i < codes.length; i += codes[i] === 0 ? 2 : 1)
      this.input.push(codes[i] === 0 ? ['key', 0, codes[i + 1]] : ['key', codes[i]]);
    this.wake(0);
  },

  // True while typed keys wait for the program.
  keysWaiting: function() {
    return this.input.some(function(event) { return event[0] === 'key'; });
  },

  // The next input event into fields (two ints): 0 none, 1 a key (its codes),
  // 2 a click (x, y), 3 away, 4 back, 5 undo. None before the stored recordings are
  // read (readRecordings).
  takeInput: function(fields) {
    if (!this.recordingsLoaded) return 0;
    var event = this.input.shift(), f = fields >> 2;
    if (!event) return 0;
    if (event[0] === 'key' || event[0] === 'click') this.played = true;
    HEAP32[f] = event[1] || 0;
    HEAP32[f + 1] = event[2] || 0;
    return ['key', 'click', 'away', 'back', 'undo'].indexOf(event[0]) + 1;
  },

  // ---- Mouse: left-button presses in screen pixels -----------------------
  pressX: 0, pressY: 0,  // the last press

  // A finger's press is KorvaleTouch's, which clicks at its release.
  onPointer: function(e) {
    if (this.ended || KorvaleRecordings.watching || e.button !== 0) return;
    e.preventDefault();
    KorvalePage.focusGame();
    this.startSound();
    if (e.pointerType === 'touch') return KorvaleTouch.onDown(e);
    this.queueClick(KorvalePage.screenPixel(e));
  },

  queueClick: function(at) {
    this.pressX = at[0];
    this.pressY = at[1];
    this.input.push(['click', at[0], at[1]]);
    this.wake(0);
  },

  // ---- Gamepads: the standard gamepad's buttons and left stick, looked at
  // every frame while one is connected (the Gamepad API tells no presses);
  // the module makes them the keys and clicks they stand for (padEvent).
  padButtons: [0, 1, 2, 3, 4, 5, 8, 9, 12, 13, 14, 15],  // those the game gives a meaning
  padHeld: {},   // pad index -> its buttons pressed at the last look
  padStick: {},  // pad index -> its stick's x, y at the last look
  padLooking: false,

  lookAtPads: function() {
    var self = this, pads = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
    this.padLooking = pads.some(function(pad) { return pad && pad.connected; });
    if (!this.padLooking) return;
    requestAnimationFrame(function() { self.lookAtPads(); });
    if (this.ended || KorvaleRecordings.watching || !this.dosKeys) return;  // the program has not started
    pads.forEach(function(pad) {
      if (!pad || !pad.connected || pad.mapping !== 'standard') return;
      var was = self.padHeld[pad.index] || [], stick = self.padStick[pad.index] || [0, 0];
      var now = self.padButtons.map(function(b) { return !!(pad.buttons[b] && pad.buttons[b].pressed); });
      self.padHeld[pad.index] = now;
      now.forEach(function(down, i) {
        if (down && !was[i]) _KorvalePadPress(self.padButtons[i]);
        if (!down && was[i]) _KorvalePadRelease(self.padButtons[i]);
      });
      var x = pad.axes[0] || 0, y = pad.axes[1] || 0;
      if (x === stick[0] && y === stick[1]) return;
      self.padStick[pad.index] = [x, y];
      _KorvalePadStick(x, y);
    });
    _KorvalePadTime(performance.now());  // a direction held steps again in time
  },

  onPadConnected: function() {
    if (!this.padLooking) this.lookAtPads();
  },

  // An event the pad stands for: a key's codes, or a press at x, y.
  padEvent: function(click, a, b) {
    this.startSound();
    this.input.push(click ? ['click', a, b] : a ? ['key', a] : ['key', 0, b]);
    this.wake(0);
  },

  // ---- Screen: the frame goes to the page at the next wait or delay ------
  frame: function(rgba, language) {
    this.pending = rgba;
    KorvalePage.setLanguage(language);
  },

  showFrame: function() {
    if (!this.pending) return;
    var f = KorvalePage.frame, n = f.width * f.height * 4;
    KorvalePage.showFrame(HEAPU8.subarray(this.pending, this.pending + n));
    this.pending = 0;
    if (!this.firstFrameAt) this.firstFrameAt = performance.now();
  },

  // ---- Waits -------------------------------------------------------------
  waits: 0,        // waits for input begun, for tests
  idle: false,     // true while the program waits for input
  resolveWait: null,
  hiddenSave: false,

  wake: function(result) {
    if (!this.resolveWait) return;
    var resolve = this.resolveWait;
    this.resolveWait = null;
    resolve(result);
  },

  // Resolves 0 once an input event waits, 1 when the page was hidden (the
  // program then saves its records). The game's files reach IndexedDB
  // before the frame is shown, the run's recording after it; before the
  // first input they are only what the start wrote, and the frame goes first.
  // A page that goes waits for no store (it would never finish).
  waitInput: async function() {
    if (!this.played) this.showFrame();
    if (!this.recordingsLoaded) await this.recordingsRead;
    await Promise.race([this.syncFiles(false), this.gone]);
    this.showFrame();
    await Promise.race([this.syncFiles(true), this.gone]);
    // A page hidden while the program was busy: its "away" waits in the
    // input and is taken with the save, so the recording's ending follows it.
    if (this.hiddenSave) {
      this.hiddenSave = false;
      return 1;
    }
    if (this.input.length > 0) return 0;
    if (this.givingUp) await this.stopHere();
    this.waits++;
    this.idle = true;
    KorvalePage.keepOffline();
    var self = this;
    var result = await new Promise(function(resolve) { self.resolveWait = resolve; });
    this.idle = false;
    return result;
  },

  // Hidden, frozen or going: the program saves its records and, once the
  // player has played, takes "away", which ends the run's recording for now;
  // what IndexedDB does not hold yet is kept at once (keepUnstored), as a
  // page that goes does not finish a store. Before the first key or click
  // there is nothing to record: a run without input is no run. A page that
  // has ended holds the lock no more, and keeps nothing.
  onHidden: function() {
    if (this.ended || KorvaleRecordings.watching) return;
    if (this.played) this.input.push(['away']);
    if (this.resolveWait) return this.wake(1);  // the program calls keepUnstored
    this.hiddenSave = true;  // for the next wait: the program is busy
    this.keepUnstored();
    if (this.going && this.endDelay) this.endDelay();
  },

  // ---- Delays: the program's time passes. A page that goes lets the rest
  // pass at once, so that the program reaches its next wait, which ends the
  // recording, while the page is still there.
  delay: function(ms) {
    var self = this;
    if (this.going) return Promise.resolve();
    return new Promise(function(resolve) {
      self.endDelay = resolve;
      setTimeout(resolve, ms);
    });
  },

  // ---- Undo: the player asks to take back the game's last action ---------
  takeBack: function() {
    if (this.ended || KorvaleRecordings.watching) return;
    this.input.push(['undo']);
    this.wake(0);
  },

  // ---- Away: the page hidden or the window without focus ------------------
  setAway: function(away) {
    if (this.ended || KorvaleRecordings.watching || !this.played) return;
    this.input.push([away ? 'away' : 'back']);
    this.wake(0);
  },

  // ---- Preferences, kept in the browser's storage ------------------------
  // The program tells each preference as it starts: its name, its default
  // and its labels in the game's languages. What this page stored wins.
  preferencesNow: {},
  preferenceLabels: {},  // name: [Portuguese, English]
  stored: null,          // what the storage held at the start
  storageKey: 'korvale-preferences',

  addPreference: function(name, on, labels) {
    if (!this.stored) {
      try { this.stored = JSON.parse(localStorage.getItem(this.storageKey)) || {}; } catch (e) { this.stored = {}; }
    }
    this.preferencesNow[name] = typeof this.stored[name] === 'boolean' ? this.stored[name] : on;
    this.preferenceLabels[name] = labels;
    KorvalePage.addPreference(name, this.preferencesNow[name]);
  },

  preferences: function() { return Object.assign({}, this.preferencesNow); },

  setPreference: function(name, on) {
    this.preferencesNow[name] = !!on;
    try { localStorage.setItem(this.storageKey, JSON.stringify(this.preferencesNow)); } catch (e) {}
  },

  // The browser's first language: 0 Portuguese, 1 English.
  firstStartLanguage: function() {
    var first = (navigator.languages && navigator.languages[0]) || navigator.language || '';
    return /^pt/i.test(first) ? 0 : 1;
  },

  // ---- Files -------------------------------------------------------------
  // The player's folder, its files kept in IndexedDB (a store of the same name).
  folder: '/korvale',
  storedStamps: {},  // path -> stamp of each file as IndexedDB holds it
  unstoredKey: 'korvale-unstored',  // localStorage: the files a page that went had not stored
  unstoredSeq: 0,    // counts the writes of that key; 0 when it holds nothing of this page's

  // The player's files into the folder, which becomes the working folder:
  // IndexedDB's but the recordings (as the page's head read them, else read
  // now), then what a page that went kept in localStorage, then this page's
  // help texts. The stored recordings are read after them, while the game
  // starts (readRecordings). The page is laid out while they come.
  loadFiles: async function() {
    var fromHead = Module.gameFiles;
    if (!this.alone) {  // a watch asked for that could not be read: the game plays, with the lock
      if (Module.firstLock) Module.firstLock = Module.requestLock({ signal: AbortSignal.timeout(1000) });
      this.askForFiles();
      fromHead = null;  // the head's lock was given up
    }
    KorvalePage.measure();
    await this.alone;
    var dir = this.folder, self = this;
    FS.mkdir(dir);
    // The files go to IndexedDB at the waits (sync), not at each fsync of a
    // save, which would suspend the program in the middle of it.
    var store = Object.create(IDBFS);
    store.syncfs = function(mount, fromStore, callback) {
      if (self.storing) IDBFS.syncfs(mount, fromStore, callback);
      else callback(null);
    };
    FS.mount(store, {}, dir);
    var entries = fromHead && (await fromHead);
    try {
      if (entries) this.takeEntries(entries);
    } catch (e) {
      entries = null;  // read again, as any later read
    }
    if (entries || (await this.sync(true, this.readStore.bind(this, false)))) this.storedStamps = this.stamps();
    this.storeMade = !!entries && Module.storeMade;  // it holds no recording either
    this.takeUnstored(false);
    // The help texts come with the page; the folder gets this page's copy.
    FS.readdir('/help').forEach(function(name) {
      if (name === '.' || name === '..') return;
      var bytes = FS.readFile('/help/' + name), path = dir + '/' + name, old = null;
      try { old = FS.readFile(path); } catch (e) {}
      if (!old || old.length !== bytes.length || old.some(function(b, i) { return b !== bytes[i]; }))
        FS.writeFile(path, bytes);
    });
    FS.chdir(dir);
    this.loaded = true;
    this.recordingsRead = this.readRecordings();
  },

  // The stored recordings into the folder, behind the game's first frame;
  // then the keeping rule over them all. Every later store waits for it
  // (one store runs at a time), as a store removes from IndexedDB what the
  // folder lacks; the waits take no input before it, as the run's recording
  // is made at its first input.
  readRecordings: async function() {
    var read = [];
    this.takeUnstored(true);
    if (!this.storeMade && (await this.sync(true, this.readStore.bind(this, read)))) {
      var now = this.stamps(), stored = this.storedStamps;
      read.forEach(function(path) { stored[path] = now[path]; });
    }
    _KeepStoredRecordings();
    if (KorvaleRecordings.details && KorvaleRecordings.details.open) KorvaleRecordings.fill();
    this.recordingsLoaded = true;
  },

  // Reads from IndexedDB the files that the folder lacks: without read, all
  // but the recordings; with it, the recordings, their paths put in read.
  readStore: function(read, done) {
    var self = this;
    IDBFS.getDB(this.folder, function(error, db) {
      if (error) return done(error);
      Module.readFiles(db, !!read, function(error, entries) {
        try {
          if (!error) self.takeEntries(entries, read);
        } catch (e) {
          error = e;
        }
        done(error);
      });
    });
  },

  // The store's entries (Module.readFiles) into the folder, their paths put
  // in read when given. A file that the folder holds (one a page that went
  // kept) stays as it is.
  takeEntries: function(entries, read) {
    entries.forEach(function(entry) {
      var path = entry[0];
      if (FS.analyzePath(path).exists) return;
      IDBFS.storeLocalEntry(path, entry[1], function(error) { if (error) throw error; });
      if (read) read.push(path);
    });
  },

  // Resolves true when the files were read from, or stored in, IndexedDB.
  // Any failure (no IndexedDB, no room, an error, an abort, a connection the
  // browser closed) resolves false: it is said beside the game until a store
  // succeeds, the files stay in memory, and the next store tries again on a
  // new connection. One store runs at a time. work, when given, reads part
  // of the store in place of FS.syncfs.
  sync: function(fromStore, work) {
    var self = this;
    this.syncing = (this.syncing || Promise.resolve()).then(function() {
      return new Promise(function(resolve) {
        var done = function(error) {
          if (self.syncDone !== done) return;  // said already (an abort after an error)
          self.syncDone = null;
          if (error) self.storeFailed(fromStore, error);
          else if (!fromStore) KorvalePage.showStorageFault(false);
          resolve(!error);
        };
        self.syncDone = done;
        self.storing = true;
        try {
          if (work) work(done);
          else FS.syncfs(fromStore, done);
        } catch (e) {
          done(e);
        }
        self.storing = false;
      });
    });
    return this.syncing;
  },

  storeFailed: function(fromStore, error) {
    if (!this.storageFault) err('korvale: the saved files could not be ' + (fromStore ? 'read' : 'written') + ': ' + error);
    this.storageFault = true;
    KorvalePage.showStorageFault(true);
    var db = IDBFS.dbs[this.folder];  // the next store opens a new connection
    delete IDBFS.dbs[this.folder];
    try { if (db) db.close(); } catch (e) {}
    // While the program waits, the store is tried again in a while.
    var self = this;
    if (!fromStore && !this.retry) this.retry = setTimeout(function() {
      self.retry = null;
      if (self.idle) self.syncFiles(true);
    }, 5000);
  },

  // IDBFS calls back on a request's error, never on a transaction that only
  // aborts (a full disk at commit) nor on a connection that the browser
  // closed: its connections are watched for both.
  guardStore: function() {
    var self = this, getDB = IDBFS.getDB;
    IDBFS.getDB = function(name, callback) {
      getDB(name, function(error, db) {
        if (db && !db.watched) {
          db.watched = true;
          db.onclose = function() {
            if (IDBFS.dbs[name] === db) delete IDBFS.dbs[name];
            if (self.syncDone) self.syncDone(new Error('the browser closed the storage'));
          };
          var transaction = db.transaction;
          db.transaction = function() {
            var t = transaction.apply(db, arguments);
            t.addEventListener('abort', function() {
              if (self.syncDone) self.syncDone(t.error || new Error('the store was aborted'));
            });
            return t;
          };
        }
        callback(error, db);
      });
    };
  },

  // The stamp (time and size) of each file of the folder and its recordings,
  // from the in-memory file system's nodes (no path is looked up).
  stamps: function() {
    var result = {}, walk = function(dir, node) {
      Object.keys(node.contents).forEach(function(name) {
        var child = node.contents[name], path = dir + '/' + name;
        if (FS.isDir(child.mode)) walk(path, child);
        else result[path] = child.timestamp + ':' + child.usedBytes;
      });
    };
    walk(this.folder, FS.lookupPath(this.folder).node);
    return result;
  },

  // The files (with recordings, also the recordings) changed or removed
  // since IndexedDB last took them.
  unstored: function(now, recordings) {
    var stored = this.storedStamps, inRecordings = this.folder + '/recordings/';
    return Object.keys(now).concat(Object.keys(stored)).filter(function(path) {
      return now[path] !== stored[path] && (recordings || path.indexOf(inRecordings) !== 0);
    });
  },

  // Stores the files when they changed: the game's, or with recordings all.
  syncFiles: async function(recordings) {
    var now = this.stamps(), seq = this.unstoredSeq;
    if (this.unstored(now, recordings).length > 0) {
      if (!(await this.sync(false))) return;
      this.storedStamps = now;
    }
    if (seq > 0 && seq === this.unstoredSeq && this.unstored(now, true).length === 0) {
      this.unstoredSeq = 0;
      try { localStorage.removeItem(this.unstoredKey); } catch (e) {}
    }
  },

  // A page that goes cannot wait for IndexedDB: the files it does not hold
  // yet (the run's recording with its ending, the records) are put in
  // localStorage at once, as bytes in a string, for the next load.
  keepUnstored: function() {
    if (!this.loaded) return;
    var files = Object.assign({}, this.keptRecordings), self = this;  // a page that went before kept these
    this.unstored(this.stamps(), true).forEach(function(path) {
      if (!FS.analyzePath(path).exists) return;  // removed: the next start's keeping rule removes it again
      var bytes = FS.readFile(path), text = '';
      for (var i = 0; i < bytes.length; i += 8192)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      files[path] = text;
    });
    try {
      localStorage.setItem(this.unstoredKey, JSON.stringify(files));
      this.unstoredSeq++;
    } catch (e) {
      err('korvale: the unsaved files could not be kept: ' + e);
    }
  },

  // The files that a page which went kept in localStorage, taken back into
  // the folder (the next store takes them to IndexedDB, and the key goes):
  // the game's files with the player's (recordings false), the recordings
  // with the stored ones, after the first frame.
  keptRecordings: null,

  takeUnstored: function(recordings) {
    var files = null, dir = this.folder, inRecordings = dir + '/recordings/';
    if (recordings) {
      files = this.keptRecordings;
      this.keptRecordings = null;
    } else {
      try { files = JSON.parse(localStorage.getItem(this.unstoredKey)); } catch (e) {}
      if (files) this.unstoredSeq = 1;
      this.keptRecordings = {};
    }
    var kept = this.keptRecordings;
    Object.keys(files || {}).forEach(function(path) {
      if (path.indexOf(dir + '/') !== 0 || path.indexOf('/..') >= 0) return;
      if (!recordings && path.indexOf(inRecordings) === 0) return kept[path] = files[path];
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      var text = files[path], bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
      FS.writeFile(path, bytes);
    });
  },

  // ---- One tab at a time (Web Locks, asked for by the page's head): a tab
  // that finds the game open in another offers to take it over; the other
  // then saves its records, stores its files, gives the lock up and stops.
  playAlone: async function() {
    if (!Module.firstLock) return;  // nothing to share with
    var self = this;
    this.channel = new BroadcastChannel(Module.lockName);
    if (!(await Module.firstLock)) {
      KorvalePage.setLanguage(this.firstStartLanguage());
      await KorvalePage.offerTakeOver();
      this.channel.postMessage('take-over');
      await Module.requestLock({});
    }
    this.channel.onmessage = function(e) {
      if (e.data !== 'take-over' || self.ended) return;
      self.givingUp = true;
      self.onHidden();  // the records are saved as for a hidden page, then the wait stops
    };
  },

  // Another tab has the game now: the files are stored, the lock goes.
  stopHere: async function() {
    this.ended = true;
    if (this.audio) this.audio.close();
    if (Module.releaseLock) Module.releaseLock();
    KorvalePage.showEnded(true);
    await new Promise(function() {});  // never resolves
  },

  // ---- Speaker: a square wave; tones are placed on a time cursor that the
  // program's delays move on, so each lasts exactly its delay. ------------
  volume: 0.06,
  lead: 0.03,      // seconds between scheduling and sounding

  startSound: function() {
    if (this.audio) {
      if (this.audio.state === 'suspended') this.audio.resume();
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      var a = new Context(), osc = a.createOscillator(), gain = a.createGain();
      osc.type = 'square';
      gain.gain.value = 0;
      osc.connect(gain).connect(a.destination);
      osc.start();
      this.audio = a;
      this.oscillator = osc;
      this.gain = gain;
      this.cursorTime = 0;
    } catch (e) {}  // no audio device: the game runs silently
  },

  soundTime: function() {
    var now = this.audio.currentTime;
    if (this.cursorTime < now + 0.005) this.cursorTime = now + this.lead;
    return this.cursorTime;
  },

  tone: function(frequency) {
    if (!this.audio) return;
    var t = this.soundTime();
    this.oscillator.frequency.setValueAtTime(frequency, t);
    this.gain.gain.setValueAtTime(this.volume, t);
  },

  silence: function() {
    if (this.audio) this.gain.gain.setValueAtTime(0, this.soundTime());
  },

  advanceSound: function(ms) {
    if (this.audio) this.cursorTime += ms / 1000;
  },

  // ---- Clock: local time with hundredths, and the date -------------------
  clock: function(fields) {
    var d = new Date(), f = fields >> 2;
    HEAP32.set([d.getHours(), d.getMinutes(), d.getSeconds(), Math.floor(d.getMilliseconds() / 10),
                d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getDay()], f);
  },

  // ---- A game cut short: while a game is underway, localStorage names its
  // recording, so that the next load resumes it (the program replays it
  // silently first, with the stored recordings read). A resume that cannot
  // go on loads the page anew for a new run, told to say so.
  resumeKey: 'korvale-resume',
  notResumedKey: 'korvale-not-resumed',  // sessionStorage: the next load says so

  underway: function(path) {
    try {
      if (path) localStorage.setItem(this.resumeKey, this.folder + '/' + path);
      else localStorage.removeItem(this.resumeKey);
    } catch (e) {}
  },

  // Resolves true when the last run cut a game short and its recording is in
  // the folder. Its name goes until the game goes on (the program's next
  // wait names it again): a replay that crashes the page is not tried again.
  cutShort: async function() {
    var path = null;
    try { path = localStorage.getItem(this.resumeKey); } catch (e) {}
    this.underway('');
    if (!path || path.indexOf(this.folder + '/recordings/') !== 0) return false;
    await this.recordingsRead;
    return FS.analyzePath(path).exists;
  },

  startAfresh: async function(told) {
    this.underway('');
    try { if (told) sessionStorage.setItem(this.notResumedKey, '1'); } catch (e) {}
    this.ended = true;
    location.reload();
    await new Promise(function() {});  // never resolves
  },

  tellNotResumed: function() {
    var told = false;
    try {
      told = !!sessionStorage.getItem(this.notResumedKey);
      sessionStorage.removeItem(this.notResumedKey);
    } catch (e) {}
    if (told) KorvalePage.showNotResumed();
  },

  // ---- The end -----------------------------------------------------------

  finish: async function(code) {
    this.underway('');
    await this.syncFiles(true);
    this.showFrame();
    this.ended = true;
    this.exitCode = code;
    if (this.audio) this.audio.close();
    if (Module.releaseLock) Module.releaseLock();
    KorvalePage.showEnded();
    await new Promise(function() {});  // never resolves
  },

  // ---- Start -------------------------------------------------------------
  // As the script begins to run: a page that is to watch a recording plays
  // it in memory, and gives back the lock that its head asked for.
  askEarly: function() {
    if (!KorvaleRecordings.watchAsked()) return;
    this.watchingAsked = true;
    if (Module.firstLock) Module.firstLock.then(function(held) { if (held) Module.releaseLock(); });
  },

  // The page is set up, and the store's connection is asked for, as soon as
  // the script has run.
  prepare: function() {
    if (this.prepared) return;
    this.prepared = true;
    var self = this;
    KorvalePage.start();
    KorvaleRecordings.start();
    KorvaleStatistics.start();
    var canvas = KorvalePage.canvas;
    document.addEventListener('keydown', function(e) { self.onKey(e); });
    canvas.addEventListener('pointerdown', function(e) { self.onPointer(e); });
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    canvas.addEventListener('pointermove', function(e) { KorvalePage.mouseMoved(e); });
    window.addEventListener('gamepadconnected', function() { self.onPadConnected(); });
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden') self.onHidden();
      else self.setAway(false);
    });
    window.addEventListener('blur', function() { self.setAway(true); });
    window.addEventListener('focus', function() { self.setAway(false); });
    this.gone = new Promise(function(resolve) { self.leave = resolve; });
    window.addEventListener('pagehide', function() {
      self.going = true;
      self.leave();
      self.onHidden();
    });
    window.addEventListener('pageshow', function() {  // back from the history
      if (!self.going) return;
      self.going = false;
      self.gone = new Promise(function(resolve) { self.leave = resolve; });
    });
    document.addEventListener('freeze', function() { self.onHidden(); });
    this.tellNotResumed();
    if (!this.watchingAsked) this.askForFiles();  // a watch plays in memory: no lock, no store
  },

  // The lock, and meanwhile the store's connection (the one the page's head
  // opened, else a new one).
  askForFiles: function() {
    var self = this;
    this.guardStore();
    var opened = (Module.storeOpened || Promise.resolve(null)).then(function(db) {
      if (db && !IDBFS.dbs[self.folder]) IDBFS.dbs[self.folder] = db;
      return new Promise(function(resolve) { IDBFS.getDB(self.folder, function() { resolve(); }); });
    });
    this.alone = Promise.all([this.playAlone(), opened]);
  },

  // The program starts: the game's tables of typed characters and of DOS keys.
  start: function(cp437) {
    var self = this;
    this.dosKeys = JSON.parse(UTF8ToString(_KorvaleKeyTable()));
    // A character typed before the start types nothing: the table of typed
    // characters comes after the early keys.
    this.early.forEach(function(e) { self.queueKeys(self.codesOf(e)); });
    this.early = [];
    Array.from(cp437).forEach(function(ch, i) { self.cp437.set(ch, 0x20 + i); });
    this.prepare();
  },
};

// The WebAssembly that the page began to compile, instantiated with the
// program's imports.
Module.instantiateWasm = function(imports, receive) {
  Module.compiled.then(function(module) { return WebAssembly.instantiate(module, imports); })
    .then(function(instance) { receive(instance); }, function(e) { abort('korvale: the game cannot start: ' + e); });
  return {};
};
KorvaleWeb.askEarly();
// Once the script has run (the runtime's FS and IDBFS are there), before the program starts.
Promise.resolve().then(function() { KorvaleWeb.prepare(); });
