// The web page in headless Chromium. Run by sh tools/test.sh web, which
// builds the desktop player with its helper tests/web/vorn-web-fixtures and
// the page (tools/web.sh), then runs: node --test tests/web/
// The desktop pictures are drawn here, at run time, by the player's own
// engine without a display; the broken script's diagnostic comes from the
// player binary itself (it opens its window on DISPLAY, a virtual X server).
import { execFileSync, spawnSync } from 'node:child_process';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  WorkDir,
  buildDir,
  canvasPicture,
  desktopPicture,
  diagnosticsOf,
  difference,
  fixtures,
  launchBrowser,
  meanBrightness,
  openPage,
  packPage,
  serve,
  sourceDir,
  waitForState,
} from './harness.mjs';

// How close the page's picture must come to the desktop's. Rasterisation and
// texture filtering differ in their last bits between Chromium's SwiftShader
// and Mesa's llvmpipe, and the page clamps textures to their edge where the
// desktop fades the outermost half texel to black; whole shapes moved,
// turned, lit or blended otherwise fail both limits by far.
const tolerance = { mean: 2.0, farShare: 0.01 };

// The bundled show: the title with its ring blur, the sculpture under the
// glow pass (sphere-mapped, a translucent ring), the grey glow, the sepia
// breakdown, and the farewell.
const bundledTimes = [3000, 12000, 19000, 25000, 42000];

const work = new WorkDir();
const pages = work.path('pages');
fs.mkdirSync(pages, { recursive: true });
// The small test shows and their times, written by the fixtures.
execFileSync(fixtures, ['shows', work.path('shows')]);
const testShows = JSON.parse(fs.readFileSync(work.path('shows', 'shows.json'), 'utf8'));
let server;
let browser;

before(async () => {
  server = await serve(pages);
  browser = await launchBrowser(work);
});

after(async () => {
  await browser?.close();
  await server?.close();
  work.remove();
});

// The page of the show with the time parameter: one frame drawn at ms.
async function stillFrame(pageName, ms) {
  const { page, problems } = await openPage(browser, server.url(`${pageName}/index.html?time=${ms}`));
  try {
    await waitForState(page, ['still', 'failed']);
    assert.equal(await diagnosticsOf(page), '');
    assert.deepEqual(problems, []);
    return await canvasPicture(page);
  } finally {
    await page.close();
  }
}

async function expectDesktopPicture(t, show, pageName, ms) {
  const desktop = desktopPicture(show, ms, work.path(`${pageName}-${ms}.ppm`));
  assert.ok(meanBrightness(desktop) > 8, `the desktop picture at ${ms} ms shows something`);
  const web = await stillFrame(pageName, ms);
  const apart = difference(web, desktop);
  t.diagnostic(`${pageName} at ${ms} ms: mean difference ${apart.mean.toFixed(3)}, far apart ${(apart.farShare * 100).toFixed(3)}%`);
  assert.ok(
    apart.mean <= tolerance.mean && apart.farShare <= tolerance.farShare,
    `${pageName} at ${ms} ms: mean difference ${apart.mean.toFixed(2)}, ${(apart.farShare * 100).toFixed(2)}% of pixels far apart`,
  );
  return { desktop, web };
}

describe('pictures match the desktop player at the same timeline times', () => {
  test('the bundled show', async (t) => {
    const name = packPage(sourceDir, pages, 'bundled');
    const pictures = [];
    for (const ms of bundledTimes) pictures.push(await expectDesktopPicture(t, sourceDir, name, ms));
    // The limits tell moments of the show apart: the page at one time is
    // not the desktop at the next.
    for (let i = 0; i + 1 < pictures.length; ++i) {
      const apart = difference(pictures[i].web, pictures[i + 1].desktop);
      assert.ok(apart.mean > tolerance.mean || apart.farShare > tolerance.farShare,
        `${bundledTimes[i]} ms and ${bundledTimes[i + 1]} ms look alike`);
    }
  });

  for (const { name, times } of testShows) {
    test(`the test show ${name}`, async (t) => {
      const show = work.path('shows', name);
      packPage(show, pages, name);
      for (const ms of times) await expectDesktopPicture(t, show, name, ms);
    });
  }
});

// The player binary's standard error for the show, which it cannot start.
function desktopDiagnostics(show) {
  const run = spawnSync(path.join(buildDir, 'vorn'), [show], {
    encoding: 'utf8',
    env: { ...process.env, SDL_AUDIODRIVER: 'dummy' },
    timeout: 30000,
  });
  assert.equal(run.status, 1, run.stderr);
  return run.stderr;
}

test("a broken script shows the player's own diagnostics on the page", async () => {
  assert.ok(process.env.DISPLAY, 'the player needs an X display (run under xvfb-run)');
  const show = work.writeShow('broken', {
    'script.txt': [
      'Header', '  title = "Broken <b>show</b>"', '  music = data/missing.ogg', 'End',
      'Resources', '  gone = image data/missing.png', '  text = image data/script.txt', 'End',
      'Objects', '  logo = layer nope', 'End',
      'Script', '  #0.0 enable logo', '  #0.0 ghost.alpha = 1', 'End', '',
    ].join('\n'),
  });
  // The music, two pictures and a layer are reported and skipped; the
  // script then stops at an undeclared object.
  const expected = desktopDiagnostics(show);
  assert.equal(expected.split('\n').length, 8, expected);
  assert.match(expected, /^Unable to load music: .*\nUnable to load an image: .*data\/missing\.png\n/);
  assert.match(expected, /Undeclared object: ghost\n.*script\.txt\(14\): Script error\n {3}#0\.0 ghost\.alpha = 1\n$/);
  const { page, problems } = await openPage(browser, server.url(`${packPage(show, pages, 'broken')}/index.html`));
  assert.equal(await waitForState(page, ['ready', 'failed']), 'failed');
  assert.equal(await diagnosticsOf(page), expected);
  // As text, never as markup: the title's tags are shown, not obeyed.
  assert.equal(await page.evaluate(() => document.querySelector('#title b')), null);
  assert.equal(await page.evaluate(() => document.getElementById('title').textContent), 'Broken <b>show</b>');
  assert.deepEqual(problems, []);
  await page.close();
});

// Keeps the media elements the page plays, whatever made them.
async function watchMediaElements(page) {
  await page.evaluateOnNewDocument(() => {
    window.playedMedia = [];
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function () {
      window.playedMedia.push(this);
      return play.call(this);
    };
  });
}

const music = fs.readFileSync(path.join(sourceDir, 'data/music.ogg'));

describe('playing', () => {
  // The music starts at the show's start offset; the show ends by itself
  // 2.5 seconds later and offers to play again.
  for (const startSeconds of [0, 12]) {
    test(`the music plays from a start offset of ${startSeconds} s`, async () => {
      const show = work.writeShow(`music-${startSeconds}`, {
        'music.ogg': music,
        'script.txt': [
          'Header', '  title = "Music"', '  music = data/music.ogg', 'End', 'Resources', 'End', 'Objects', 'End',
          'Script', `  @${startSeconds} start`, `  @${startSeconds + 2.5} end`, 'End', '',
        ].join('\n'),
      });
      const url = server.url(`${packPage(show, pages, `music-${startSeconds}`)}/index.html`);
      const { page, problems } = await openPage(browser, url, { beforeLoad: watchMediaElements });
      assert.equal(await waitForState(page, ['ready', 'failed']), 'ready');
      assert.equal(await page.evaluate(() => document.getElementById('start').textContent), 'Click to start');
      const clicked = await page.evaluate(() => performance.now());
      await page.click('#start');
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const heard = await page.evaluate(() => {
        const media = window.playedMedia;
        return { count: media.length, at: media[0]?.currentTime, paused: media[0]?.paused, now: performance.now() };
      });
      const elapsed = (heard.now - clicked) / 1000;
      assert.equal(heard.count, 1, 'one music element plays');
      assert.equal(heard.paused, false);
      assert.ok(heard.at >= startSeconds && heard.at <= startSeconds + elapsed + 0.5,
        `${heard.at} s into the music, ${elapsed.toFixed(2)} s after the click`);
      assert.equal(await waitForState(page, ['ended'], 30000), 'ended');
      assert.equal(await page.evaluate(() => window.playedMedia[0].paused), true, 'the music stops with the show');
      assert.equal(await page.evaluate(() => document.getElementById('start').textContent), 'Play again');
      await page.click('#start');
      assert.equal(await waitForState(page, ['playing']), 'playing');
      await new Promise((resolve) => setTimeout(resolve, 300));
      const again = await page.evaluate(() => ({ at: window.playedMedia.at(-1).currentTime, paused: window.playedMedia.at(-1).paused }));
      assert.equal(again.paused, false);
      assert.ok(again.at >= startSeconds && again.at < startSeconds + 1.5, `played again from ${again.at} s`);
      assert.deepEqual(problems, []);
      await page.close();
    });
  }

  test('the bundled show plays after the click, its music with it', async () => {
    const url = server.url(`${packPage(sourceDir, pages, 'bundled')}/index.html`);
    const { page, problems } = await openPage(browser, url, { beforeLoad: watchMediaElements });
    assert.equal(await waitForState(page, ['ready', 'failed']), 'ready');
    await page.click('#start');
    assert.equal(await waitForState(page, ['playing']), 'playing');
    // The nebula brightens over the first two seconds.
    await new Promise((resolve) => setTimeout(resolve, 2500));
    assert.ok(meanBrightness(await canvasPicture(page)) > 10, 'the title shows');
    const media = await page.evaluate(() => ({ at: window.playedMedia[0].currentTime, paused: window.playedMedia[0].paused }));
    assert.equal(media.paused, false);
    assert.ok(media.at > 1, `${media.at} s into the music`);
    assert.equal(await diagnosticsOf(page), '');
    assert.deepEqual(problems, []);
    await page.close();
  });
});

describe('the page', () => {
  const canvasBox = (page) =>
    page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return [r.x, r.y, r.width, r.height];
    });

  test("shows the show's title and scales the canvas to the window, keeping its proportions", async () => {
    const url = server.url(`${packPage(work.path('shows', 'lit-model'), pages, 'lit-model')}/index.html`);
    const { page, problems } = await openPage(browser, url);
    await waitForState(page, ['ready']);
    assert.equal(await page.evaluate(() => document.getElementById('title').textContent), 'Lit model');
    assert.equal(await page.title(), 'Lit model');
    assert.deepEqual(await canvasBox(page), [0, 48, 800, 600]);
    await page.setViewport({ width: 1200, height: 648 });
    assert.deepEqual(await canvasBox(page), [200, 48, 800, 600]);
    await page.setViewport({ width: 400, height: 600 });
    assert.deepEqual(await canvasBox(page), [0, 48 + (552 - 300) / 2, 400, 300]);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('goes fullscreen with its button, and Escape leaves fullscreen', async () => {
    const url = server.url(`${packPage(work.path('shows', 'lit-model'), pages, 'lit-model')}/index.html`);
    const { page, problems } = await openPage(browser, url);
    await waitForState(page, ['ready']);
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'stage');
    const [, , w, h] = await canvasBox(page);
    assert.equal(w * 3, h * 4, 'fullscreen keeps the proportions');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.fullscreenElement === null);
    assert.deepEqual(problems, []);
    await page.close();
  });
});
