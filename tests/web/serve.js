// A static file server on 127.0.0.1 for the web build.
//   node serve.js DIR [PORT [PATH]]   serves DIR at PATH (default /; korvale.html
//                                     is the page) until stopped
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '': 'text/plain; charset=utf-8',
};

// Resolves to the listening server; port 0 takes a free one (server.address().port).
// The folder is served under the path at (a folder's path, ending in /).
function serve(dir, port = 0, at = '/') {
  const root = path.resolve(dir);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (!name.startsWith(at)) return response.writeHead(404).end();
    const rest = name.slice(at.length);
    const file = path.join(root, rest === '' ? 'korvale.html' : rest);
    if (!file.startsWith(root + path.sep)) return response.writeHead(403).end();
    fs.readFile(file, (error, bytes) => {
      if (error) return response.writeHead(404).end();
      response.writeHead(200, {
        'Content-Type': Types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(bytes);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [dir, port = '8080', at = '/'] = process.argv.slice(2);
  if (!dir || !at.startsWith('/') || !at.endsWith('/')) {
    console.error('usage: node serve.js DIR [PORT [PATH]]   (PATH starts and ends with /)');
    process.exit(2);
  }
  serve(dir, Number(port), at).then((server) => {
    console.log(`Korvale at http://127.0.0.1:${server.address().port}${at} (Ctrl+C stops)`);
  });
}
