// Where a frame of the page goes: a figure for the README, not a test.
// Plays the bundled show of build-web/ (or of the page folder given with
// --page DIR) in headless Chromium for a while
// (node tests/web/profile.mjs [--page DIR] [SECONDS] [FROM_MS]) under V8's sampling
// profiler on the page's main thread and Chromium's tracing of the GPU
// process, where WebGL draws (SwiftShader, in software). Each sample of the
// main thread is counted where it was taken: WebGL's own calls, the OpenGL
// emulation's JavaScript (what runs below a gl* function the player calls),
// the player's WebAssembly, the rest of the page's JavaScript, the garbage
// collector, the browser's own work and idle time. The functions that took
// the most samples are listed with their category, so that the sorting can
// be checked. In the trace, the main thread's waits for the GPU process
// (the compositor reads the canvas back each frame, and waits while WebGL
// draws it) are measured apart: V8 counts them as the browser's own work.
import path from 'node:path';

import { WorkDir, launchBrowser, openPage, serve, sourceDir, waitForState } from './harness.mjs';

const args = process.argv.slice(2);
const pageOption = args.indexOf('--page');
const pageDir = pageOption >= 0 ? path.resolve(args.splice(pageOption, 2)[1]) : path.join(sourceDir, 'build-web');
const seconds = Number(args[0] || 20);
const from = Number(args[1] || 0);

const isWasm = (frame) => frame.url.startsWith('wasm://') || frame.url.endsWith('.wasm');

// The category of one sample, from its stack (leaf first).
function categoryOf(stack, webglNames) {
  const leaf = stack[0];
  if (leaf.functionName === '(idle)') return 'idle';
  if (leaf.functionName === '(garbage collector)') return 'garbage collector';
  if (leaf.functionName === '(program)') return 'browser';
  if (leaf.url === '' && webglNames.has(leaf.functionName)) return 'WebGL calls';
  if (isWasm(leaf)) return 'player (WebAssembly)';
  // The JavaScript function the player called: the frame just below its
  // nearest WebAssembly frame.
  const fromWasm = stack.findIndex(isWasm);
  const called = stack.slice(0, Math.max(fromWasm, 0)).filter((frame) => frame.functionName !== 'wasm-to-js');
  const entry = called.at(-1);
  if (entry && /^_?(emscripten_)?gl[A-Z]/.test(entry.functionName)) return 'GL emulation (JavaScript)';
  return 'other JavaScript';
}

// Sampled time of each category and of each leaf function with its
// category, in µs.
function classify(profile, webglNames) {
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const parentOf = new Map();
  for (const node of profile.nodes) for (const child of node.children || []) parentOf.set(child, node.id);
  const totals = {};
  const leaves = new Map();
  for (let i = 0; i < profile.samples.length; ++i) {
    const stack = [];
    for (let id = profile.samples[i]; id !== undefined; id = parentOf.get(id)) stack.push(byId.get(id).callFrame);
    const category = categoryOf(stack, webglNames);
    const us = profile.timeDeltas[i + 1] ?? 0;
    totals[category] = (totals[category] || 0) + us;
    const leaf = `${stack[0].functionName || '(anonymous)'} [${category}]`;
    leaves.set(leaf, (leaves.get(leaf) || 0) + us);
  }
  return { totals, leaves };
}

// Wall time of the slices of the given threads that bear one of the names,
// in µs, counted once however they nest.
function sliceTime(events, threads, names) {
  let total = 0;
  let openUntil = 0;
  for (const slice of events) {
    if (!threads.has(`${slice.pid}:${slice.tid}`) || !names.includes(slice.name)) continue;
    const sliceEnd = slice.ts + (slice.dur || 0);
    if (sliceEnd <= openUntil) continue;
    total += sliceEnd - Math.max(slice.ts, openUntil);
    openUntil = sliceEnd;
  }
  return total;
}

// From the trace: the share of the traced time that the GPU process's main
// thread (where WebGL's commands run and wait for SwiftShader) was busy, and
// the share that the page's main thread spent waiting for it.
function traceShares(trace) {
  const events = JSON.parse(trace).traceEvents.filter((e) => e.ph === 'X' || e.ph === 'M');
  const threadsNamed = (name) =>
    new Set(
      events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args.name === name).map((e) => `${e.pid}:${e.tid}`),
    );
  const slices = events.filter((e) => e.ph === 'X').sort((a, b) => a.ts - b.ts);
  const begin = slices[0].ts;
  const end = Math.max(...slices.map((e) => e.ts + (e.dur || 0)));
  const gpuThreads = threadsNamed('CrGpuMain');
  const gpuNames = [...new Set(slices.filter((e) => gpuThreads.has(`${e.pid}:${e.tid}`)).map((e) => e.name))];
  return {
    gpuBusy: sliceTime(slices, gpuThreads, gpuNames) / (end - begin),
    // ANGLE waits here for SwiftShader's threads to finish rasterising what
    // was submitted (the compositor's read-back of the canvas needs it).
    gpuRasterising: sliceTime(slices, gpuThreads, ['ContextVk::finishImpl']) / (end - begin),
    mainWaiting: sliceTime(slices, threadsNamed('CrRendererMain'), ['CommandBufferProxyImpl::WaitForGetOffset', 'CommandBufferProxyImpl::WaitForToken']) / (end - begin),
  };
}

const work = new WorkDir();
const server = await serve(pageDir);
const browser = await launchBrowser(work);
try {
  const { page, problems } = await openPage(browser, server.url(from > 0 ? `index.html#t=${from / 1000}` : 'index.html'));
  await waitForState(page, ['ready']);
  const webglNames = new Set(
    await page.evaluate(() => Object.getOwnPropertyNames(WebGL2RenderingContext.prototype)),
  );
  const session = await page.createCDPSession();
  await session.send('Profiler.enable');
  await session.send('Profiler.setSamplingInterval', { interval: 200 });
  const frames = () => page.evaluate(() => [Browser.mainLoop.currentFrameNumber, performance.now()]);
  await page.click('#start');
  await page.tracing.start({ categories: ['gpu', 'gpu.angle', 'toplevel', 'disabled-by-default-gpu.service', 'cc', 'viz', 'blink', 'devtools.timeline'] });
  await session.send('Profiler.start');
  const [firstFrame, startedAt] = await frames();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const [lastFrame, endedAt] = await frames();
  const { profile } = await session.send('Profiler.stop');
  const trace = Buffer.from(await page.tracing.stop()).toString();
  if (process.env.VORN_TRACE_OUT) (await import("node:fs")).writeFileSync(process.env.VORN_TRACE_OUT, trace);

  const count = lastFrame - firstFrame;
  const wallUs = (endedAt - startedAt) * 1000;
  const perFrame = (us) => (us / count / 1000).toFixed(2);
  const { totals, leaves } = classify(profile, webglNames);
  const sampled = Object.values(totals).reduce((a, b) => a + b, 0);
  console.log(`${count} frames in ${(wallUs / 1e6).toFixed(1)} s from ${from} ms: ` +
    `${(count / (wallUs / 1e6)).toFixed(1)} frames per second, ${perFrame(wallUs)} ms a frame`);
  console.log('the page\'s main thread, ms a frame and share of the time sampled:');
  for (const [category, us] of Object.entries(totals).sort((a, b) => b[1] - a[1]))
    console.log(`  ${category.padEnd(28)} ${perFrame(us).padStart(7)}  ${((us / sampled) * 100).toFixed(1).padStart(5)}%`);
  console.log('the functions with the most samples:');
  for (const [leaf, us] of [...leaves].sort((a, b) => b[1] - a[1]).slice(0, 12))
    console.log(`  ${perFrame(us).padStart(7)}  ${((us / sampled) * 100).toFixed(1).padStart(5)}%  ${leaf}`);
  const { gpuBusy, gpuRasterising, mainWaiting } = traceShares(trace);
  console.log(`the page's main thread waiting for the GPU process ${perFrame(mainWaiting * wallUs)} ms a frame, ` +
    `${(mainWaiting * 100).toFixed(1)}% of the time`);
  console.log(`the GPU process's main thread (WebGL's drawing) busy ${perFrame(gpuBusy * wallUs)} ms a frame, ` +
    `${(gpuBusy * 100).toFixed(1)}% of the time; of that, waiting for SwiftShader to rasterise ` +
    `${perFrame(gpuRasterising * wallUs)} ms a frame, ${(gpuRasterising * 100).toFixed(1)}% of the time`);
  if (problems.length > 0) {
    console.error(problems.join('\n'));
    process.exitCode = 1;
  }
} finally {
  await browser.close();
  await server.close();
  work.remove();
}
