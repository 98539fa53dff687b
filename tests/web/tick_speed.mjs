// The web game's speed on a slow phone: the player's page in Debian's chromium with the CPU
// slowed down (CDP's throttling), a game started with the mouse, then the ticks per second, the
// time of one tick inside the game and the long tasks (over 50 ms) are reported for each rate.
// A report, not a test: it never fails on the figures. Run by hand or by scripts/web-test.sh.
//
//   node tick_speed.mjs [--site DIR] [--rates 1,4,6] [--seconds S] [--goal TICKS]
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

async function measure(browser, base, rate) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await context.newPage();
  await page.addInitScript(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longTasks.push([entry.startTime, entry.duration]);
    }).observe({ type: 'longtask', buffered: true });
  });
  await page.goto(base + '/');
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
  const first = await read();
  await page.waitForTimeout(seconds * 1000);
  const last = await read();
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
      `(longest ${result.longestTaskMs} ms)`);
  }
} finally {
  await browser.close();
  server.close();
}
