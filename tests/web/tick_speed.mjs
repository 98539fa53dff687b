// The web game's speed on a slow phone: the player's page in Debian's chromium with the CPU
// slowed down (CDP's throttling), a game started with the mouse, then the ticks per second, the
// time of one tick inside the game and the long tasks (over 50 ms) are reported for each rate.
// A report, not a test: it never fails on the figures. Run by hand or by scripts/web-test.sh.
// With --profile, chromium's sampling profiler runs through each measurement and the page's main
// thread time is split into the game's tick in wasm, the flip's own work in wasm (finding the
// changed rows, and the conversion to RGBA; named only in a bundle linked with --profiling-funcs),
// the picture handed to the canvas, the page's own script, the browser's work outside script and
// idle time; DIR keeps the .cpuprofile files.
// The page draws as it does for a player on this machine; --webgl asks it for WebGL also where
// the CPU draws it, --canvas2d for the canvas 2D path.
//
//   node tick_speed.mjs [--site DIR] [--rates 1,4,6] [--seconds S] [--profile [DIR]]
//                       [--webgl | --canvas2d]
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './site_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 ? process.argv[at + 1] : fallback;
}
const siteDir = path.resolve(option('--site', path.join(root, 'build-web/site')));
const rates = option('--rates', '1,4,6').split(',').map(Number);
const seconds = Number(option('--seconds', '8'));
const profiling = process.argv.includes('--profile');
const profileDir = profiling && !(option('--profile', '-') ?? '-').startsWith('-')
  ? path.resolve(option('--profile')) : null;
const address = ['--webgl', '--canvas2d'].filter((flag) => process.argv.includes(flag))
  .map((flag) => '/?' + flag.slice(2))[0] ?? '/';

// The parts of the main thread's time, in the order they are printed.
const Parts = ['wasm tick', 'flip in wasm', 'picture to the canvas', 'page script',
  'garbage collector', 'browser (program)', 'idle', 'other'];
// the page's routines that hand a frame to the canvas
const Presenting = new Set(['showFrame', 'showPixels', 'upload', 'draw']);
// the platform's flip, which the conversions are inlined into
// (memcmp: the comparison of the rows, which the tick itself hardly calls)
const FlipRoutines = /BrowserPlatform::Present|ToRgba|KeepChangedRows|^memcmp$/;

function isWasm(frame) {
  return frame.url.endsWith('.wasm') || frame.functionName.startsWith('$') ||
    frame.functionName.startsWith('wasm-function') || /^js-to-wasm|^wasm-to-js/.test(frame.functionName);
}

// Milliseconds of each part in a CPU profile: every sample goes to the part of its innermost
// frame, a frame under one of the presenting routines to the picture.
function splitProfile(profile) {
  const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
  const parent = new Map();
  for (const node of profile.nodes) for (const child of node.children ?? []) parent.set(child, node.id);
  const parts = Object.fromEntries(Parts.map((part) => [part, 0]));
  profile.samples.forEach((id, i) => {
    const ms = (profile.timeDeltas[i] ?? 0) / 1000;
    const frame = nodes.get(id).callFrame;
    let presenting = false;
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const outer = nodes.get(at).callFrame;
      if (Presenting.has(outer.functionName) && outer.url.endsWith('page.js')) presenting = true;
    }
    let part = 'other';
    if (frame.functionName === '(idle)') part = 'idle';
    else if (frame.functionName === '(program)') part = 'browser (program)';
    else if (frame.functionName === '(garbage collector)') part = 'garbage collector';
    else if (presenting) part = 'picture to the canvas';
    else if (isWasm(frame)) part = FlipRoutines.test(frame.functionName) ? 'flip in wasm' : 'wasm tick';
    else if (frame.url.endsWith('page.js') || frame.url.endsWith('tarvolin.js')) part = 'page script';
    parts[part] += ms;
  });
  return parts;
}

async function measure(browser, base, rate) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await context.newPage();
  await page.addInitScript(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longTasks.push([entry.startTime, entry.duration]);
    }).observe({ type: 'longtask', buffered: true });
  });
  await page.goto(base + address);
  await page.waitForFunction(() => window.tarvolin && window.tarvolin.timings.firstPicture !== null,
    null, { timeout: 60000 });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  // START, held for a few ticks, then the stones fall and the store fills
  const box = await page.locator('#game').boundingBox();
  await page.mouse.move(box.x + 51.5 * box.width / 800, box.y + 200.5 * box.height / 600);
  await page.mouse.down();
  await page.waitForTimeout(200);
  await page.mouse.up();
  await page.waitForTimeout(1000);
  const read = () => page.evaluate(() => ({
    now: performance.now(),
    ticks: window.tarvolin.timings.ticks,
    tickMs: window.tarvolin.timings.tickMs,
    longTasks: window.longTasks.slice(),
  }));
  if (profiling) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
    await cdp.send('Profiler.start');
  }
  const first = await read();
  await page.waitForTimeout(seconds * 1000);
  const last = await read();
  let parts = null;
  if (profiling) {
    const { profile } = await cdp.send('Profiler.stop');
    parts = splitProfile(profile);
    if (profileDir !== null) {
      fs.mkdirSync(profileDir, { recursive: true });
      fs.writeFileSync(path.join(profileDir, `tick-speed-${rate}x.cpuprofile`), JSON.stringify(profile));
    }
  }
  const presenter = await page.evaluate(() => window.tarvolin.presenter ?? 'canvas 2D');
  await context.close();
  const ticks = last.ticks - first.ticks;
  const elapsed = (last.now - first.now) / 1000;
  const longTasks = last.longTasks.filter(([start]) => start >= first.now);
  return {
    rate,
    ticksPerSecond: +(ticks / elapsed).toFixed(1),
    msPerTick: +((last.tickMs - first.tickMs) / Math.max(1, ticks)).toFixed(2),
    longTasks: longTasks.length,
    longestTaskMs: Math.round(Math.max(0, ...longTasks.map(([, d]) => d))),
    // per tick, in milliseconds of the slowed main thread
    parts: parts && Object.fromEntries(Object.entries(parts).map(([part, ms]) =>
      [part, +(ms / Math.max(1, ticks)).toFixed(2)])),
    presenter,
  };
}

const server = await serve(siteDir);
const base = 'http://127.0.0.1:' + server.address().port;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  args: ['--no-sandbox'],
});
try {
  for (const rate of rates) {
    const result = await measure(browser, base, rate);
    console.log(`tick speed: CPU slowed ${rate}x: ${result.ticksPerSecond} ticks/s, ` +
      `${result.msPerTick} ms per tick in the game, ${result.longTasks} long tasks ` +
      `(longest ${result.longestTaskMs} ms), drawn with ${result.presenter}`);
    if (result.parts) {
      console.log('  main thread per tick: ' +
        Parts.map((part) => `${part} ${result.parts[part]} ms`).join(', '));
    }
  }
} finally {
  await browser.close();
  server.close();
}
