// The game in a real browser: node browser-test.js PAGE_DIR [SCREENSHOT.png]. Serves the built page on a
// loopback port, opens it in headless Chromium (Debian's, through puppeteer-core) with a fresh profile, reads
// the board from the page, plays the first level by mouse drags to its win dialog, goes on to the next level,
// reloads the page and checks that the save came back from IndexedDB with the unlocked level kept, and that a
// second tab is refused. Prints the figures it measured; exits 0 when everything held.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve } = require("./serve");

const kChromium = process.env.CHROMIUM || "/usr/bin/chromium";
const kCanvas = { width: 1080, height: 1920 };
// A phone-sized page at twice the density: the canvas is 1080×1920 pixels, as the figures are taken.
const kViewport = { width: 540, height: 960, deviceScaleFactor: 2 };

function fail(message) {
  throw new Error(message);
}

// The page's own view of the board (see lexigrid_layout in the play command).
async function layout(page) {
  return page.evaluate(() => {
    try {
      return JSON.parse(UTF8ToString(Module._lexigrid_layout()));
    } catch (error) {
      return {};  // the program is still loading
    }
  });
}

async function waitFor(page, what, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const now = await layout(page);
    if (test(now)) return now;
    if (Date.now() > end) fail(`timed out waiting for ${what}; last layout: ${JSON.stringify(now).slice(0, 400)}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Canvas units (y up) to page pixels, letterboxed as the game's viewport does.
function toPage(point) {
  const scale = Math.min(kViewport.width / kCanvas.width, kViewport.height / kCanvas.height);
  const offsetX = (kViewport.width - kCanvas.width * scale) / 2, offsetY = (kViewport.height - kCanvas.height * scale) / 2;
  return { x: offsetX + point[0] * scale, y: offsetY + (kCanvas.height - point[1]) * scale };
}

async function frameStats(page) {
  return page.evaluate(() => JSON.parse(UTF8ToString(Module._lexigrid_frame_stats())));
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] : NaN;
}

// Frames that repaint the whole canvas: after each change of the page's size.
async function fullRepaints(page) {
  const times = [];
  const full = kCanvas.width * kCanvas.height;
  for (let i = 0; i < 6; ++i) {
    await page.setViewport({ ...kViewport, width: kViewport.width + (i % 2) });
    await new Promise((resolve) => setTimeout(resolve, 300));
    for (const [ms, pixels] of await frameStats(page)) if (pixels >= full) times.push(ms);
  }
  await page.setViewport(kViewport);
  return times;
}

async function drag(page, from, to) {
  const a = toPage(from), b = toPage(to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 8 });
  await page.mouse.up();
}

async function click(page, point) {
  const p = toPage(point);
  await page.mouse.click(p.x, p.y, { delay: 60 });  // pressed for a few frames, as a person does
}

async function playLevel(page, board) {
  for (const word of board.words) {
    const from = board.cells[word.from[0] * board.columns + word.from[1]];
    const to = board.cells[word.to[0] * board.columns + word.to[1]];
    await drag(page, from, to);
    await waitFor(page, `the word ${word.word}`, (now) => (now.found || []).includes(word.word), 5000);
  }
}

async function main() {
  const pageDir = process.argv[2] || fail("usage: node browser-test.js PAGE_DIR [SCREENSHOT.png]");
  const screenshot = process.argv[3];
  const server = await serve(pageDir, 0);
  const address = `http://127.0.0.1:${server.address().port}/`;
  console.log(`Serving ${address}`);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lexigrid-browser-"));
  const browser = await puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--no-first-run", "--disable-gpu"],
  });
  const problems = [];
  try {
    const page = await browser.newPage();
    await page.setViewport(kViewport);
    page.on("pageerror", (error) => problems.push(error.message));
    const started = Date.now();
    await page.goto(address, { waitUntil: "load" });
    const board = await waitFor(page, "a board", (now) => now.rows > 0 && (now.words || []).length > 0, 30000);
    console.log(`A playable board ${Date.now() - started} ms after the page was asked for`);
    // The drag demonstration on a new player's first board ends by itself; the board answers meanwhile.
    const unlockedBefore = board.unlockedLevel;
    await frameStats(page);
    await playLevel(page, board);
    const dragFrames = (await frameStats(page)).map(([ms]) => ms);
    console.log(`Frames while dragging (${dragFrames.length}): ${percentile(dragFrames, 0.5).toFixed(2)} ms p50, ` +
      `${percentile(dragFrames, 0.95).toFixed(2)} ms p95`);
    // The first press started the sound: the mixer plays through Web Audio.
    const audio = await page.evaluate(() => (Module.lexigridAudio ? Module.lexigridAudio.state : "none"));
    if (audio !== "running") fail(`the page's audio is ${audio} after the drags`);
    const won = await waitFor(page, "the win dialog", (now) => now.dialog && now.dialog.idle && now.dialog.button, 15000);
    console.log(`Level won: dialog ${won.dialog.name}, ${board.words.length} words found by drags; audio ${audio}`);
    if (screenshot) {
      await page.screenshot({ path: screenshot });
      console.log(`Saved ${screenshot}`);
    }
    const repaints = await fullRepaints(page);
    console.log(`Full repaints (${repaints.length}): ${percentile(repaints, 0.5).toFixed(2)} ms median`);
    const unlocked = await waitFor(page, "the next level unlocked", (now) => now.unlockedLevel > unlockedBefore, 5000);
    // Next, and whatever dialog follows it (an advertisement between levels), as a player would.
    let next;
    for (const end = Date.now() + 20000; !next;) {
      const now = await layout(page);
      if (now.dialog && now.dialog.idle && now.dialog.button) {
        await click(page, now.dialog.button);
        await new Promise((resolve) => setTimeout(resolve, 500));
      } else if (!now.dialog && now.rows > 0 && JSON.stringify(now.words) !== JSON.stringify(board.words)) {
        next = now;
      } else if (Date.now() > end) {
        fail(`no next board; last layout: ${JSON.stringify(now).slice(0, 300)}`);
      } else {
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    }
    // One word of the new board, so the reload has a level in progress to resume (once it has come in).
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const first = next.words[0];
    await drag(page, next.cells[first.from[0] * next.columns + first.from[1]],
      next.cells[first.to[0] * next.columns + first.to[1]]);
    await waitFor(page, `the word ${first.word}`, (now) => (now.found || []).includes(first.word), 5000);
    // Another tab in front hides the game's page: the game saves, and the data folder is stored in IndexedDB.
    const flushes = await page.evaluate(() => Module.lexigridFlushes || 0);
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction((before) => document.hidden && (Module.lexigridFlushes || 0) > before &&
      !Module.lexigridFlushing, { timeout: 10000, polling: 50 }, flushes);
    await page.bringToFront();
    await other.close();
    await page.reload({ waitUntil: "load" });
    const resumed = await waitFor(page, "the resumed board", (now) => now.rows > 0, 30000);
    if (resumed.unlockedLevel !== unlocked.unlockedLevel)
      fail(`unlocked level ${resumed.unlockedLevel} after the reload, ${unlocked.unlockedLevel} before`);
    if (JSON.stringify(resumed.words) !== JSON.stringify(next.words) || !resumed.found.includes(first.word))
      fail("the reload did not resume the level in progress");
    console.log(`Reload resumed level with ${resumed.found.length} word found, unlocked level ${resumed.unlockedLevel}`);
    // A second tab of the site is refused while this one holds the data folder.
    const second = await browser.newPage();
    await second.goto(address, { waitUntil: "load" });
    await second.waitForFunction(() => getComputedStyle(document.getElementById("refused")).display === "block",
      { timeout: 10000, polling: 50 });
    await second.close();
    console.log("A second tab was refused");
    if (problems.length) fail(`page errors: ${problems.join("; ")}`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().then(
  () => console.log("browser test passed"),
  (error) => {
    console.error(`browser test failed: ${error.stack}`);
    process.exit(1);
  });
