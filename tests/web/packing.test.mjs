// tools/web.sh with show and output folders whose names a shell mistakes,
// a show it must not publish, and an end by a signal: the page holds the
// show named or nothing, and the script leaves no stage behind. Run by
// sh tools/test.sh web after the page is built: node --test tests/web/
import { spawn, spawnSync } from 'node:child_process';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, test } from 'node:test';

import { WorkDir, buildDir, sourceDir } from './harness.mjs';

const work = new WorkDir();
after(() => work.remove());

const vorn = path.join(buildDir, 'vorn');
const webScript = path.join(sourceDir, 'tools/web.sh');

// A show whose script carries its title, so that the packed data tells
// which show went in.
function writeShow(folder, title) {
  fs.mkdirSync(path.join(folder, 'data'), { recursive: true });
  fs.writeFileSync(
    path.join(folder, 'data', 'script.txt'),
    `Header\ntitle = "${title}"\nEnd\nResources\nEnd\nObjects\nEnd\nScript\n@1 end\nEnd\n`,
  );
}

// web.sh run from `cwd` with these arguments, its own temporary folder in
// `tmp` (so that what it leaves there can be seen).
function pack(cwd, args, tmp) {
  fs.mkdirSync(tmp, { recursive: true });
  return spawnSync('sh', [webScript, ...args], {
    cwd,
    encoding: 'utf8',
    env: { ...process.env, VORN: vorn, TMPDIR: tmp },
  });
}

function packedData(out) {
  return fs.readFileSync(path.join(out, 'show.data'), 'latin1');
}

test('folder names a shell would mistake pack the show they name', () => {
  const root = work.path('names');
  writeShow(path.join(root, 'tn'), 'the sibling');
  writeShow(path.join(root, 'tn\n'), 'the show with a line end');
  writeShow(path.join(root, '-dash'), 'the show with a dash');
  const cases = [
    { args: ['--out', 'page-newline', 'tn\n'], out: 'page-newline', title: 'the show with a line end' },
    { args: ['--out', 'page-dash', '-dash'], out: 'page-dash', title: 'the show with a dash' },
    { args: ['--out', '-page', 'tn'], out: '-page', title: 'the sibling' },
  ];
  for (const c of cases) {
    const run = pack(root, c.args, work.path('tmp-names'));
    assert.equal(run.status, 0, `${JSON.stringify(c.args)}: ${run.stderr}`);
    const data = packedData(path.join(root, c.out));
    assert.ok(data.includes(c.title), `${JSON.stringify(c.args)} packed another show`);
    assert.ok(fs.existsSync(path.join(root, c.out, 'index.html')));
  }
});

test('a show whose script lies outside its folder is not published', () => {
  const root = work.path('outside');
  writeShow(path.join(root, 'private'), 'not for the page');
  fs.mkdirSync(path.join(root, 'show', 'data'), { recursive: true });
  fs.symlinkSync('../../private/data/script.txt', path.join(root, 'show', 'data', 'script.txt'));
  const run = pack(root, ['--out', 'page', 'show'], work.path('tmp-outside'));
  assert.equal(run.status, 1, run.stderr);
  assert.match(run.stderr, /vorn: nothing copied: data\/script\.txt lies outside the show folder\n/);
  assert.doesNotMatch(run.stderr, /the page for/);
  assert.deepEqual(fs.readdirSync(path.join(root, 'page')), [], 'no page that cannot start');
  assert.deepEqual(fs.readdirSync(work.path('tmp-outside')), []);
});

// The player is wrapped so that the test knows when the stage is being
// made: the wrapper runs the real player, then waits to be ended.
test('a signal while the show is staged leaves no stage behind', async () => {
  const root = work.path('signal');
  writeShow(path.join(root, 'show'), 'signalled');
  const tmp = work.path('tmp-signal');
  fs.mkdirSync(tmp, { recursive: true });
  const staged = path.join(root, 'staged');
  const wrapper = path.join(root, 'vorn-then-wait');
  fs.writeFileSync(wrapper, `#!/bin/sh\n"${vorn}" "$@"\ntouch "${staged}"\nexec sleep 60\n`, { mode: 0o755 });
  for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
    fs.rmSync(staged, { force: true });
    const child = spawn('sh', [webScript, '--out', 'page', 'show'], {
      cwd: root,
      env: { ...process.env, VORN: wrapper, TMPDIR: tmp },
      detached: true,
      stdio: 'ignore',
    });
    const ended = new Promise((resolve) => child.on('exit', resolve));
    while (!fs.existsSync(staged)) await new Promise((resolve) => setTimeout(resolve, 20));
    assert.notDeepEqual(fs.readdirSync(tmp), [], 'the stage is there while the show is staged');
    // As a terminal sends it: to the whole process group.
    process.kill(-child.pid, signal);
    await ended;
    assert.deepEqual(fs.readdirSync(tmp), [], `${signal} left the stage behind`);
  }
});
