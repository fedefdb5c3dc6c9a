// The README's picture of the page: build-web/ (sh tools/web.sh) in headless
// Chromium, the bundled show as it is 19 seconds in, with the page around it.
//   npm ci --prefix tests/web && node tests/web/page-screenshot.mjs docs/screenshots/web.png
import path from 'node:path';

import { WorkDir, launchBrowser, openPage, serve, sourceDir, waitForState } from './harness.mjs';

const out = path.resolve(process.argv[2] || 'web.png');
const work = new WorkDir();
const server = await serve(path.join(sourceDir, 'build-web'));
const browser = await launchBrowser(work);
try {
  const { page } = await openPage(browser, server.url('index.html?time=19000'), { viewport: { width: 800, height: 648 } });
  await waitForState(page, ['still']);
  await page.screenshot({ path: out });
  console.log(out);
} finally {
  await browser.close();
  await server.close();
  work.remove();
}
