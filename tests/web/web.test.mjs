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
  desktopFrame,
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
  missingFromConsole,
} from './harness.mjs';

// How close the page's picture must come to the desktop's. Rasterisation and
// texture filtering differ in their last bits between Chromium's SwiftShader
// and Mesa's llvmpipe; whole shapes moved, turned, lit or blended otherwise
// fail both limits by far.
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
// What the desktop player wrote for the show (a show that plays) is for its
// author: on the console, in the same words, and nothing under the canvas.
async function stillFrame(pageName, ms, diagnostics) {
  const { page, problems, warnings } = await openPage(browser, server.url(`${pageName}/index.html?time=${ms}`));
  try {
    assert.equal(await waitForState(page, ['still', 'failed']), 'still');
    assert.equal(await diagnosticsOf(page), '');
    assert.deepEqual(missingFromConsole(warnings, diagnostics), []);
    assert.deepEqual(problems, []);
    return await canvasPicture(page);
  } finally {
    await page.close();
  }
}

// The picture a page shows (still, or its canvas as it is) against the
// desktop player's at timeline time ms.
function expectClose(t, web, desktop, what) {
  const apart = difference(web, desktop);
  t.diagnostic(`${what}: mean difference ${apart.mean.toFixed(3)}, far apart ${(apart.farShare * 100).toFixed(3)}%`);
  assert.ok(
    apart.mean <= tolerance.mean && apart.farShare <= tolerance.farShare,
    `${what}: mean difference ${apart.mean.toFixed(2)}, ${(apart.farShare * 100).toFixed(2)}% of pixels far apart`,
  );
}

async function expectDesktopPicture(t, show, pageName, ms) {
  const { picture: desktop, diagnostics } = desktopFrame(show, ms, work.path(`${pageName}-${ms}.ppm`));
  assert.ok(meanBrightness(desktop) > 8, `the desktop picture at ${ms} ms shows something`);
  const web = await stillFrame(pageName, ms, diagnostics);
  expectClose(t, web, desktop, `${pageName} at ${ms} ms`);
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

  // A show of a model from Debian's gl-117-data, read where the package
  // installs it, with its two pictures declared under the names its
  // materials give them; repeated, or clamped to their edge as pictures are
  // unless told otherwise.
  function gameModelShow(name, model, wrap, script) {
    const file = (part) => fs.readFileSync(path.join('/usr/share/games/gl-117', part));
    const picture = (part) => {
      const declared = `data/${model}_${part}.tga${wrap === 'repeat' ? ' -repeat' : ''}`;
      return `  ${model.toUpperCase()}_${part.toUpperCase()}.TGA = image (${declared})`;
    };
    return work.writeShow(name, {
      [`${model}.3ds`]: file(`models/${model}.3ds`),
      [`${model}_c2.tga`]: file(`textures/${model}_c2.tga`),
      [`${model}_ch.tga`]: file(`textures/${model}_ch.tga`),
      'script.txt': [
        'Header', `  title = "${name}"`, 'End',
        'Resources', picture('c2'), picture('ch'), 'End',
        'Objects', '  cam = camera ()', `  plane = 3ds data/${model}.3ds`, 'End',
        'Script', '  #0.0 enable (cam plane)', ...script.map((line) => `  ${line}`), 'End', '',
      ].join('\n'),
    });
  }

  // Textured materials and thirteen without a texture map (the cockpit, the
  // nozzles, the fins), which the store reports, on the page's console as
  // on the desktop.
  test('a packaged aircraft whose materials are partly untextured', async (t) => {
    const show = gameModelShow('aircraft', 'gl-14', 'repeat', [
      '#0.0 cam.pos.y = 0.6', '#0.0 cam.pos.z = 1.4', '#0.0 plane.pos.x = 0.5',
      '#0.0 plane.rotate.x = -70', '#0.0 plane.rotate.z = 200 to 290 in @2',
    ]);
    packPage(show, pages, 'aircraft');
    for (const ms of [400, 1600]) await expectDesktopPicture(t, show, 'aircraft', ms);
  });

  // The same game's fighter seen from either side. The tail fin's texture
  // coordinates lie beyond its clamped picture, where the desktop blends the
  // picture's edge halfway with the border's transparent black, and the
  // blend then lets the black through: the fin is dark, not lit with the
  // picture's edge.
  test('a packaged fighter whose tail fin lies beyond its clamped picture', async (t) => {
    const show = gameModelShow('fighter', 'gl-16', 'clamp', [
      '#0.0 cam.pos.z = 2.4', '#0.0 plane.pos.x = 0.2', '#0.0 plane.pos.z = -0.37',
      '#0.0 plane.rotate.x = -90', '#0.0 plane.rotate.z = 0 to 180 in @2',
    ]);
    packPage(show, pages, 'fighter');
    for (const ms of [0, 2000]) {
      const { desktop, web } = await expectDesktopPicture(t, show, 'fighter', ms);
      const apart = difference(web, desktop, 0.15 * 255);
      assert.ok(apart.far <= 400, `at ${ms} ms, ${apart.far} pixels differ by more than 15 %`);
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

test("a broken script shows what stops it on the page, in the player's own words; the rest goes to the console", async () => {
  assert.ok(process.env.DISPLAY, 'the player needs an X display (run under xvfb-run)');
  const show = work.writeShow('broken', {
    'script.txt': [
      'Header', '  title = "Broken <b>show</b>"', '  music = data/missing.ogg', 'End',
      'Resources', '  gone = image data/missing.png', '  text = image data/script.txt', 'End',
      'Objects', '  logo = layer nope', '  ship = 3ds data/missing.3ds', 'End',
      'Script', '  #0.0 enable logo', '  #0.0 ghost.alpha = 1', 'End', '',
    ].join('\n'),
  });
  // The music, two pictures, a layer's picture and a model are reported
  // and left out, and the show would go on; the script then stops at an
  // undeclared object.
  const printed = desktopDiagnostics(show);
  const lines = printed.split('\n');
  assert.equal(lines.length, 10, printed);
  assert.match(printed, /^Unable to load music: .*\nUnable to load an image: .*data\/missing\.png\n/);
  assert.match(printed, /\ndata\/missing\.3ds could not be opened\nCould not load object 3ds as ship\n/);
  const stops = lines.slice(-4).join('\n');
  assert.match(stops, /^Undeclared object: ghost\n.*script\.txt\(15\): Script error\n {3}#0\.0 ghost\.alpha = 1\n$/);
  const { page, problems, warnings } = await openPage(browser, server.url(`${packPage(show, pages, 'broken')}/index.html`));
  assert.equal(await waitForState(page, ['ready', 'failed']), 'failed');
  assert.equal(await diagnosticsOf(page), stops);
  assert.deepEqual(missingFromConsole(warnings, lines.slice(0, -4).join('\n') + '\n'), []);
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
      await page.waitForFunction(() => window.playedMedia.length > 0 && !window.playedMedia[0].paused, { timeout: 15000 });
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
      // Back one beat (a second at the default tempo) from the held last
      // frame: paused there, and played to the end again from there.
      await page.keyboard.press('ArrowLeft');
      assert.equal(await page.evaluate(() => document.body.dataset.state), 'paused');
      assert.equal(await page.evaluate(() => document.getElementById('seek').getAttribute('aria-valuenow')),
        String(startSeconds * 1000 + 2000));
      await page.keyboard.press('Space');
      assert.equal(await page.evaluate(() => document.body.dataset.state), 'playing');
      assert.equal(await waitForState(page, ['ended'], 5000), 'ended');
      assert.equal(await page.evaluate(() => document.getElementById('start').textContent), 'Play again');
      await page.click('#start');
      assert.equal(await waitForState(page, ['playing']), 'playing');
      await page.waitForFunction(() => !window.playedMedia.at(-1).paused, { timeout: 15000 });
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
    // The nebula brightens over the first two seconds, the music plays on.
    let brightness = 0;
    for (const deadline = Date.now() + 30000; brightness <= 10 && Date.now() < deadline;)
      brightness = meanBrightness(await canvasPicture(page));
    assert.ok(brightness > 10, `the title shows (mean brightness ${brightness})`);
    await page.waitForFunction(() => window.playedMedia[0].currentTime > 1, { timeout: 15000 });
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

describe("the viewer's controls", () => {
  // The time the page shows, in timeline ms, and its state.
  const shownTime = (page) => page.evaluate(() => Number(document.getElementById('seek').getAttribute('aria-valuenow')));
  const stateOf = (page) => page.evaluate(() => document.body.dataset.state);
  // The music element's position and whether it is paused, with the show's
  // time read at the same moment.
  const music = (page) =>
    page.evaluate(() => ({
      at: window.playedMedia.at(-1).currentTime,
      paused: window.playedMedia.at(-1).paused,
      show: Number(document.getElementById('seek').getAttribute('aria-valuenow')),
    }));
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  // Whether the page kept each key from the browser (no scrolling, no button pressed).
  async function watchKeys(page) {
    await page.evaluate(() => {
      window.keysKept = [];
      window.addEventListener('keydown', (event) => window.keysKept.push(`${event.key}:${event.defaultPrevented}`));
    });
  }

  async function expectDesktopFrame(t, page, ms, what) {
    const { picture } = desktopFrame(sourceDir, ms, work.path(`seek-${ms}.ppm`));
    expectClose(t, await canvasPicture(page), picture, `${what} at ${ms} ms`);
  }

  test('pause holds the frame and the music; seeking by the bar and by keys draws the desktop frame of that time', async (t) => {
    const url = server.url(`${packPage(sourceDir, pages, 'bundled')}/index.html`);
    const { page, problems } = await openPage(browser, url, { beforeLoad: watchMediaElements });
    await waitForState(page, ['ready']);
    await watchKeys(page);
    await page.click('#start');
    await pause(1500);
    await page.keyboard.press('Space');
    assert.equal(await stateOf(page), 'paused');
    const held = { music: await music(page), picture: await canvasPicture(page) };
    held.time = held.music.show;
    assert.equal(held.music.paused, true);
    await pause(1000);
    assert.equal(await shownTime(page), held.time);
    assert.deepEqual(await music(page), held.music);
    assert.equal(difference(await canvasPicture(page), held.picture).mean, 0, 'the paused frame stays');
    assert.ok(Math.abs(held.music.at * 1000 - held.time) < 300, `music at ${held.music.at} s, the show at ${held.time} ms`);

    // Dragged along the bar, the show lands where the pointer is let go.
    const bar = await page.evaluate(() => {
      const r = document.getElementById('seek').getBoundingClientRect();
      return { x: r.x, y: r.y + r.height / 2, width: r.width };
    });
    await page.mouse.move(bar.x + bar.width * 0.6, bar.y);
    await page.mouse.down();
    await page.mouse.move(bar.x + bar.width * 0.5, bar.y, { steps: 5 });
    await page.mouse.move(bar.x + bar.width * 0.4, bar.y, { steps: 5 });
    await page.mouse.up();
    // The page seeks on its next animation frame: two frames on, it has.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const dragged = await shownTime(page);
    assert.ok(Math.abs(dragged - 0.4 * 48000) < 200, `dragged to ${dragged} ms`);
    await expectDesktopFrame(t, page, dragged, 'dragged');

    // Right: the next beat (500 ms at 120 beats per minute); Shift+Right a bar
    // of four; Left back to the beat before; Home the start.
    const expectations = [
      ['ArrowRight', [], Math.floor(dragged / 500) * 500 + 500],
      ['ArrowRight', ['Shift'], Math.floor(dragged / 500) * 500 + 2500],
      ['ArrowLeft', [], Math.floor(dragged / 500) * 500 + 2000],
    ];
    for (const [key, modifiers, expected] of expectations) {
      for (const modifier of modifiers) await page.keyboard.down(modifier);
      await page.keyboard.press(key);
      for (const modifier of modifiers) await page.keyboard.up(modifier);
      assert.equal(await shownTime(page), expected, `${modifiers.join('+')} ${key}`);
    }
    assert.match(await page.evaluate(() => document.getElementById('time').textContent), /^#\d+\.\d \d:\d\d$/);
    await expectDesktopFrame(t, page, await shownTime(page), 'stepped');
    await page.keyboard.press('Home');
    assert.equal(await shownTime(page), 0);
    assert.equal(await stateOf(page), 'paused');

    // K plays on from there, the music with it.
    await page.keyboard.down('Shift');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.up('Shift');
    await page.keyboard.press('k');
    assert.equal(await stateOf(page), 'playing');
    // The browser takes a moment to start the element again; the show waits.
    await page.waitForFunction(() => window.playedMedia.at(-1).currentTime > 2.3, { timeout: 15000 });
    const resumed = await music(page);
    assert.equal(resumed.paused, false);
    assert.ok(resumed.at > 2 && Math.abs(resumed.at * 1000 - resumed.show) < 400,
      `the music plays on from 2 s, at ${resumed.at} s, the show at ${resumed.show} ms`);
    const keys = await page.evaluate(() => window.keysKept.filter((kept) => !kept.startsWith('Shift:')));
    assert.ok(keys.every((kept) => kept.endsWith(':true')), keys.join(' '));
    assert.equal(await diagnosticsOf(page), '');
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('the controls hide while the show plays untouched and show when the mouse moves', async () => {
    const url = server.url(`${packPage(sourceDir, pages, 'bundled')}/index.html`);
    const { page, problems } = await openPage(browser, url);
    await waitForState(page, ['ready']);
    const opacity = () => page.evaluate(() => getComputedStyle(document.getElementById('controls')).opacity);
    const opacityBecomes = (value) =>
      page.waitForFunction((wanted) => getComputedStyle(document.getElementById('controls')).opacity === wanted,
        { timeout: 15000 }, value);
    // The page's own clock: a busy page runs its timers late.
    const pageWait = (ms) => page.evaluate((wait) => new Promise((resolve) => setTimeout(resolve, wait)), ms);
    assert.equal(await opacity(), '1', 'shown before the start');
    await page.click('#start');
    await page.mouse.move(400, 300);
    assert.equal(await opacity(), '1');
    await opacityBecomes('0');
    await page.mouse.move(420, 320);
    await opacityBecomes('1');
    await page.keyboard.press('Space');
    await pageWait(3500);
    assert.equal(await opacity(), '1', 'shown while paused');
    assert.deepEqual(problems, []);
    await page.close();
  });

  // Seconds, or a time as the script writes it (bar 12 at 120 beats per
  // minute in 4/4 is 24 s). Anything else starts the show at its beginning,
  // and the console says why: text far too long to be a time (long enough
  // to overrun the player's stack if it were copied there), a word, a time
  // before the show, a broken escape.
  const links = [
    ['#t=31', '#t=31', 31000],
    ['#t=%2312.0', '#t=%2312.0', 24000],
    ['a time of 1.3 MB', `#t=@${'1'.repeat(1300000)}`, null],
    ['#t=soon', '#t=soon', null],
    ['#t=@-5', '#t=@-5', null],
    ['#t=%E0%A4%A', '#t=%E0%A4%A', null],
  ];
  for (const [name, link, time] of links) {
    const expected = time ?? 0;
    test(`a link to ${name} starts ${time === null ? 'at the beginning, saying why,' : 'there'} after the click`, async () => {
      const url = server.url(`${packPage(sourceDir, pages, 'bundled')}/index.html${link}`);
      const { page, problems, warnings } = await openPage(browser, url, { beforeLoad: watchMediaElements });
      await waitForState(page, ['ready']);
      await page.click('#start');
      await pause(500);
      const refusal = /^The link's t=.{1,25} is not a time .*: the show starts at its beginning\.$/;
      assert.equal(warnings.filter((text) => refusal.test(text)).length, time === null ? 1 : 0, warnings.join('\n'));
      const heard = await music(page);
      assert.ok(heard.show >= expected && heard.show < expected + 1500, `the show at ${heard.show} ms`);
      assert.ok(Math.abs(heard.at * 1000 - heard.show) < 400, `the music at ${heard.at} s, the show at ${heard.show} ms`);
      // The link at this moment points at the time shown once paused.
      await page.keyboard.press('Space');
      const paused = await shownTime(page);
      await page.click('#copy-link');
      const hash = await page.evaluate(() => location.hash);
      assert.equal(hash, `#t=${(paused / 1000).toFixed(3).replace(/\.?0+$/, '')}`);
      // The note follows the clipboard's answer, which comes a moment later.
      await page.waitForFunction((h) => document.getElementById('link-note').textContent.includes(h), { timeout: 5000 }, hash);
      assert.deepEqual(problems, []);
      await page.close();
    });
  }
});
