// Ranked play on the page: with a records service (the Preferences panel's
// field, else the page's own origin when that answers as one), each game is
// played on a deal fetched ahead for the next game's board and colours, and
// the run is submitted when the program ends; the verdict shows beside the
// game, and a link opens the service's tables. A submission that fails is
// kept in localStorage and sent again at the next start.
var KorvaleRanked = {
  texts: [
    { field: 'Serviço de recordes', tables: 'Recordes', notRanked: 'Esta sessão não conta para os recordes',
      noDeal: 'nenhuma partida do serviço de recordes chegou ainda', unreachable: 'o serviço de recordes não responde',
      ranked: 'Verificada e classificada', place: 'lugar', refused: 'Não classificada', kept: 'guardada, será enviada na próxima vez',
      sending: 'Enviando a sessão ao serviço de recordes…' },
    { field: 'Records service', tables: 'Records', notRanked: 'This run is not ranked',
      noDeal: 'no deal of the records service has come yet', unreachable: 'the records service does not answer',
      ranked: 'Verified and ranked', place: 'place', refused: 'Not ranked', kept: 'kept, and sent at the next start',
      sending: 'Sending the run to the records service…' },
  ],
  key: 'korvale-records-server',  // localStorage: the URL ('' for none)
  unsentKey: 'korvale-unsent-run',
  server: '',
  next: null,   // the next game's board and colours
  deal: null,   // at hand: {id, seed, board, colours}
  asking: false,
  told: false,
  language: 1,

  t: function() { return this.texts[this.language] || this.texts[1]; },

  // As the page starts: the service to use, asked for at once; its field in
  // the Preferences panel.
  start: function() {
    var stored = null, self = this;
    try { stored = localStorage.getItem(this.key); } catch (e) {}
    this.ready = (stored !== null ? Promise.resolve(stored) : this.ownService()).then(function(url) {
      self.server = (url || '').replace(/\/+$/, '');
      self.showField();
      if (self.server) self.sendUnsent();
      return self.server ? 1 : 0;
    });
  },

  // The page's own origin, when a records service served the page: its
  // answers name it in their Server-Timing header.
  ownService: function() {
    var page = performance.getEntriesByType('navigation')[0];
    var named = page && page.serverTiming && page.serverTiming.some(function(e) { return e.name === 'korvale-records'; });
    return Promise.resolve(named ? location.origin : '');
  },

  showField: function() {
    var panel = KorvalePage.preferences.querySelector('.panel'), self = this;
    // A field of its own beside the preferences' boxes (the page labels those by name).
    var field = document.createElement('div'), input = document.createElement('input');
    this.input = input;
    input.type = 'url';
    input.name = 'records-server';
    input.value = this.server;
    input.placeholder = 'https://…';
    input.addEventListener('change', function() {
      try { localStorage.setItem(self.key, input.value.trim()); } catch (e) {}
    });
    this.fieldText = document.createElement('span');
    field.appendChild(this.fieldText);
    field.appendChild(input);
    panel.appendChild(field);
    this.tables = document.getElementById('tables');
    this.status = document.getElementById('ranked');
    if (this.server) this.tables.href = this.server + '/';
    this.tables.hidden = !this.server;
    this.setLanguage(this.language);
  },

  setLanguage: function(language) {
    this.language = language;
    if (this.fieldText) this.fieldText.textContent = this.t().field + ' ';
    if (this.input) this.input.setAttribute('aria-label', this.t().field);
    if (this.tables) this.tables.textContent = this.t().tables;
  },

  say: function(text) {
    this.status.textContent = text;
    this.status.hidden = !text;
    KorvalePage.refit();
  },

  // Not ranked, said once beside the game.
  tellNotRanked: function(why) {
    if (this.told) return;
    this.told = true;
    this.say(this.t().notRanked + ': ' + why + '.');
  },

  nextGame: function(board, colours) {
    this.next = { board: board, colours: colours };
    this.askDeal();
  },

  askDeal: function() {
    var want = this.next, self = this;
    if (!this.server || !want || this.asking) return;
    if (this.deal && this.deal.board === want.board && this.deal.colours === want.colours) return;
    this.asking = true;
    fetch(this.server + '/api/deals', { method: 'POST', headers: { 'Content-Type': 'application/json' },
                                        body: JSON.stringify(want) })
      .then(function(r) { return r.json().then(function(body) { return { ok: r.status === 201, body: body }; }); })
      .then(function(a) {
        if (!a.ok || typeof a.body.deal !== 'string' || typeof a.body.seed !== 'string') throw new Error(a.body.error);
        self.deal = { id: a.body.deal, seed: a.body.seed, board: want.board, colours: want.colours };
      })
      .catch(function(e) { self.tellNotRanked(e.message || self.t().unreachable); })
      .finally(function() {
        self.asking = false;
        if (self.deal && self.next && (self.deal.board !== self.next.board || self.deal.colours !== self.next.colours))
          self.askDeal();
      });
  },

  // A game begins: the deal at hand for it as "ID SEED", or '' for none.
  takeDeal: function(board, colours) {
    var d = this.deal;
    if (!d || d.board !== board || d.colours !== colours) {
      this.tellNotRanked(this.t().noDeal);
      return '';
    }
    this.deal = null;
    this.askDeal();
    return d.id + ' ' + d.seed;
  },

  // Submits a recording: the verdict, or it is kept for the next start.
  submit: function(text) {
    var t = this.t(), self = this;
    this.say(t.sending);
    return fetch(this.server + '/api/runs', { method: 'POST', headers: { 'Content-Type': 'text/plain; charset=utf-8' },
                                              body: text })
      .then(function(r) { return r.json().then(function(body) { return { status: r.status, body: body }; }); })
      .then(function(a) {
        if (a.status >= 500 || a.status === 429) throw new Error(a.body.error);
        try { localStorage.removeItem(self.unsentKey); } catch (e) {}
        if (a.status !== 201) return self.say(t.refused + ': ' + a.body.error);
        self.say(t.ranked + (a.body.ranks || []).map(function(r) {
          return ': ' + r.score + ', ' + t.place + ' ' + r.place;
        }).join(';') + '.');
      })
      .catch(function(e) {
        try { localStorage.setItem(self.unsentKey, text); } catch (ignored) {}
        self.say(t.refused + ': ' + (e.message || t.unreachable) + '; ' + t.kept + '.');
      });
  },

  sendUnsent: function() {
    var text = null;
    try { text = localStorage.getItem(this.unsentKey); } catch (e) {}
    if (text) this.submit(text);
  },

  // The program ends: a run with a deal line is submitted.
  submitRun: function(path) {
    var text = '';
    try { text = FS.readFile(path, { encoding: 'utf8' }); } catch (e) {}
    return /\ndeal /.test(text) ? this.submit(text) : Promise.resolve();
  },
};
