// Frames per second of the bundled show in headless Chromium, from the start
// click to the show's own end: a figure for the README, not a test. Run by
// sh tools/test.sh web after the tests, on the page it built in build-web/.
import path from 'node:path';

import { WorkDir, launchBrowser, openPage, serve, sourceDir, waitForState } from './harness.mjs';

const work = new WorkDir();
const server = await serve(path.join(sourceDir, 'build-web'));
const browser = await launchBrowser(work);
try {
  const loading = Date.now();
  const { page, problems } = await openPage(browser, server.url('index.html'));
  await waitForState(page, ['ready']);
  const loadedMs = Date.now() - loading;
  // Emscripten counts the iterations of its main loop: one frame of the show each.
  const frames = () => page.evaluate(() => [Browser.mainLoop.currentFrameNumber, performance.now()]);
  await page.click('#start');
  const [firstFrame, startedAt] = await frames();
  await waitForState(page, ['ended'], 180000);
  const [lastFrame, endedAt] = await frames();
  const seconds = (endedAt - startedAt) / 1000;
  const count = lastFrame - firstFrame;
  console.log(`bundled show in headless Chromium: page ready ${loadedMs} ms after loading began; ` +
    `${count} frames in ${seconds.toFixed(1)} s = ${(count / seconds).toFixed(1)} frames per second`);
  if (problems.length > 0 || count === 0) {
    console.error(problems.join('\n') || 'no frame was drawn');
    process.exitCode = 1;
  }
} finally {
  await browser.close();
  await server.close();
  work.remove();
}
