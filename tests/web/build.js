// Configures (emcmake, Release) and builds the web version, for the web tests.
//   node build.js SOURCE_DIR BUILD_DIR
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [source, build] = process.argv.slice(2);
if (!source || !build) {
  console.error('usage: node build.js SOURCE_DIR BUILD_DIR');
  process.exit(2);
}
const run = (cmd, args) => execFileSync(cmd, args, { stdio: 'inherit' });
try {
  if (!fs.existsSync(path.join(build, 'CMakeCache.txt')))
    run('emcmake', ['cmake', '-S', source, '-B', build, '-DCMAKE_BUILD_TYPE=Release']);
  run('cmake', ['--build', build, '-j', String(os.cpus().length)]);
} catch (e) {
  process.exit(1);
}
