// The web version in Debian's chromium, driven by playwright-core: the page loads cleanly and
// shows the opening screen; on the test page a scripted game gives, frame by frame and pixel for
// pixel, what the headless runner gives for the same script, and the same state, drawn with WebGL
// and with the canvas 2D path; at a scale that is not whole the picture stays sharp, and a lost
// WebGL context shows the game again once restored; real pointer
// events start a game and lift a row; the winners survive a reload, damaged storage gives what
// can be read, two tabs keep each other's winners and a refused save is reported. On emulated
// phones 50 ms taps of real touch events act on every button, a store row and a drop field, and
// upright the page asks to be turned in four languages; the game plays in a frame of the same
// and of another origin; chromium finds the page installable and reloads it offline, and a new
// build on the server reaches the players only once no page of the old one is open. A game played
// in the page leaves a record that the runner's --verify accepts, and the saved records of every
// board, watched in the page, reach the runner's figures and state hash; a file chosen on the
// players' page plays until Esc. Serves the bundle itself on 127.0.0.1 and stops by itself.
//
//   node browser_test.mjs [--site DIR] [--players DIR] [--runner FILE] [--shots DIR]
import { execFileSync, spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';
import { NamedByContent, serve } from './site_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 ? process.argv[at + 1] : fallback;
}
const siteDir = path.resolve(option('--site', path.join(root, 'build-web/site')));
// the players' bundle under its plain names, from which the update test makes a second build
const playersDir = path.resolve(option('--players', path.join(siteDir, '../players')));
const runnerPath = path.resolve(option('--runner', path.join(root, 'build/tarvolin-headless')));
const shotsDir = option('--shots', null);
const scriptPath = path.join(root, 'tests/golden/drop-and-settle.script');
const explosionScriptPath = path.join(here, 'explosion.script');

// a guard against a hung browser, far above a run's few minutes on a busy machine
const TestTimeoutMs = 600000;
const Width = 800;
const Height = 600;

// the whole test ends by itself, also when the browser hangs
const watchdog = setTimeout(() => {
  console.error('browser test: no result after ' + TestTimeoutMs / 1000 + ' s');
  process.exit(1);
}, TestTimeoutMs);

// ---------------------------------------------------------------------------------------------
// PNG frames of the headless runner, read back as RGBA (8-bit RGB, as the runner writes them).

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

function readPng(file) {
  const bytes = fs.readFileSync(file);
  let at = 8;
  let width = 0;
  let height = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error(file + ': not 8-bit RGB');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * 3;
  const rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x += 1) {
      const left = x >= 3 ? rgb[y * stride + x - 3] : 0;
      const up = y > 0 ? rgb[(y - 1) * stride + x] : 0;
      const upLeft = x >= 3 && y > 0 ? rgb[(y - 1) * stride + x - 3] : 0;
      const predictors = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)];
      rgb[y * stride + x] = (line[x] + predictors[filter]) & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; i += 1) {
    rgb.copy(rgba, i * 4, i * 3, i * 3 + 3);
    rgba[i * 4 + 3] = 255;
  }
  return { width, height, rgba };
}

// ---------------------------------------------------------------------------------------------
// Checks

const failures = [];
function check(condition, what) {
  console.log((condition ? 'ok   ' : 'FAIL ') + what);
  if (!condition) failures.push(what);
}

function differingPixels(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) count += 1;
  }
  return count;
}

function distinctColours(rgba) {
  const colours = new Set();
  for (let i = 0; i < rgba.length; i += 4) colours.add((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]);
  return colours.size;
}

async function shot(page, name) {
  if (shotsDir === null) return;
  fs.mkdirSync(shotsDir, { recursive: true });
  await page.screenshot({ path: path.join(shotsDir, name + '.png') });
}

// A page with its console watched: any error there fails the test.
async function openPage(browser, url, label) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') failures.push(label + ': console error: ' + message.text());
  });
  page.on('pageerror', (error) => failures.push(label + ': page error: ' + error.message));
  await page.goto(url);
  await page.evaluate(() => window.tarvolin.ready);
  return { context, page };
}

// The page has drawn its first picture (the eleventh frame).
function firstPicture(page) {
  return page.waitForFunction(() => window.tarvolin.timings.firstPicture !== null, null,
    { timeout: 20000 });
}

// Loads the page again with what it stored; resolves once the game can be driven or read.
async function reload(page) {
  await page.reload();
  await page.evaluate(() => window.tarvolin.ready);
}

const hook = {
  tick: (page, count) => page.evaluate((n) => window.tarvolin.tick(n), count),
  move: (page, x, y) => page.evaluate(([a, b]) => window.tarvolin.move(a, b), [x, y]),
  press: (page, button, ctrl) => page.evaluate(([b, c]) => window.tarvolin.press(b, c), [button, ctrl]),
  release: (page, button) => page.evaluate((b) => window.tarvolin.release(b), button),
  state: (page) => page.evaluate(() => window.tarvolin.state()),
  frame: async (page) => Buffer.from(await page.evaluate(() => window.tarvolin.frame()), 'base64'),
  canvas: async (page) => Buffer.from(await page.evaluate(() => window.tarvolin.canvasPixels()), 'base64'),
};

// Runs a runner script line by line through the test page's hook; `frame` and `state` lines call
// back with the file name the runner wrote.
async function runScript(page, lines, onFrame, onState) {
  let ticks = 0;
  for (const line of lines) {
    const [command, first, second] = line.replace(/#.*/, '').trim().split(/\s+/);
    if (!command) continue;
    const number = Number(first);
    if (command === 'seed') continue;  // given in the address
    else if (command === 'move') await hook.move(page, number, Number(second));
    else if (command === 'press') await hook.press(page, first, second === 'ctrl');
    else if (command === 'release') await hook.release(page, first);
    else if (command === 'click') {
      await hook.move(page, number, Number(second));
      await hook.press(page, 'left', false);
      await hook.release(page, 'left');
    } else if (command === 'tick') {
      const count = first === undefined ? 1 : number;
      await hook.tick(page, count);
      ticks += count;
    } else if (command === 'run-to') {
      await hook.tick(page, number - ticks);
      ticks = number;
    } else if (command === 'frame') await onFrame(first);
    else if (command === 'state') await onState(first);
    else throw new Error('the browser test cannot run "' + line + '"');
  }
}

// ---------------------------------------------------------------------------------------------
// The tests

// The player's page: no console error, and the opening screen on the canvas. Also measures the
// time to the first picture.
async function testOpeningScreen(browser, base) {
  const { context, page } = await openPage(browser, base + '/', 'opening screen');
  await firstPicture(page);
  await page.waitForTimeout(300);
  const timings = await page.evaluate(() => window.tarvolin.timings);
  console.log(`time to the first (black) frame ${timings.firstFrame.toFixed(0)} ms, to the first ` +
    `picture ${timings.firstPicture.toFixed(0)} ms after the page began to load`);
  const pixels = await hook.canvas(page);
  check(distinctColours(pixels) > 100, 'the live page shows the opening screen');
  console.log(`the players' page draws with ${await page.evaluate(() => window.tarvolin.presenter)}`);
  check(await page.title() === 'TARVOLIN', 'the page is titled TARVOLIN');
  const hint = await page.textContent('#hint');
  check(hint === 'mouse only: drag a full store row onto a bright drop field',
    'the page shows its hint line');
  await shot(page, 'opening-screen');
  const hookShipped = await page.evaluate(() => typeof Module._web_test_state !== 'undefined');
  check(!hookShipped, "the players' bundle carries no test hook");
  await context.close();
}

// The test page runs the runner's script: every frame and the final state are the runner's.
// shots names the frames to keep as screenshots. The page draws with WebGL (asked for, since
// chromium here draws it on the CPU), or with the canvas 2D path when canvas2d is set.
async function testSameAsRunner(browser, base, script, shots, canvas2d = false) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvolin-web-'));
  const lines = fs.readFileSync(script, 'utf8').split('\n');
  const seedLine = lines.find((line) => line.startsWith('seed '));
  execFileSync(runnerPath, [script], { cwd: scratch, stdio: 'inherit' });
  const seed = seedLine.split(' ')[1];
  const { context, page } = await openPage(browser,
    base + '/?test&seed=' + seed + (canvas2d ? '&canvas2d' : '&webgl'), 'test page');
  const presenter = await page.evaluate(() => window.tarvolin.presenter);
  check(presenter === (canvas2d ? 'canvas 2D' : 'WebGL'), `the test page draws with ${presenter}`);
  await page.evaluate(() => localStorage.clear());
  let frames = 0;
  await runScript(page, lines, async (file) => {
    const expected = readPng(path.join(scratch, file));
    const frame = await hook.frame(page);
    const canvas = await hook.canvas(page);
    frames += 1;
    const where = `${path.basename(script)} (${presenter}), frame ${file}`;
    const differing = differingPixels(frame, expected.rgba);
    check(differing === 0, `${where}: the back buffer equals the runner's (${differing} pixels differ)`);
    check(differingPixels(canvas, frame) === 0, `${where}: the canvas shows the back buffer`);
    if (shots[file] !== undefined) await shot(page, shots[file]);
  }, async (file) => {
    const expected = JSON.parse(fs.readFileSync(path.join(scratch, file), 'utf8'));
    const state = await hook.state(page);
    for (const key of ['Score', 'Kills', 'StoreStones', 'CarriedStones', 'TickCount']) {
      check(JSON.stringify(state[key]) === JSON.stringify(expected[key]),
        `state ${key} equals the runner's`);
    }
    check(JSON.stringify(state) === JSON.stringify(expected), 'the whole state equals the runner\'s');
  });
  check(frames > 0, 'the script compared frames');
  await context.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}

// At a scale that is not whole (1.37), the WebGL picture is sharp: every device pixel that lies
// inside one game pixel shows its exact colour, and one that straddles an edge mixes only the
// game pixels it covers (each channel between theirs). Two device pixel ratios.
async function testSharpAtAnyScale(browser, base) {
  const Scale = 1.37;
  for (const ratio of [1, 2]) {
    const context = await browser.newContext({ deviceScaleFactor: ratio,
      viewport: { width: Math.round(Width * Scale), height: Math.round(Height * Scale) + 24 } });
    const page = await context.newPage();
    await page.goto(base + '/?test&seed=1&webgl');
    await page.evaluate(() => window.tarvolin.ready);
    await hook.tick(page, 40);
    const frame = await hook.frame(page);
    const shown = await page.evaluate(() => window.tarvolin.shownPixels());
    const rgba = Buffer.from(shown.rgba, 'base64');
    const scaleX = shown.width / Width;
    const scaleY = shown.height / Height;
    const where = `at ${scaleX.toFixed(3)} x ${scaleY.toFixed(3)} device pixels per game pixel`;
    check(Math.abs(scaleX - Scale * ratio) < 0.01 && Math.abs(scaleY - Scale * ratio) < 0.01,
      `the canvas is drawn at its size in device pixels (${shown.width} x ${shown.height})`);
    // the game pixels a device pixel's span [i, i + 1) covers along one axis
    const covered = (i, scale, count) => {
      const first = Math.floor(i / scale);
      const last = Math.min(count - 1, Math.ceil((i + 1) / scale) - 1);
      return [first, last];
    };
    let inside = 0;
    let wrongInside = 0;
    let blurred = 0;
    for (let y = 0; y < shown.height; y += 1) {
      const [top, bottom] = covered(y, scaleY, Height);
      for (let x = 0; x < shown.width; x += 1) {
        const [left, right] = covered(x, scaleX, Width);
        const at = (y * shown.width + x) * 4;
        for (let channel = 0; channel < 3; channel += 1) {
          let low = 255;
          let high = 0;
          for (let gy = top; gy <= bottom; gy += 1) {
            for (let gx = left; gx <= right; gx += 1) {
              const value = frame[(gy * Width + gx) * 4 + channel];
              low = Math.min(low, value);
              high = Math.max(high, value);
            }
          }
          const value = rgba[at + channel];
          if (top === bottom && left === right) {
            if (channel === 0) inside += 1;
            if (value !== low) wrongInside += 1;
          } else if (value < low - 1 || value > high + 1) {
            blurred += 1;
          }
        }
      }
    }
    check(inside > shown.width * shown.height / 20 && wrongInside === 0,
      `${where}: every device pixel inside a game pixel shows its exact colour ` +
      `(${inside} pixels, ${wrongInside} channels differ)`);
    check(blurred === 0, `${where}: a device pixel on an edge mixes only the game pixels it ` +
      `covers (${blurred} channels outside)`);
    if (ratio === 1) await shot(page, 'sharp-1.37');
    await context.close();
  }
}

// A WebGL context the browser takes away and gives back: the frames flipped meanwhile are not
// lost, the canvas shows the back buffer again once it is restored and after more ticks.
async function testLostContext(browser, base) {
  const { context, page } = await openPage(browser, base + '/?test&seed=1&webgl', 'lost context');
  const shows = async () => differingPixels(await hook.canvas(page), await hook.frame(page)) === 0;
  await hook.tick(page, 40);
  await page.evaluate(() => {
    window.loseContext = document.getElementById('game').getContext('webgl').getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  await hook.tick(page, 5);
  await page.evaluate(() => window.loseContext.restoreContext());
  await page.waitForTimeout(300);
  check(await shows(), 'a restored WebGL context shows the back buffer of the frames flipped while it was lost');
  await hook.tick(page, 5);
  check(await shows(), 'a restored WebGL context shows the ticks after it');
  await context.close();
}

// The game pixel (x, y) in the page's coordinates, through the canvas's place on the page.
async function pagePoint(page, x, y) {
  const box = await page.locator('#game').boundingBox();
  return { x: box.x + (x + 0.5) * box.width / Width, y: box.y + (y + 0.5) * box.height / Height };
}

async function pointerTo(page, x, y) {
  const at = await pagePoint(page, x, y);
  await page.mouse.move(at.x, at.y);
}

// The live page played with the mouse as a player would: START, then lift a full row.
async function testRealPointer(browser, base) {
  const { context, page } = await openPage(browser, base + '/?inspect', 'live page');
  await firstPicture(page);
  const driven = await page.evaluate(() => {
    try { window.tarvolin.tick(1); return true; } catch (e) { return false; }
  });
  check(!driven, 'the player\'s page cannot be driven through the test hook');

  // a hidden page does not tick; shown again, it goes on
  const tickCount = async () => (await hook.state(page)).TickCount;
  const setHidden = (hidden) => page.evaluate((value) => {
    Object.defineProperty(document, 'visibilityState', { value, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden ? 'hidden' : 'visible');
  await setHidden(true);
  const hiddenAt = await tickCount();
  await page.waitForTimeout(400);
  const stillAt = await tickCount();
  await setHidden(false);
  await page.waitForTimeout(400);
  const shownAt = await tickCount();
  check(stillAt === hiddenAt && shownAt > stillAt + 3,
    `no ticks while the page is hidden (${hiddenAt}, ${stillAt}), ticks again when shown (${shownAt})`);

  // nor while the window has lost the focus
  const setFocus = (focused) => page.evaluate((value) => {
    document.hasFocus = () => value;
    window.dispatchEvent(new Event(value ? 'focus' : 'blur'));
  }, focused);
  await setFocus(false);
  const blurredAt = await tickCount();
  await page.waitForTimeout(400);
  const stillBlurredAt = await tickCount();
  await setFocus(true);
  await page.waitForTimeout(400);
  const focusedAt = await tickCount();
  check(stillBlurredAt === blurredAt && focusedAt > stillBlurredAt + 3,
    `no ticks without focus (${blurredAt}, ${stillBlurredAt}), ticks again with it (${focusedAt})`);
  await pointerTo(page, 51, 200);
  await page.mouse.down();
  await page.waitForTimeout(150);  // buttons act while held during a tick
  await page.mouse.up();
  await page.waitForFunction(() => window.tarvolin.state().GameRunning === 1, null, { timeout: 5000 })
    .catch(() => {});
  check((await hook.state(page)).GameRunning === 1, 'a real click on START starts a game');
  // wait for a full store row, then take it
  const fullRow = await page.waitForFunction(() => {
    const rows = window.tarvolin.state().StoreStones;
    const row = rows.findIndex((slots) => slots.every((id) => id !== 0));
    return row >= 0 ? row + 1 : null;
  }, null, { timeout: 20000, polling: 100 }).then((handle) => handle.jsonValue()).catch(() => null);
  check(fullRow !== null, 'a store row fills up');
  if (fullRow === null) return;
  await pointerTo(page, 30 * fullRow + 120, 132);
  await page.mouse.down();
  const lifted = await page.waitForFunction(
    () => window.tarvolin.state().CarriedStones.every((id) => id !== 0), null, { timeout: 3000 })
    .then(() => true).catch(() => false);
  check(lifted, `pressing on full row ${fullRow} lifts it`);
  await pointerTo(page, 346, 270);
  await page.waitForTimeout(200);
  await shot(page, 'live-carried-column');
  await page.mouse.up();
  await page.waitForTimeout(1500);
  await shot(page, 'live-dropped');

  // a second button pressed while the first is held reaches the game as well
  const buttons = async () => {
    const state = await hook.state(page);
    return `${state.LeftButton}${state.RightButton}`;
  };
  await pointerTo(page, 400, 590);
  const held = [];
  await page.mouse.down({ button: 'right' });
  held.push(await buttons());
  await page.mouse.down({ button: 'left' });
  held.push(await buttons());
  await page.mouse.up({ button: 'left' });
  held.push(await buttons());
  await page.mouse.up({ button: 'right' });
  held.push(await buttons());
  check(held.join(' ') === '01 11 01 00', `chorded buttons are pressed and released (${held.join(' ')})`);
  const plays = await page.evaluate(() => window.tarvolin.sound.plays);
  check(plays > 0, `sounds play after the first click (${plays} so far)`);
  await context.close();
}

// A finger on a touch screen starts a game as the mouse does: touch down on START, held for a
// few ticks, lifted.
async function testTouch(browser, base) {
  const context = await browser.newContext({ viewport: { width: 800, height: 700 }, hasTouch: true });
  const page = await context.newPage();
  page.on('pageerror', (error) => failures.push('touch: page error: ' + error.message));
  await page.goto(base + '/?inspect');
  await firstPicture(page);
  const at = await pagePoint(page, 51, 200);
  const touch = await context.newCDPSession(page);
  const point = [{ x: at.x, y: at.y }];
  await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
  await page.waitForTimeout(150);
  await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const running = await page.waitForFunction(() => window.tarvolin.state().GameRunning === 1, null,
    { timeout: 3000 }).then(() => true).catch(() => false);
  check(running, 'a finger held on START starts a game');
  await context.close();
}

// Plays the scripted game on a test page that has ticked nothing yet, ends it with ENDE and
// enters the name spelled with the letters A..E. Returns the score, the game type's index and the
// state after ENTER.
const LetterX = { A: 102, B: 122, C: 142, D: 162, E: 182 };
async function clickOnTestPage(page, x, y) {
  await hook.move(page, x, y);
  await hook.press(page, 'left', false);
  await hook.tick(page, 1);
  await hook.release(page, 'left');
  await hook.tick(page, 2);
}
async function playToWinnerEntry(page) {
  const lines = fs.readFileSync(scriptPath, 'utf8').split('\n');
  await runScript(page, lines, async () => {}, async () => {});
  const score = (await hook.state(page)).Score;
  check(score > 0, `the scripted game scores (${score})`);
  await clickOnTestPage(page, 54, 546);  // ENDE
  await hook.tick(page, 5);
  check((await hook.state(page)).Screen === 4, 'ENDE brings the winner entry');
  return score;
}
async function enterName(page, name) {
  for (const letter of name) await clickOnTestPage(page, LetterX[letter], 370);
  await shot(page, 'winner-entry-typed');
  await clickOnTestPage(page, 52, 398);  // ENTER
  return hook.state(page);
}
async function playAndEnter(page, name) {
  const score = await playToWinnerEntry(page);
  await shot(page, 'winner-entry');
  const before = await enterName(page, name);
  const type = before.GameMode - 1;
  check(before.WinnerNames[type][0] === name && before.WinnerScores[type][0] === score,
    `the winner is entered (${before.WinnerNames[type][0]}, ${before.WinnerScores[type][0]})`);
  return { score, type, before };
}

// A game on the test page ends with a winner entry; the name and score are still there after a
// reload. Damaged stored winners keep what lies before the damage, without a crash.
async function testWinnersSurviveReload(browser, base) {
  const { context, page } = await openPage(browser, base + '/?test&seed=3', 'winners');
  await page.evaluate(() => localStorage.clear());
  await reload(page);
  const { score, type, before } = await playAndEnter(page, 'AB');
  const stored = await page.evaluate(() => localStorage.getItem('tarvolin-test.ruzev.dat'));
  check(stored !== null && stored.length === 2 * 976, 'the winners file is stored as its 976 bytes');

  await reload(page);
  await hook.tick(page, 11);
  const after = await hook.state(page);
  check(JSON.stringify(after.WinnerNames) === JSON.stringify(before.WinnerNames) &&
    JSON.stringify(after.WinnerScores) === JSON.stringify(before.WinnerScores),
    'the winners are the same after a reload');

  // damage at the end of the stored text loses only the record it lies in
  const damagedAtTheEnd = stored.slice(0, -1) + 'x';
  await page.evaluate((text) => localStorage.setItem('tarvolin-test.ruzev.dat', text), damagedAtTheEnd);
  await reload(page);
  await hook.tick(page, 11);
  const salvaged = await hook.state(page);
  check(salvaged.WinnerNames[type][0] === 'AB' && salvaged.WinnerScores[type][0] === score,
    'damage in the last stored record keeps the records before it');

  for (const winners of ['not hex at all', '0'.repeat(2 * 977), 'abc']) {
    await page.evaluate((w) => localStorage.setItem('tarvolin-test.ruzev.dat', w), winners);
    await reload(page);
    await hook.tick(page, 11);
    const fresh = await hook.state(page);
    check(fresh.WinnerScores.flat().every((s) => s === 0),
      `damaged stored winners ("${winners.slice(0, 12)}") give empty tables`);
  }
  await context.close();
}

// The player's page keeps SOUND and LICHT across visits: the right button held on SOUND lowers
// the level, and the level is still there after a reload. Damaged stored settings give the start
// values; the test page, which plays the game as it is, ignores stored settings.
async function testSettingsSurviveReload(browser, base) {
  const { context, page } = await openPage(browser, base + '/?inspect', 'settings');
  const settings = async () => {
    await firstPicture(page);
    await page.waitForTimeout(100);
    const state = await hook.state(page);
    return [state.SoundOn, state.SoundLevel, state.LightLevel];
  };
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await firstPicture(page);
  await pointerTo(page, 450, 27);  // SOUND
  await page.mouse.down({ button: 'right' });
  await page.waitForTimeout(200);
  await page.mouse.up({ button: 'right' });
  await page.waitForTimeout(100);
  const changed = await settings();
  await page.reload();
  const restored = await settings();
  check(changed[1] < 35000 && JSON.stringify(restored) === JSON.stringify(changed),
    `a changed setting stays after a reload (${changed} and ${restored})`);

  for (const text of ['1 35000', '7 -1 x', '1 35050 25000', '0 9900 25000']) {
    await page.evaluate((t) => localStorage.setItem('tarvolin.settings', t), text);
    await page.reload();
    check(JSON.stringify(await settings()) === '[1,35000,25000]',
      `damaged stored settings ("${text}") give the start values`);
  }
  await page.evaluate(() => localStorage.setItem('tarvolin.settings', '0 10000 15000'));
  await page.goto(base + '/?test&seed=1');
  await page.evaluate(() => window.tarvolin.ready);
  await hook.tick(page, 12);
  const state = await hook.state(page);
  check(state.SoundOn === 1 && state.SoundLevel === 35000 && state.LightLevel === 25000,
    'the test page starts with the fixed settings whatever is stored');
  await context.close();
}

// A whole table with one character too many, or with a newline, still gives every record.
async function testLongStoredWinners(browser, base) {
  const { context, page } = await openPage(browser, base + '/?test&seed=3', 'long winners');
  await page.evaluate(() => localStorage.clear());
  await reload(page);
  const { score, type } = await playAndEnter(page, 'AB');
  const stored = await page.evaluate(() => localStorage.getItem('tarvolin-test.ruzev.dat'));
  for (const [what, text] of [['one character too many', stored + '0'], ['a newline', stored + '\n']]) {
    await page.evaluate((t) => localStorage.setItem('tarvolin-test.ruzev.dat', t), text);
    await reload(page);
    await hook.tick(page, 11);
    const state = await hook.state(page);
    check(state.WinnerNames[type][0] === 'AB' && state.WinnerScores[type][0] === score,
      `stored winners with ${what} keep every record`);
  }
  await context.close();
}

// Two tabs of the same page: each save builds on what the other stored, so both winners are
// kept, and a tab shows the other's winner without a reload, from its next tick on.
async function testTwoTabs(browser, base) {
  const { context, page: first } = await openPage(browser, base + '/?test&seed=3', 'first tab');
  await first.evaluate(() => localStorage.clear());
  await reload(first);
  const second = await context.newPage();
  second.on('pageerror', (error) => failures.push('second tab: page error: ' + error.message));
  await second.goto(base + '/?test&seed=3');
  await second.evaluate(() => window.tarvolin.ready);
  // both games reach the winner entry before either saves
  const score = await playToWinnerEntry(first);
  await playToWinnerEntry(second);
  const firstState = await enterName(first, 'AB');
  const type = firstState.GameMode - 1;
  const secondState = await enterName(second, 'CD');
  const names = (state) => state.WinnerNames[type].slice(0, 2).join(' ');
  check(names(secondState) === 'AB CD' || names(secondState) === 'CD AB',
    `the second tab's save keeps the first tab's winner (${names(secondState)})`);
  // the other tab's save reaches this game as a request that its next tick carries out
  const seen = await first.waitForFunction((t) => {
    window.tarvolin.tick(1);
    const winners = window.tarvolin.state().WinnerNames[t];
    return winners.includes('AB') && winners.includes('CD');
  }, type, { timeout: 3000, polling: 100 }).then(() => true).catch(() => false);
  check(seen, `the first tab shows the second tab's winner (${names(await hook.state(first))})`);
  await reload(first);
  await hook.tick(first, 11);
  const reloaded = await hook.state(first);
  check(reloaded.WinnerNames[type].includes('AB') && reloaded.WinnerNames[type].includes('CD') &&
    reloaded.WinnerScores[type][1] === score, 'both winners are stored');
  await context.close();
}

// A storage that refuses to store (full, or forbidden): the player is told, the winner stays in
// the table of this visit, and the stored table is the old one.
async function testRefusedStorage(browser, base) {
  const { context, page } = await openPage(browser, base + '/?test&seed=3', 'refused storage');
  await page.evaluate(() => localStorage.clear());
  await reload(page);
  const said = [];
  page.on('console', (message) => said.push(message.text()));
  await page.evaluate(() => {
    Storage.prototype.setItem = () => { throw new DOMException('the quota is used up', 'QuotaExceededError'); };
  });
  await playAndEnter(page, 'AB');
  check(said.some((text) => text.includes('could not be saved') && text.includes('quota')),
    `a refused save is reported (${said.filter((t) => t.includes('tarvolin')).join(' / ')})`);
  check(await page.evaluate(() => localStorage.getItem('tarvolin-test.ruzev.dat')) === null,
    'nothing is stored when the storage refuses');
  await context.close();
}


// ---------------------------------------------------------------------------------------------
// Phones, tablets and frames

// The panel's buttons in game pixels, in an order in which each tap shows in the state.
const Buttons = [
  { name: 'HILFE', x: 253, y: 27, acted: (s) => s.Screen === 2 },
  { name: 'INFO', x: 350, y: 27, acted: (s) => s.Screen === 3 },
  { name: 'SPIEL', x: 153, y: 27, acted: (s) => s.Screen === 1 },
  { name: 'SOUND', x: 450, y: 27, acted: (s, b) => s.SoundLevel > b.SoundLevel },
  { name: 'LICHT', x: 552, y: 27, acted: (s, b) => s.LightLevel > b.LightLevel },
  { name: 'START', x: 51, y: 200, acted: (s) => s.GameRunning === 1 },
  { name: 'EXIT', x: 54, y: 52, acted: (s) => s.DialogOpen === 1 },
  { name: 'NEIN', x: 481, y: 348, acted: (s) => s.DialogOpen === 0 },
  { name: 'ENDE', x: 54, y: 546, acted: (s) => s.GameEnded === 1 || s.GameRunning === 0 },
];
// Where a finger lands round what it aims at, in CSS pixels: a 7 mm finger is 44 px wide, and a
// player hits within a few pixels of what they see.
const FingerErrors = [[0, 0], [5, -4], [-5, 4], [4, 5], [-4, -5]];
const FingerRadius = 22;

async function phone(browser, width, height, address) {
  const context = await browser.newContext({
    viewport: { width, height }, hasTouch: true, isMobile: true, deviceScaleFactor: 2,
  });
  const page = await context.newPage();
  const label = `phone ${width} x ${height}`;
  page.on('console', (message) => {
    if (message.type() === 'error') failures.push(label + ': console error: ' + message.text());
  });
  page.on('pageerror', (error) => failures.push(label + ': page error: ' + error.message));
  await page.goto(address);
  await page.evaluate(() => window.tarvolin.ready);
  const touch = await context.newCDPSession(page);
  // a tap of `ms` milliseconds through real touch events, with the finger's size
  const tap = async (point, ms = 50) => {
    const points = [{ x: point.x, y: point.y, radiusX: FingerRadius, radiusY: FingerRadius }];
    await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
    if (ms > 0) await page.waitForTimeout(ms);
    await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  return { context, page, tap };
}

// Waits until the state passes `test`; false when it does not within a second and a half.
function becomes(page, test, before) {
  return page.waitForFunction(([source, earlier]) => {
    // eslint-disable-next-line no-new-func
    return new Function('s', 'b', 'return (' + source + ')(s, b)')(window.tarvolin.state(), earlier);
  }, [test.toString(), before], { timeout: 1500, polling: 20 }).then(() => true).catch(() => false);
}

// A landscape phone of 844 x 390 CSS pixels: the picture takes the whole height; every button, a
// store row and a drop field are hit by 50 ms taps of a 44 px finger a few pixels off.
async function testLandscapePhone(browser, base) {
  const { context, page, tap } = await phone(browser, 844, 390, base + '/?inspect');
  await page.evaluate(() => localStorage.setItem('tarvolin.settings', '1 30000 20000'));
  await reload(page);
  await firstPicture(page);
  const box = await page.locator('#game').boundingBox();
  check(box.height === 390 && box.y === 0, `landscape: the picture has the whole height (${box.height})`);
  check(await page.isHidden('#turn'), 'landscape: the page does not ask to turn the device');
  const hint = await page.textContent('#hint');
  check(hint === 'tap a full store row, then tap a bright drop field' && await page.isVisible('#hint'),
    `landscape: the hint line speaks of taps, beside the picture (${hint})`);
  let errorAt = 0;
  const nextError = () => FingerErrors[errorAt++ % FingerErrors.length];
  const aim = async (x, y) => {
    const at = await pagePoint(page, x, y);
    const [dx, dy] = nextError();
    return { x: at.x + dx, y: at.y + dy };
  };
  // a tap so short that no tick falls inside it still acts: the press waits for a tick
  await tap(await aim(350, 27), 0);
  check(await becomes(page, (s) => s.Screen === 3), 'a tap on INFO released at once still acts');
  for (const button of Buttons) {
    const before = await hook.state(page);
    await tap(await aim(button.x, button.y));
    check(await becomes(page, button.acted, before), `a 50 ms tap on ${button.name} acts`);
    if (button.name === 'START') {
      // play: a full row is tapped up and dropped on a drop field the finger misses by 12 px
      const row = await page.waitForFunction(() => {
        const rows = window.tarvolin.state().StoreStones;
        const full = rows.findIndex((slots) => slots.every((id) => id !== 0));
        return full >= 0 ? full + 1 : null;
      }, null, { timeout: 20000, polling: 50 }).then((h) => h.jsonValue()).catch(() => null);
      check(row !== null, 'a store row fills up');
      if (row === null) break;
      await tap(await aim(30 * row + 120, 132));
      check(await becomes(page, (s) => s.CarriedStones.every((id) => id !== 0)),
        `a 50 ms tap on full store row ${row} lifts it`);
      await shot(page, 'phone-carried');
      const field = await pagePoint(page, 346, 270);
      const placed = (await hook.state(page)).StonesPlaced;
      await tap({ x: field.x + 12, y: field.y });
      check(await becomes(page, (s, b) => s.CarriedStones.every((id) => id === 0) &&
        s.StonesPlaced > b.StonesPlaced, { StonesPlaced: placed }),
        'a 50 ms tap 12 px beside a drop field drops the column there');
      await page.waitForTimeout(300);
      await shot(page, 'phone-landscape');
    }
  }
  await context.close();
}

// Upright, the page asks to turn the device, in the player's language, and still plays.
async function testUprightPhone(browser, base) {
  for (const [language, words] of [['en', 'Turn your device'], ['de', 'Drehe das Gerät'],
    ['fr', 'Tournez'], ['es', 'Gira el dispositivo']]) {
    const { context, page, tap } = await phone(browser, 390, 844, base + '/?inspect&lang=' + language);
    await firstPicture(page);
    const turn = await page.textContent('#turn');
    check(await page.isVisible('#turn') && turn.startsWith(words),
      `upright (${language}): the page asks to turn the device (${turn})`);
    if (language === 'de') await shot(page, 'phone-upright');
    if (language === 'en') {
      await tap(await pagePoint(page, 51, 200));
      check(await becomes(page, (s) => s.GameRunning === 1), 'upright: a tap on START still starts');
    }
    await context.close();
  }
}

// The game embedded in a page of the same origin and of another: the host keeps its focus, the
// game shows its opening picture and then waits; a click inside starts it; hidden, it pauses.
async function testEmbedded(browser, base, hostOrigin, label) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
  const page = await context.newPage();
  page.on('pageerror', (error) => failures.push(label + ': page error: ' + error.message));
  const host = `<!doctype html><title>host</title><input id="typing" autofocus>
    <iframe id="game" src="${base}/?inspect" width="820" height="640" allow="fullscreen"></iframe>`;
  // the host page of the same origin is answered by the test; another origin is a second server
  // (a page the test answers itself has no address, and chromium keeps it from local frames)
  let hostServer = null;
  if (hostOrigin === base) {
    await context.route(hostOrigin + '/host.html', (route) =>
      route.fulfill({ contentType: 'text/html', body: host }));
  } else {
    hostServer = await new Promise((resolve) => {
      const server = http.createServer((request, response) => {
        response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(host);
      });
      server.listen(0, '127.0.0.1', () => resolve(server));
    });
    hostOrigin = 'http://127.0.0.1:' + hostServer.address().port;
  }
  await page.goto(hostOrigin + '/host.html');
  await page.focus('#typing');
  const frame = await (await page.$('#game')).contentFrame();
  await frame.waitForFunction(() => window.tarvolin && window.tarvolin.timings.firstPicture !== null,
    null, { timeout: 20000 });
  await page.waitForTimeout(400);
  const frames = await frame.evaluate(() => window.tarvolin.timings.frames);
  const focused = await page.evaluate(() => document.activeElement.id);
  check(focused === 'typing', `${label}: the host page keeps its focus (${focused})`);
  check(frames <= 12, `${label}: the game waits at its opening picture (${frames} frames)`);
  // the frame's canvas, in the host page's coordinates
  const inner = await frame.locator('#game').boundingBox();
  const x = inner.x + 51.5 * inner.width / Width;
  const y = inner.y + 200.5 * inner.height / Height;
  await page.mouse.click(x, y, { delay: 50 });
  const running = await frame.waitForFunction(() => window.tarvolin.state().GameRunning === 1, null,
    { timeout: 3000 }).then(() => true).catch(() => false);
  check(running, `${label}: a click inside starts the game`);
  await page.focus('#typing');  // the player goes back to the host page: the game plays on
  const playing = await frame.evaluate(() => window.tarvolin.state().TickCount);
  await page.waitForTimeout(300);
  const later = await frame.evaluate(() => window.tarvolin.state().TickCount);
  check(later > playing + 3, `${label}: the game plays on while the host has the focus`);
  await frame.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const hiddenAt = await frame.evaluate(() => window.tarvolin.state().TickCount);
  await page.waitForTimeout(300);
  const stillAt = await frame.evaluate(() => window.tarvolin.state().TickCount);
  check(stillAt === hiddenAt, `${label}: hidden, the game pauses (${hiddenAt}, ${stillAt})`);
  await shot(page, 'embedded-' + label.replace(/ /g, '-'));
  await context.close();
  if (hostServer !== null) hostServer.close();
}

// The players' page is an installable app, and a second visit starts without the network.
// Chromium installs only outside private windows: this test has a browser profile of its own.
async function testInstallableOffline(base) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvolin-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox'],
    viewport: { width: 1024, height: 768 },
  });
  try {
    const page = context.pages()[0] ?? await context.newPage();
    page.on('pageerror', (error) => failures.push('installable: page error: ' + error.message));
    await page.goto(base + '/');
    await page.waitForFunction(() => window.tarvolin && window.tarvolin.timings.firstPicture !== null,
      null, { timeout: 20000 });
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0,
      `chromium finds the page installable (${JSON.stringify(installabilityErrors)})`);
    const manifest = await cdp.send('Page.getAppManifest');
    check(manifest.errors.length === 0 && /"orientation": "landscape"/.test(manifest.data),
      'the manifest is read without errors and asks for landscape');
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.tarvolin && window.tarvolin.timings.firstPicture !== null,
      null, { timeout: 20000 });
    await page.waitForTimeout(300);
    check(distinctColours(await pageCanvas(page)) > 100, 'offline, a reload shows the opening screen');
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// ---------------------------------------------------------------------------------------------
// Updates

// A second build of the players' bundle, made from this one's plain files by the build's own
// naming step: its page's script and its game's script differ by a comment, so both get new
// names; the wasm and the art keep theirs.
function makeSecondBuild(scratch) {
  const players = path.join(scratch, 'players');
  const site = path.join(scratch, 'site');
  const broken = path.join(scratch, 'broken');
  fs.cpSync(playersDir, players, { recursive: true });
  for (const name of ['page.js', 'tarvolin.js']) {
    fs.appendFileSync(path.join(players, name), '\n// the next build\n');
  }
  execFileSync('cmake', ['-DSTAGE=' + players, '-DSITE=' + site, '-P',
    path.join(root, 'app/web/service_worker.cmake')]);
  // the same build on a host that answers its new game script with the page, as hosts that
  // answer every missing file with index.html do
  fs.cpSync(site, broken, { recursive: true });
  const script = fs.readdirSync(broken).find((name) => /^tarvolin\.[0-9a-f]{16}\.js$/.test(name));
  fs.copyFileSync(path.join(broken, 'index.html'), path.join(broken, script));
  return { site, broken, brokenName: script };
}

// A build's worker version and its files named after their bytes.
function buildOf(site) {
  const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
  return {
    version: /const BundleVersion = '([0-9a-f]+)';/.exec(worker)[1],
    files: new Set(fs.readdirSync(site).filter((name) => NamedByContent.test(name)
      && !name.startsWith('tarvolin-test'))),
  };
}

function contentHash(bytes) {
  return crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 16);
}

// The named files a page asked for (its scripts, the wasm, the art), whoever answered.
function namedFilesOf(page) {
  return page.evaluate(() => [...new Set([
    ...Array.from(document.scripts, (script) => script.src),
    ...performance.getEntriesByType('resource').map((entry) => entry.name),
  ].map((address) => new URL(address).pathname.slice(1)))]).then((names) =>
    names.filter((name) => NamedByContent.test(name)));
}

// Which build a page runs: the one whose page script it loaded; 'mixed' when it asked for a named
// file of the other build as well, 'none' when it has not loaded its page script.
async function runsBuild(page, first, second) {
  const names = await namedFilesOf(page);
  for (const [label, build] of [['first', first], ['second', second]]) {
    const script = names.find((name) => name.startsWith('page.'));
    if (script !== undefined && build.files.has(script)) {
      return names.every((name) => build.files.has(name)) && names.length >= 4 ? label : 'mixed';
    }
  }
  return 'none';
}

async function openPlayersPage(context, base, label) {
  const page = await context.newPage();
  page.on('pageerror', (error) => failures.push(label + ': page error: ' + error.message));
  await page.goto(base + '/');
  await page.waitForFunction(() => window.tarvolin && window.tarvolin.timings.firstPicture !== null,
    null, { timeout: 20000 });
  return page;
}

// The server takes a new build while pages of the old one are open: a page opened then still
// runs the old build whole, from its worker; once every old page is closed the next visit runs
// the new build, its worker keeps only the new cache and a reload offline plays. Every answer
// to a named file holds the bytes its name promises, and the new worker takes the files both
// builds share from the old cache instead of the network.
async function testUpdateArrivesCleanly(browser) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvolin-update-'));
  const { site: secondSite, broken: brokenSite, brokenName } = makeSecondBuild(scratch);
  const first = buildOf(siteDir);
  const second = buildOf(secondSite);
  const shared = [...first.files].filter((name) => second.files.has(name));
  check(first.version !== second.version && shared.length === first.files.size - 2,
    'the second build has a new version and renames just its two changed files ' +
    `(${shared.length} of ${first.files.size} shared)`);
  const server = await serve(siteDir);
  const requests = [];
  server.on('request',
    (request) => requests.push(new URL(request.url, 'http://x').pathname.slice(1)));
  const base = 'http://127.0.0.1:' + server.address().port;
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const answers = [];
  context.on('response', (response) => {
    const name = new URL(response.url()).pathname.slice(1);
    if (!NamedByContent.test(name)) return;
    const worker = response.request().serviceWorker() !== null;
    answers.push(response.body().then(
      (bytes) => ({ name, worker, status: response.status(), hash: contentHash(bytes) }),
      (error) => ({ name, worker, status: response.status(), error: String(error) })));
  });
  try {
    const firstPage = await openPlayersPage(context, base, 'update: first visit');
    await firstPage.evaluate(() => navigator.serviceWorker.ready);
    const controlled = await openPlayersPage(context, base, 'update: second visit');
    check(await controlled.evaluate(() => navigator.serviceWorker.controller !== null),
      'update: the second visit is answered by the worker');
    check(await runsBuild(firstPage, first, second) === 'first' &&
      await runsBuild(controlled, first, second) === 'first',
      'update: both visits run the first build');

    // a new build whose host answers a named file with other bytes: its worker never installs
    server.site = brokenSite;
    const beforeBroken = requests.length;
    const refused = await openPlayersPage(context, base, 'update: visit while the host is broken');
    check(await poll(async () => requests.slice(beforeBroken).includes(brokenName) &&
      await refused.evaluate(() => navigator.serviceWorker.getRegistration()
        .then((registration) => registration.installing === null))) &&
      await refused.evaluate(() => navigator.serviceWorker.getRegistration()
        .then((registration) => registration.waiting === null)) &&
      JSON.stringify(await refused.evaluate(() => caches.keys())) ===
        JSON.stringify(['tarvolin-' + first.version]),
      'update: a worker that gets a named file with other bytes is never installed');
    check(await runsBuild(refused, first, second) === 'first',
      'update: the page then runs the first build');
    await refused.close();

    server.site = secondSite;
    const switched = requests.length;
    const during = await openPlayersPage(context, base,
      'update: visit while the first build is open');
    // the browser looks for a new worker a few seconds after a visit; it installs and waits
    check(await poll(() => during.evaluate(() => navigator.serviceWorker.getRegistration()
      .then((registration) => registration.waiting !== null))),
      'update: the second build\'s worker installs while the first build is open');
    const waiting = await openPlayersPage(context, base,
      'update: visit while the second build waits');
    check(await runsBuild(during, first, second) === 'first' &&
      await runsBuild(waiting, first, second) === 'first',
      'update: while a page of the first build is open, new pages run the first build whole');
    const fetchedAgain = requests.slice(switched).filter((name) => shared.includes(name));
    check(fetchedAgain.length === 0,
      'update: the new worker keeps the files both builds share from the old cache ' +
      `(${fetchedAgain})`);

    for (const page of [firstPage, controlled, during, waiting]) await page.close();
    // the new worker takes over once no page of the old build is left
    await waitForActiveWorker(context, second.version);
    const next = await openPlayersPage(context, base,
      'update: visit after the first build is closed');
    check(await runsBuild(next, first, second) === 'second',
      'update: the next visit runs the second build');
    check(JSON.stringify(await next.evaluate(() => caches.keys())) ===
      JSON.stringify(['tarvolin-' + second.version]),
      'update: only the second build\'s cache is kept');
    await context.setOffline(true);
    await next.reload();
    await next.waitForFunction(
      () => window.tarvolin && window.tarvolin.timings.firstPicture !== null, null,
      { timeout: 20000 });
    await next.waitForTimeout(300);
    check(await runsBuild(next, first, second) === 'second' &&
      distinctColours(await pageCanvas(next)) > 100,
      'update: offline, a reload runs the second build and shows the opening screen');

    const answered = await Promise.all(answers);
    // the broken host's answer reaches only the worker, which refuses it
    const wrong = answered.filter((answer) => answer.status === 200 &&
      answer.hash !== NamedByContent.exec(answer.name)[1] &&
      !(answer.worker && answer.name === brokenName));
    const unread = answered.filter((answer) => answer.error !== undefined);
    check(answered.length >= 8 && wrong.length === 0 && unread.length === 0,
      'update: every answer to a named file holds the bytes its name promises ' +
      `(${answered.length} answers; ` +
      `wrong ${JSON.stringify(wrong)}; unread ${JSON.stringify(unread)})`);
  } finally {
    await context.close();
    server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

// Asks `question` every 100 ms until it answers true, for at most 20 seconds.
async function poll(question) {
  const deadline = Date.now() + 20000;
  while (Date.now() < deadline) {
    if (await question()) return true;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return false;
}

// Waits until the worker of `version` is the active one, read inside the worker itself (a
// worker that restarts meanwhile is asked again).
async function waitForActiveWorker(context, version) {
  const active = await poll(async () => {
    for (const worker of context.serviceWorkers()) {
      const asked = await worker.evaluate((wanted) => BundleVersion === wanted &&
        self.registration.active?.state === 'activated', version).catch(() => false);
      if (asked) return true;
    }
    return false;
  });
  check(active, 'update: the second build\'s worker takes over once no page of the first is open');
}

// ---------------------------------------------------------------------------------------------
// Replays

const recordsDir = path.join(root, 'tests/app/replay/records');
const FigureKeys = ['GameType', 'Score', 'Kills', 'StonesPlaced', 'Ticks', 'StateHash'];

// The runner's --verify of a record: its exit status and its JSON line.
function verifyWithRunner(file) {
  const run = spawnSync(runnerPath, ['--verify', file], { encoding: 'utf8' });
  let json = {};
  try { json = JSON.parse(run.stdout); } catch (e) { /* said by the check */ }
  return { status: run.status, json };
}

function figures(json) {
  return JSON.stringify(FigureKeys.map((key) => json[key]));
}

// Watches base64 bytes on the test page at eight times the speed to their end; the figures.
async function watchToEnd(page, base64) {
  const problem = await page.evaluate((bytes) => window.tarvolin.records.watch(bytes), base64);
  if (problem !== '') return { problem };
  for (let i = 0; i < 3; i += 1) await page.keyboard.press('+');
  let watched = await page.evaluate(() => window.tarvolin.watched());
  for (let round = 0; round < 100 && watched.file !== 'done'; round += 1) {
    await hook.tick(page, 200);
    watched = await page.evaluate(() => window.tarvolin.watched());
  }
  return watched;
}

// A game played on the test page is handed over as a record when it ends, kept in IndexedDB and
// accepted by the runner's --verify; watched in the page it reaches the same figures while a
// press of the player's reaches nothing and the winners table stays as it was. Bad bytes are
// refused with a reason.
async function testRecordMadeInTheBrowser(browser, base) {
  const { context, page } = await openPage(browser, base + '/?test&seed=3', 'record');
  await page.evaluate(() => localStorage.clear());
  await playToWinnerEntry(page);
  check(await page.evaluate(() => window.tarvolin.records.handed()) === 1,
    'the game ended by ENDE is handed over as one record');
  const stored = await page.evaluate(() => window.tarvolin.records.stored());
  check(stored >= 1, `IndexedDB keeps the record (${stored})`);
  const base64 = await page.evaluate(() => window.tarvolin.records.last());
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvolin-record-'));
  const file = path.join(scratch, 'browser.tvr');
  fs.writeFileSync(file, Buffer.from(base64 ?? '', 'base64'));
  const verified = verifyWithRunner(file);
  check(verified.status === 0 && verified.json.result === 'match',
    `the runner verifies the browser's record (exit ${verified.status}, ${verified.json.result})`);
  const [download] = await Promise.all([page.waitForEvent('download'),
    page.locator('#replays button').first().click()]);
  const downloaded = path.join(scratch, 'downloaded.tvr');
  await download.saveAs(downloaded);
  check(/^tarvolin-.*-board\d-\d+\.tvr$/.test(download.suggestedFilename()) &&
    fs.readFileSync(downloaded).equals(fs.readFileSync(file)),
    `the last game downloads as its record's bytes (${download.suggestedFilename()})`);

  await enterName(page, 'AB');
  const winners = await page.evaluate(() => localStorage.getItem('tarvolin-test.ruzev.dat'));
  const problem = await page.evaluate((bytes) => window.tarvolin.records.watch(bytes), base64);
  check(problem === '', `the record plays in the page (${problem})`);
  await hook.tick(page, 20);
  const before = await page.evaluate(() => window.tarvolin.watched());
  await hook.move(page, 54, 546);
  await hook.press(page, 'left', false);
  await hook.tick(page, 1);
  await hook.release(page, 'left');
  const watched = await watchToEnd(page, base64);
  check(before.file === 'playing' && watched.file === 'done' && watched.result === 'match' &&
    figures(watched) === figures(verified.json),
    `watched to its end with a press given meanwhile, it reaches the runner's figures (${figures(watched)})`);
  await enterName(page, 'CD');
  check(await page.evaluate(() => localStorage.getItem('tarvolin-test.ruzev.dat')) === winners,
    'while a replay plays nothing is written to the winners table');

  const bad = await page.evaluate(() => window.tarvolin.records.watch(btoa('not a record')));
  const notice = await page.locator('#notice').textContent();
  check(bad !== '' && notice.includes(bad), `bad bytes are refused with a reason (${bad})`);
  const kept = await page.evaluate(() => {
    for (let i = 0; i < 60; i += 1) window.Module.tarvolinPage.keepRecord(new Uint8Array([i]), 1, i);
    return window.tarvolin.records.stored();
  });
  check(kept === 50, `IndexedDB keeps the latest 50 records (${kept})`);
  fs.rmSync(scratch, { recursive: true, force: true });
  await context.close();
}

// The saved records of the bot on every board reach the same figures and state hash in the page
// as in the runner. On the first, the keys pace the replay: Space pauses, the right arrow steps
// one tick, Home plays it again from the start.
async function testSavedRecordsInTheBrowser(browser, base) {
  const files = fs.existsSync(recordsDir)
    ? fs.readdirSync(recordsDir).filter((name) => /^board-\d+\.tvr$/.test(name)).sort() : [];
  check(files.length > 0, `saved records to play (${files.length})`);
  const { context, page } = await openPage(browser, base + '/?test&seed=1', 'saved records');
  await hook.tick(page, 12);
  for (const [index, name] of files.entries()) {
    const file = path.join(recordsDir, name);
    const verified = verifyWithRunner(file);
    const base64 = fs.readFileSync(file).toString('base64');
    if (index === 0) {
      await page.evaluate((bytes) => window.tarvolin.records.watch(bytes), base64);
      const played = async () => (await page.evaluate(() => window.tarvolin.records.status()))[3];
      await hook.tick(page, 10);
      await page.keyboard.press(' ');
      await hook.tick(page, 5);
      const paused = await played();
      await page.keyboard.press('ArrowRight');
      await hook.tick(page, 3);
      const stepped = await played();
      await page.keyboard.press('Home');
      await hook.tick(page, 3);
      const restarted = await played();
      await page.keyboard.press(' ');
      await hook.tick(page, 4);
      const going = await played();
      check(paused === 10 && stepped === 11 && restarted === 0 && going === 4,
        `Space pauses, the right arrow steps, Home restarts (${paused} ${stepped} ${restarted} ${going})`);
      await shot(page, 'replay-watched');
    }
    const watched = await watchToEnd(page, base64);
    check(verified.status === 0 && watched.file === 'done' && figures(watched) === figures(verified.json),
      `${name}: the page reaches the runner's figures and state hash (${figures(watched)}, runner ${figures(verified.json)})`);
  }
  await context.close();
}

// The players' page: a file chosen in the replays box plays with the keys' line under the
// picture; Esc loads the live game again.
async function testWatchOnThePlayersPage(browser, base) {
  const { context, page } = await openPage(browser, base + '/', 'players\' replay');
  await firstPicture(page);
  check(await page.locator('#replays').isVisible(), 'the replays box is shown beside the picture');
  await page.locator('#replays input').setInputFiles(path.join(recordsDir, 'board-1.tvr'));
  await page.waitForFunction(() => document.getElementById('hint').textContent.startsWith('Replay'),
    null, { timeout: 10000 });
  await page.waitForTimeout(1500);
  const line = await page.locator('#hint').textContent();
  check(/^Replay 1× · \d+\/\d+ · Space pauses/.test(line) && !/ 0\//.test(line),
    `a chosen file plays (${line})`);
  await shot(page, 'replay-players-page');
  await Promise.all([page.waitForEvent('load'), page.keyboard.press('Escape')]);
  await page.evaluate(() => window.tarvolin.ready);
  const hint = await page.locator('#hint').textContent();
  check(!hint.startsWith('Replay'), `Esc loads the live game again (${hint})`);
  // a file dropped onto the page plays as well
  const bytes = fs.readFileSync(path.join(recordsDir, 'board-2.tvr')).toString('base64');
  await page.evaluate((base64) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], 'board-2.tvr'));
    window.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, cancelable: true }));
  }, bytes);
  const dropped = await page.waitForFunction(
    () => document.getElementById('hint').textContent.startsWith('Replay'), null, { timeout: 10000 })
    .then(() => true, () => false);
  check(dropped, 'a file dropped onto the page plays');
  await context.close();
}

// What the canvas shows on a page without the hook: the page's own pixels.
async function pageCanvas(page) {
  return Buffer.from(await page.evaluate(() => window.tarvolin.canvasPixels()), 'base64');
}

const server = await serve(siteDir);
const base = 'http://127.0.0.1:' + server.address().port;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
});
try {
  await testOpeningScreen(browser, base);
  await testSameAsRunner(browser, base, scriptPath, { 'carried.png': 'carried-column' });
  await testSameAsRunner(browser, base, explosionScriptPath, { 'explosion.png': 'explosion' });
  await testSameAsRunner(browser, base, scriptPath, {}, true);
  await testSharpAtAnyScale(browser, base);
  await testLostContext(browser, base);
  await testRealPointer(browser, base);
  await testTouch(browser, base);
  await testWinnersSurviveReload(browser, base);
  await testSettingsSurviveReload(browser, base);
  await testLongStoredWinners(browser, base);
  await testTwoTabs(browser, base);
  await testRefusedStorage(browser, base);
  await testLandscapePhone(browser, base);
  await testUprightPhone(browser, base);
  await testEmbedded(browser, base, base, 'same-origin frame');
  await testEmbedded(browser, base, null, 'cross-origin frame');
  await testInstallableOffline(base);
  await testUpdateArrivesCleanly(browser);
  await testRecordMadeInTheBrowser(browser, base);
  await testSavedRecordsInTheBrowser(browser, base);
  await testWatchOnThePlayersPage(browser, base);
} catch (error) {
  failures.push('the test stopped: ' + (error.stack ?? error));
} finally {
  await browser.close();
  server.close();
  clearTimeout(watchdog);
}
for (const failure of failures) console.error('FAILED: ' + failure);
console.log(failures.length === 0 ? 'browser test passed' : `browser test: ${failures.length} failures`);
process.exit(failures.length === 0 ? 0 : 1);
