// Shrinks the linked page in place with Debian's terser. korvale.js: the
// code compressed and its names shortened, but for the names that the page's
// own script and its tests reach from outside (Module, FS, IDBFS and the
// page's Korvale... objects); the browser's compile hint stays its first
// line. korvale.html: its own script compressed, comments and indentation
// left out. korvale.webmanifest: without its spaces.
//   NODE_PATH=/usr/share/nodejs node minify.js DIR
'use strict';
const fs = require('fs');
const path = require('path');
const { minify } = require('terser');

async function shrink(dir) {
  const js = path.join(dir, 'korvale.js'), page = path.join(dir, 'korvale.html');
  const code = fs.readFileSync(js, 'utf8');
  const reserved = ['Module', 'FS', 'IDBFS', ...new Set(code.match(/\bKorvale\w*/g))];
  const options = { ecma: 2020, compress: { ecma: 2020, passes: 2, unsafe_methods: true },
                    mangle: { toplevel: true, reserved },
                    format: { comments: /^# allFunctionsCalledOnLoad$/ } };
  fs.writeFileSync(js, (await minify(code, options)).code);
  let html = fs.readFileSync(page, 'utf8');
  const script = /<script>([^]*?)<\/script>/.exec(html);
  if (script) html = html.replace(script[1], (await minify(script[1], { ecma: 2020, compress: options.compress })).code);
  html = html.replace(/<style>([^]*?)<\/style>/, (_, css) => '<style>' +
    css.replace(/\/\*[^]*?\*\//g, '').replace(/\s+/g, ' ').replace(/ ?([{};,>]) ?/g, '$1').replace(/: /g, ':')
    .replace(/;}/g, '}').trim() + '</style>');
  html = html.replace(/<!--[^]*?-->/g, '').replace(/\n\s+/g, '\n');
  const body = html.indexOf('<body>');  // nothing between the head's tags is shown
  fs.writeFileSync(page, html.slice(0, body).replace(/>\n</g, '><') + html.slice(body));
  const manifest = path.join(dir, 'korvale.webmanifest');
  fs.writeFileSync(manifest, JSON.stringify(JSON.parse(fs.readFileSync(manifest, 'utf8'))));
}

shrink(process.argv[2]).catch((error) => {
  console.error(`minify.js: ${error.message}`);
  process.exit(1);
});
