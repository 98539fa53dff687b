// The players' page served by the leaderboard server, in Debian's chromium through playwright-core
// (from tests/web/node_modules): the page finds the leaderboard and shows the board of the game
// type being played; after a game ends it offers once to send it, sends it under the name the
// player gave, shows the verdict and then the game on the board, whose link plays the record in
// the page to the verifier's figures; the choice is remembered; "not now", "never" and stopping
// send nothing; "remove my games" takes the install's entries off the board; on a phone the board opens from a button; served by a plain static host the page
// shows no board and no error. Run by tests/server/server_test.py (WebPageTest) against its
// private cluster, server and worker.
//
//   node tests/server/page_test.mjs --base http://127.0.0.1:PORT [--site DIR] [--runner FILE]
//        [--shots DIR]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../web/site_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const { chromium } = createRequire(path.join(root, 'tests/web/package.json'))('playwright-core');

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 ? process.argv[at + 1] : fallback;
}
const base = option('--base', 'http://127.0.0.1:18491');
const siteDir = path.resolve(option('--site', path.join(root, 'build-web/site')));
const runnerPath = path.resolve(option('--runner', path.join(root, 'build/tarvolin-headless')));
const shotsDir = option('--shots', null);
const recordsDir = path.join(root, 'tests/app/replay/records');

const TestTimeoutMs = 300000;
const VerdictTimeoutMs = 90000;
const QuietMs = 1500;  // how long a page is watched for a sending that must not come
const OtherToken = 'page-test-other-install';
const KroneEntry = [700, 109];  // the game's menu entry of game type 4, in game pixels
const FigureKeys = ['GameType', 'Score', 'Kills', 'StonesPlaced', 'Ticks', 'StateHash'];

const watchdog = setTimeout(() => {
  console.error('page test: no result after ' + TestTimeoutMs / 1000 + ' s');
  process.exit(1);
}, TestTimeoutMs);

const failures = [];
function check(condition, what) {
  console.log((condition ? 'ok   ' : 'FAIL ') + what);
  if (!condition) failures.push(what);
}

async function shot(page, name) {
  if (shotsDir === null) return;
  fs.mkdirSync(shotsDir, { recursive: true });
  await page.screenshot({ path: path.join(shotsDir, name + '.png') });
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvolin-page-test-'));

// The runner's --verify of a record file: its JSON line.
function verifyWithRunner(file) {
  const run = spawnSync(runnerPath, ['--verify', file], { encoding: 'utf8' });
  return JSON.parse(run.stdout);
}

// A game the runner's bot plays from seed, as the record the runner writes.
function botRecord(seed, ticks) {
  const file = path.join(scratch, `bot-${seed}.tvr`);
  const script = path.join(scratch, `bot-${seed}.txt`);
  fs.writeFileSync(script, `seed ${seed}\nrun-to 11\nbot ${ticks}\nrecord ${file}\n`);
  const run = spawnSync(runnerPath, [script], { cwd: path.dirname(runnerPath) });
  if (run.status !== 0) throw new Error('the runner wrote no record: ' + run.stderr);
  return file;
}

function figures(json) {
  return JSON.stringify(FigureKeys.map((key) => json[key]));
}

async function api(method, address, body) {
  const response = await fetch(base + address, { method, body });
  return { status: response.status, json: await response.json() };
}

async function waitForVerdict(id) {
  const until = Date.now() + VerdictTimeoutMs;
  for (;;) {
    const { json } = await api('GET', `/api/v1/replays/${id}`);
    if (json.status !== 'pending' || Date.now() > until) return json;
    await new Promise((resolve) => setTimeout(resolve, 300));
  }
}

// A page with its console and its sendings watched: any error fails the test; `posts` lists the
// records it sent.
async function openPage(browser, url, label, device = { viewport: { width: 1920, height: 1080 } }) {
  const context = await browser.newContext(device);
  const page = await context.newPage();
  const posts = [];
  page.on('console', (message) => {
    if (message.type() === 'error') failures.push(label + ': console error: ' + message.text());
  });
  page.on('pageerror', (error) => failures.push(label + ': page error: ' + error.message));
  page.on('request', (request) => {
    if (request.method() === 'POST') posts.push(new URL(request.url()));
  });
  await page.goto(url);
  await page.evaluate(() => window.tarvolin.ready);
  await page.waitForFunction(() => window.tarvolin.timings.firstPicture !== null, null, { timeout: 20000 });
  return { context, page, posts };
}

// The game hands a closed record to the page, as it does at the end of every game.
async function endGame(page, file, board, score) {
  await page.evaluate(([base64, gameBoard, gameScore]) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    window.Module.tarvolinPage.keepRecord(bytes, gameBoard, gameScore);
  }, [fs.readFileSync(file).toString('base64'), board, score]);
}

async function boardOfType(page, type) {
  return page.waitForFunction((shown) => {
    const list = document.querySelector('#board ol');
    return list.dataset.type === String(shown) && list.children.length > 0;
  }, type, { timeout: 20000 }).then(() => true, () => false);
}

async function entries(page) {
  return page.locator('#board li:not(.none)').evaluateAll((lines) => lines.map((line) => ({
    name: line.querySelector('.name').textContent,
    score: Number(line.querySelector('.score').textContent),
    own: line.classList.contains('own'),
  })));
}

function choice(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('tarvolin.leaderboard') || '{}'));
}

// ---------------------------------------------------------------------------------------------

// The board of the game type being played, a game sent through the offer, its verdict, its entry
// and its replay watched from the board; the choice remembered on the next visit, and stopped.
async function testSendAndWatch(browser) {
  // another install's game is on the board before the page opens
  const other = fs.readFileSync(botRecord(7, 1500));
  const sentOther = await api('POST', `/api/v1/replays?name=OTHER&token=${OtherToken}`, other);
  const otherVerdict = await waitForVerdict(sentOther.json.id);
  check(otherVerdict.status === 'verified' && otherVerdict.GameType === 2,
    `another install's game is verified on board 2 (${otherVerdict.status})`);

  const { context, page, posts } = await openPage(browser, base + '/?inspect', 'send and watch');
  const type = await page.evaluate(() => window.Module._web_game_type());
  check(type === 3 && await boardOfType(page, 3) && await page.locator('#board').isVisible(),
    `the board of the game type being played (${type}) sits beside the picture`);
  const title = await page.locator('#board h2').textContent();
  check(title === 'Leaderboard · 5 PILLARS', `the board is named as the game's menu names the type (${title})`);
  const before = await entries(page);
  check(before.length === 1 && before[0].name === 'OTHER' && before[0].score === otherVerdict.Score,
    `it lists the server's entries (${JSON.stringify(before)})`);
  check(posts.length === 0 && await page.locator('#offer').isHidden(), 'nothing is sent or offered before a game ends');

  const file = path.join(recordsDir, 'board-3.tvr');
  const own = verifyWithRunner(file);
  await endGame(page, file, 3, own.Score);
  check(await page.locator('#offer').isVisible() && posts.length === 0,
    'after a game ends the page offers to send it, and sends nothing yet');
  await page.locator('#offer input').fill('te5ster9x');
  check(await page.locator('#offer input').inputValue() === 'TESTER',
    'the name takes capitals A to Z, at most seven');
  await shot(page, 'wide-offer');
  await page.locator('#offer button[type=submit]').click();
  const remembered = await choice(page);
  check(remembered.send === true && remembered.name === 'TESTER' && /^[0-9a-f]{32}$/.test(remembered.token),
    `the choice, the name and a random token are kept (${JSON.stringify(remembered)})`);
  await page.waitForFunction(() => /TESTER/.test(document.querySelector('#board .status').textContent),
    null, { timeout: VerdictTimeoutMs }).catch(() => {});
  const status = await page.locator('#board .status').textContent();
  check(posts.length === 1 && posts[0].searchParams.get('name') === 'TESTER' &&
    posts[0].searchParams.get('token') === remembered.token && status.includes(String(own.Score)),
    `the game is sent once with the name and token, and its verdict shown (${status})`);
  await page.waitForFunction(() => document.querySelector('#board li.own') !== null, null, { timeout: 10000 })
    .catch(() => {});
  const after = await entries(page);
  const mine = after.find((entry) => entry.own);
  check(after.length === 2 && mine !== undefined && mine.name === 'TESTER' && mine.score === own.Score,
    `the sent game is on the board, marked as this install's (${JSON.stringify(after)})`);
  await shot(page, 'wide-board');

  // its link plays the record from the server in the page
  const link = await page.locator('#board li.own a.watch').getAttribute('href');
  const ownId = new URL(link, base).pathname.split('/').slice(-2)[0];
  await page.locator('#board li.own a.watch').click();
  await page.waitForFunction(() => window.tarvolin.records.status()[0] === 1, null, { timeout: 10000 })
    .catch(() => {});
  const first = (await page.evaluate(() => window.tarvolin.records.status()))[3];
  await page.waitForTimeout(1000);
  const later = (await page.evaluate(() => window.tarvolin.records.status()))[3];
  check(later > first, `"watch" plays the entry's record in the page (ticks ${first} -> ${later})`);
  await shot(page, 'wide-watching');
  for (let i = 0; i < 3; i += 1) await page.keyboard.press('+');
  await page.waitForFunction(() => window.tarvolin.watched().file === 'done', null, { timeout: 60000 })
    .catch(() => {});
  const watched = await page.evaluate(() => window.tarvolin.watched());
  const server = await api('GET', `/api/v1/replays/${ownId}`);
  check(watched.result === 'match' && figures(watched) === figures(own) && figures(server.json) === figures(own),
    `watched to its end it reaches the runner's and the server's figures (${figures(watched)})`);
  await Promise.all([page.waitForEvent('load'), page.keyboard.press('Escape')]);
  await page.evaluate(() => window.tarvolin.ready);
  check(await page.evaluate(() => window.tarvolin.records.status()[0]) === 0, 'Esc goes back to the live game');

  // the next visit sends by itself, without asking; once stopped, nothing is sent
  await boardOfType(page, 3);
  const board1 = path.join(recordsDir, 'board-1.tvr');
  await endGame(page, board1, 1, verifyWithRunner(board1).Score);
  await page.waitForFunction(() => /TESTER/.test(document.querySelector('#board .status').textContent),
    null, { timeout: VerdictTimeoutMs }).catch(() => {});
  check(posts.length === 2 && posts[1].searchParams.get('token') === remembered.token &&
    await page.locator('#offer').isHidden(), 'remembered: the next game is sent without an offer');
  check(await page.locator('#board .mine').textContent().then((text) => text.includes('TESTER')),
    'the board says the games go under the name TESTER');
  await page.locator('#board .mine button.stop').click();
  const board2 = path.join(recordsDir, 'board-2.tvr');
  await endGame(page, board2, 2, verifyWithRunner(board2).Score);
  await page.waitForTimeout(QuietMs);
  check(posts.length === 2 && (await choice(page)).send === false && await page.locator('#offer').isHidden(),
    'stopped: a game that ends is neither sent nor offered');

  // the install's games taken off the board; the next choice to send would make a new token
  const removed = page.waitForResponse((response) => response.request().method() === 'DELETE');
  await page.locator('#board .mine button.remove').click();
  const withdrawal = await removed;
  check(withdrawal.status() === 200 && new URL(withdrawal.url()).searchParams.get('token') === remembered.token,
    `"remove my games" asks the server to take this install's entries (${withdrawal.status()})`);
  // the board as the server has it after the removal (this visit's page marks none as its own)
  await page.waitForFunction(() => /off the leaderboard/.test(document.querySelector('#board .status').textContent) &&
    ![...document.querySelectorAll('#board .name')].some((name) => name.textContent === 'TESTER'), null,
    { timeout: 10000 }).catch(() => {});
  const left = await entries(page);
  check(left.length === 1 && left[0].name === 'OTHER' && (await choice(page)).token === undefined &&
    await page.locator('#board .mine button.remove').isHidden(),
    `they leave the board and the token is forgotten (${JSON.stringify(left)})`);
  await shot(page, 'wide-removed');

  // a click on another game type in the game's menu shows that type's board
  const picture = await page.locator('#game').boundingBox();
  const [menuX, menuY] = KroneEntry;
  await page.mouse.click(picture.x + menuX * picture.width / 800, picture.y + menuY * picture.height / 600);
  check(await boardOfType(page, 4) && await page.locator('#board h2').textContent() === 'Leaderboard · THE CROWN',
    'choosing another game type shows its board');
  await context.close();
}

// "Not now" puts the offer off for the visit, "never" for good; neither sends anything.
async function testNotNowAndNever(browser) {
  const { context, page, posts } = await openPage(browser, base + '/?inspect', 'not now and never');
  await boardOfType(page, 3);
  const file = path.join(recordsDir, 'board-4.tvr');
  const score = verifyWithRunner(file).Score;
  await endGame(page, file, 4, score);
  await page.locator('#offer button', { hasText: 'Not now' }).click();
  await endGame(page, file, 4, score);
  await page.waitForTimeout(QuietMs);
  check(await page.locator('#offer').isHidden(), '"not now": no second offer in this visit');
  await page.reload();
  await page.evaluate(() => window.tarvolin.ready);
  await boardOfType(page, 3);
  await endGame(page, file, 4, score);
  check(await page.locator('#offer').isVisible(), 'the next visit offers again');
  await page.locator('#offer button', { hasText: 'Never' }).click();
  await page.reload();
  await page.evaluate(() => window.tarvolin.ready);
  await boardOfType(page, 3);
  await endGame(page, file, 4, score);
  await page.waitForTimeout(QuietMs);
  check(await page.locator('#offer').isHidden() && (await choice(page)).send === false,
    '"never" is remembered: no offer on later visits');
  check(posts.length === 0, `"not now" and "never" send nothing (${posts.length} sent)`);
  await context.close();
}

// A phone on its side: the picture keeps the screen, the board opens from a button over it, and
// the offer opens it by itself.
async function testPhone(browser) {
  const phone = { viewport: { width: 844, height: 390 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
  const { context, page, posts } = await openPage(browser, base + '/?inspect', 'phone', phone);
  await page.waitForFunction(() => !document.getElementById('boardbutton').hidden, null, { timeout: 10000 })
    .catch(() => {});
  check(await page.locator('#boardbutton').isVisible() && await page.locator('#board').isHidden(),
    'on a phone the board waits behind a button');
  await shot(page, 'phone');
  await page.locator('#boardbutton').tap();
  check(await boardOfType(page, 3) && (await entries(page)).length === 1,
    'the button opens the board over the picture');
  await shot(page, 'phone-board');
  await page.locator('#board .close').tap();
  check(await page.locator('#board').isHidden(), 'and closes it');
  const file = path.join(recordsDir, 'board-5.tvr');
  await endGame(page, file, 5, verifyWithRunner(file).Score);
  check(await page.locator('#offer').isVisible(), 'the offer opens the board by itself');
  await shot(page, 'phone-offer');
  await page.locator('#offer button', { hasText: 'Not now' }).tap();
  check(posts.length === 0 && await page.locator('#board').isHidden(), '"not now" closes it, sending nothing');
  await context.close();
}

// Served as scripts/web.sh serves it, without the API: no board, no button, no error, nothing
// offered or sent.
async function testWithoutLeaderboard(browser) {
  const server = await serve(siteDir);
  const site = 'http://127.0.0.1:' + server.address().port;
  try {
    const { context, page, posts } = await openPage(browser, site + '/?inspect', 'static host');
    await page.waitForTimeout(QuietMs);
    const file = path.join(recordsDir, 'board-6.tvr');
    await endGame(page, file, 6, verifyWithRunner(file).Score);
    await page.waitForTimeout(QuietMs / 3);
    check(await page.locator('#board').isHidden() && await page.locator('#boardbutton').isHidden() &&
      await page.locator('#notice').isHidden() && posts.length === 0,
      'a page without a leaderboard shows no board and no error, and sends nothing');
    await context.close();
  } finally {
    server.close();
  }
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  args: ['--no-sandbox'],
});
try {
  await testSendAndWatch(browser);
  await testNotNowAndNever(browser);
  await testPhone(browser);
  await testWithoutLeaderboard(browser);
} catch (error) {
  failures.push('the test stopped: ' + (error.stack ?? error));
} finally {
  await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
  clearTimeout(watchdog);
}
for (const failure of failures) console.error('FAILED: ' + failure);
console.log(failures.length === 0 ? 'page test passed' : `page test: ${failures.length} failures`);
process.exit(failures.length === 0 ? 0 : 1);
