// What the web page's tests and benchmark share: the built page packed
// with any show, a static file server on 127.0.0.1, headless Chromium, and
// pictures to compare (the page's canvas against the desktop player's).
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(process.env.VORN_SOURCE_DIR || path.join(here, '../..'));
export const buildDir = path.resolve(process.env.VORN_BUILD_DIR || path.join(sourceDir, 'build'));
export const fixtures = path.join(buildDir, 'tests/web/vorn-web-fixtures');
export const width = 800;
export const height = 600;

// A scratch folder for shows, pages and pictures, removed by remove().
export class WorkDir {
  constructor() {
    this.root = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-web-'));
  }
  path(...parts) {
    return path.join(this.root, ...parts);
  }
  // A show folder whose data/ holds the given files (name: contents).
  writeShow(name, files) {
    const data = this.path('shows', name, 'data');
    fs.mkdirSync(data, { recursive: true });
    for (const [file, contents] of Object.entries(files)) fs.writeFileSync(path.join(data, file), contents);
    return this.path('shows', name);
  }
  remove() {
    fs.rmSync(this.root, { recursive: true, force: true });
  }
}

// The page for the show folder, built by the README's command into
// pagesRoot/name/; returns name, the page's folder under the server's root.
export function packPage(show, pagesRoot, name) {
  execFileSync('sh', [path.join(sourceDir, 'tools/web.sh'), '--out', path.join(pagesRoot, name), show], {
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  return name;
}

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

// Serves the files below root on 127.0.0.1 at an unused port.
export async function serve(root) {
  const server = http.createServer((request, response) => {
    const relative = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = path.join(root, path.normalize(relative));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, contents) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream' });
      response.end(contents);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: (page) => `http://127.0.0.1:${server.address().port}/${page}`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// Debian's Chromium, headless, rendering WebGL in software, with a profile
// of its own.
export async function launchBrowser(work) {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: 'new',
    userDataDir: work.path('profile'),
    args: [
      '--no-sandbox',
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--autoplay-policy=no-user-gesture-required',
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

// A page of the browser that keeps what went wrong: uncaught exceptions,
// console errors and failed requests; and the console's warnings. The
// viewport shows the canvas at its own size; beforeLoad(page) runs before
// the page loads.
export async function openPage(browser, url, { viewport = { width, height: height + 48 }, beforeLoad } = {}) {
  const page = await browser.newPage();
  if (beforeLoad) await beforeLoad(page);
  const problems = [];
  const warnings = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
    if (message.type() === 'warn') warnings.push(message.text());
  });
  page.on('requestfailed', (request) => {
    const reason = request.failure()?.errorText;
    // Chromium cancels a media fetch itself when it has buffered enough for
    // a paused element, or when a seek wants another range; it fetches again
    // when it needs more. Any other failure of a media request still counts.
    if (request.resourceType() === 'media' && reason === 'net::ERR_ABORTED') return;
    problems.push(`request failed (${request.resourceType()}, ${reason}): ${request.url()}`);
  });
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  await page.setViewport(viewport);
  await page.goto(url);
  return { page, problems, warnings };
}

// The lines of `printed` (as the player prints them, each ended by a line
// end) that are missing from the console's warnings, which hold them in
// the same order among the browser's and the runtime's own.
export function missingFromConsole(warnings, printed) {
  const logged = warnings.flatMap((text) => text.split('\n'));
  const missing = [];
  let at = 0;
  for (const line of printed.split('\n').slice(0, -1)) {
    const found = logged.indexOf(line, at);
    if (found < 0) missing.push(line);
    else at = found + 1;
  }
  return missing;
}

// Waits until the page is in one of the states (body's data-state).
export async function waitForState(page, states, timeout = 60000) {
  await page.waitForFunction((wanted) => wanted.includes(document.body.dataset.state), { timeout }, states);
  return page.evaluate(() => document.body.dataset.state);
}

export async function diagnosticsOf(page) {
  return page.evaluate(() => document.getElementById('diagnostics').textContent);
}

// The canvas as shown, 800 x 600 RGB rows from the top, without the
// controls that lie over it. The viewport is made tall enough to show the
// canvas at its own size above the diagnostics.
export async function canvasPicture(page) {
  const layout = () =>
    page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const below = Math.ceil(document.getElementById('diagnostics').getBoundingClientRect().height);
      return { box: { x: r.x, y: r.y, width: r.width, height: r.height }, below };
    });
  // The diagnostics take at most a share of the window's height: settle.
  let { box, below } = await layout();
  for (let round = 0; round < 4 && (box.width !== width || box.height !== height); ++round) {
    await page.setViewport({ width, height: height + 48 + below });
    ({ box, below } = await layout());
  }
  if (box.width !== width || box.height !== height) throw new Error(`the canvas shows at ${box.width} x ${box.height}`);
  await page.evaluate(() => { document.getElementById('controls').style.visibility = 'hidden'; });
  try {
    return decodePng(Buffer.from(await page.screenshot({ clip: box, type: 'png' })));
  } finally {
    await page.evaluate(() => { document.getElementById('controls').style.visibility = ''; });
  }
}

// An 8-bit RGB or RGBA PNG without interlacing (what Chromium writes), as RGB.
export function decodePng(png) {
  let offset = 8;
  let pngWidth = 0;
  let pngHeight = 0;
  let channels = 0;
  const compressed = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const data = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      pngWidth = data.readUInt32BE(0);
      pngHeight = data.readUInt32BE(4);
      if (data[8] !== 8 || ![2, 6].includes(data[9]) || data[12] !== 0) throw new Error('unexpected PNG format');
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      compressed.push(data);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = pngWidth * channels;
  const rows = Buffer.alloc(pngHeight * stride);
  for (let y = 0; y < pngHeight; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? rows[y * stride + i - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const upLeft = y > 0 && i >= channels ? rows[(y - 1) * stride + i - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = left;
      else if (filter === 2) predictor = up;
      else if (filter === 3) predictor = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        predictor = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      rows[y * stride + i] = (line[i] + predictor) & 0xff;
    }
  }
  const rgb = Buffer.alloc(pngWidth * pngHeight * 3);
  for (let p = 0; p < pngWidth * pngHeight; ++p) rows.copy(rgb, p * 3, p * channels, p * channels + 3);
  return { width: pngWidth, height: pngHeight, rgb };
}

// A binary PPM as the fixtures write it.
export function readPpm(file) {
  const bytes = fs.readFileSync(file);
  const header = bytes.toString('latin1', 0, 32).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error(`${file} is not a binary PPM`);
  return { width: Number(header[1]), height: Number(header[2]), rgb: bytes.subarray(header[0].length) };
}

// The desktop player's picture of the show at timeline time ms, and what
// the player wrote to its standard error on the way.
export function desktopFrame(show, ms, out) {
  const run = spawnSync(fixtures, ['frame', show, String(ms), out], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`the desktop could not draw ${show} at ${ms} ms:\n${run.stderr}`);
  return { picture: readPpm(out), diagnostics: run.stderr };
}

// How far two pictures of the same size are apart: the mean difference of
// all channels (0 to 255), and the pixels with a channel more than farLimit
// (48 unless given) apart, as a count and as a share of all.
export function difference(a, b, farLimit = 48) {
  if (a.width !== b.width || a.height !== b.height) throw new Error('pictures of different sizes');
  let sum = 0;
  let far = 0;
  for (let p = 0; p < a.width * a.height; ++p) {
    let largest = 0;
    for (let c = 0; c < 3; ++c) {
      const d = Math.abs(a.rgb[p * 3 + c] - b.rgb[p * 3 + c]);
      sum += d;
      largest = Math.max(largest, d);
    }
    if (largest > farLimit) ++far;
  }
  return { mean: sum / (a.width * a.height * 3), far, farShare: far / (a.width * a.height) };
}

// How much a picture shows: the mean brightness (0 to 255).
export function meanBrightness(picture) {
  let sum = 0;
  for (const value of picture.rgb) sum += value;
  return sum / picture.rgb.length;
}
