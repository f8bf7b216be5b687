// The page's Statistics panel: the table of the history's games per board
// and colour count (as the module works it out from history.csv), a chart
// of their scores over time with the records' lowest score as a dashed line,
// and a download of history.csv. The chart's library (dygraphs, 131 KB) is
// loaded only when the panel first opens, so the page's own download stays
// small.
var KorvaleStatistics = {
  file: '/korvale/history.csv',
  library: null,  // the promise of dygraph.min.js, once asked for
  charts: [],
  url: null,      // the download link's file
  texts: [
    { title: 'Estatísticas', none: 'Nenhum jogo terminado ainda.', download: 'Baixar history.csv',
      heads: ['tabuleiro', 'cores', 'jogos', 'melhor', 'mediana', 'últimos 10', 'tendência'],
      score: 'pontos', records: 'recordes', noChart: 'O gráfico não pôde ser carregado.' },
    { title: 'Statistics', none: 'No finished games yet.', download: 'Download history.csv',
      heads: ['board', 'colours', 'games', 'best', 'median', 'last 10', 'trend'],
      score: 'score', records: 'records', noChart: 'The chart could not be loaded.' },
  ],

  text: function() { return this.texts[KorvalePage.language === 0 ? 0 : 1]; },

  label: function() {
    if (!this.details) return;
    var t = this.text(), summary = this.details.querySelector('summary');
    summary.title = t.title;
    summary.setAttribute('aria-label', t.title);
  },

  loadLibrary: function() {
    if (!this.library) {
      this.library = new Promise(function(resolve, reject) {
        var script = document.createElement('script');
        script.src = 'dygraph.min.js';
        script.onload = resolve;
        script.onerror = reject;
        document.head.appendChild(script);
      });
      this.library.catch(function() { KorvaleStatistics.library = null; });  // tried again at the next opening
    }
    return this.library;
  },

  fill: function() {
    var t = this.text(), panel = this.panel, self = this;
    if (!runtimeInitialized) return;
    var stats = JSON.parse(UTF8ToString(_KorvaleStatistics()));
    panel.textContent = '';
    this.charts.forEach(function(chart) { chart.destroy(); });
    this.charts = [];
    var add = function(tag, parent, text) {
      var e = document.createElement(tag);
      if (text !== undefined) e.textContent = text;
      (parent || panel).appendChild(e);
      return e;
    };
    if (stats.damaged) add('p', null, stats.damaged).className = 'damaged';
    if (stats.categories.length === 0) return add('p', null, t.none);
    var table = add('table'), head = add('tr', table);
    t.heads.forEach(function(name) { add('th', head, name); });
    stats.rows.slice(1).forEach(function(row) {
      var tr = add('tr', table);
      row.forEach(function(cell) { add('td', tr, cell); });
    });
    var link = add('a', null, t.download);
    if (this.url) URL.revokeObjectURL(this.url);
    this.url = URL.createObjectURL(new Blob([FS.readFile(this.file)], { type: 'text/csv' }));
    link.href = this.url;
    link.download = 'history.csv';
    var boxes = stats.categories.map(function(category) {
      add('h3', null, category.board + ', ' + category.colours + ' ' + KorvaleRecordings.text().colours);
      return add('div');
    });
    this.loadLibrary().then(function() {
      if (!self.details.open) return;
      stats.categories.forEach(function(category, i) {
        var data = category.games.map(function(game) {
          return [new Date(game[0].replace(' ', 'T')), game[1], category.lowest];
        });
        self.charts.push(new Dygraph(boxes[i], data, {
          labels: ['date', t.score, t.records], width: 420, height: 160, drawPoints: true, pointSize: 2,
          colors: ['#6af', '#c44'], series: { [t.records]: { strokePattern: Dygraph.DASHED_LINE, drawPoints: false } },
          axes: { x: { axisLabelWidth: 70 }, y: { axisLabelWidth: 50 } }, labelsSeparateLines: false,
        }));
      });
    }, function() { add('p', null, t.noChart); });
  },

  start: function() {
    var self = this;
    this.details = document.getElementById('statistics');
    this.panel = this.details.querySelector('.panel');
    this.label();
    // Filled at each opening and emptied at each closing, so that an opened
    // panel never shows a history older than the file.
    this.details.addEventListener('toggle', function() {
      if (self.details.open) return self.fill();
      self.charts.forEach(function(chart) { chart.destroy(); });
      self.charts = [];
      self.panel.textContent = '';
    });
  },
};
