// Figures of the web page in headless chromium (a measurement, not a test):
//   node figures.mjs PAGE_FOLDER [CHROMIUM] [ROUNDS]
// page load to the first drawn title, cold (a fresh browser profile: nothing cached) and warm
// (the page's files served by its service worker), with where the time goes; key to changed
// canvas pixels; the CPU time the page's renderer uses over 10 s of idling beside an empty
// page's; and the size of the page's files. Medians of ROUNDS loads (9 by default); the machine's
// load average is printed with them, as other work on it slows every figure.
import { readFileSync, readdirSync, statSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { loadavg } from "node:os";
import { join, resolve } from "node:path";
import puppeteer from "puppeteer-core";
import { launchBrowser, serveFolder, step, untilIdle } from "./harness.mjs";

const pageFolder = resolve(process.argv[2] || "../../build-web/page");
const chromium = process.argv[3] || "/usr/bin/chromium";
const rounds = Number(process.argv[4] || 9);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// User and system CPU time, in ms, of every renderer process of the browser.
function rendererCpu_ms(browserPid) {
  const ticks = 100; // USER_HZ on Linux
  let total = 0;
  const pids = execFileSync("pgrep", ["-P", String(browserPid)]).toString().split(/\s+/);
  const all = [];
  const visit = pid => {
    if (!pid) return;
    all.push(pid);
    try {
      execFileSync("pgrep", ["-P", pid]).toString().split(/\s+/).forEach(visit);
    } catch { /* no children */ }
  };
  pids.forEach(visit);
  for (const pid of all) {
    let command = "";
    try {
      command = readFileSync(`/proc/${pid}/cmdline`, "latin1");
    } catch {
      continue;
    }
    if (!command.includes("--type=renderer")) continue;
    const fields = readFileSync(`/proc/${pid}/stat`, "latin1").split(") ")[1].split(" ");
    total += (Number(fields[11]) + Number(fields[12])) * 1000 / ticks;
  }
  return total;
}

// Where one load's time went, in ms from the start of the navigation: the page's own files,
// the tab lock, the program's code fetched and compiled, the program started (its storage read),
// and the first picture.
function stages() {
  const at = name => {
    const mark = performance.getEntriesByName(name)[0];
    return mark ? mark.startTime : NaN;
  };
  const resource = name => performance.getEntriesByType("resource")
    .find(entry => entry.name.endsWith("/" + name));
  const navigation = performance.getEntriesByType("navigation")[0];
  const wasm = resource("kivrel.wasm");
  const script = resource("kivrel.js");
  return {
    html: navigation.responseEnd,
    pageScript: (resource("app.js") || { responseEnd: NaN }).responseEnd,
    lock: at("kivrel-lock"),
    wasmFetched: wasm ? wasm.responseEnd : NaN,
    compiled: at("kivrel-compiled"),
    scriptFetched: script ? script.responseEnd : NaN,
    scriptRun: at("kivrel-script"),
    instantiated: at("kivrel-instantiated"),
    storageRead: at("kivrel-mounted-/.kivrel"),
    firstFrame: at("kivrel-first-frame"),
  };
}

function describe(loads) {
  const keys = Object.keys(loads[0]);
  return keys.map(key => `${key} ${median(loads.map(load => load[key])).toFixed(0)}`).join(", ");
}

const site = await serveFolder(pageFolder);
const browser = await launchBrowser(puppeteer, chromium);
const load = loadavg().map(v => v.toFixed(1)).join(" ");
try {
  // Cold: a context of its own each time, so nothing of an earlier load is kept. Warm: the same
  // context loaded again once its service worker keeps the page's files.
  const cold = [];
  const warm = [];
  for (let i = 0; i < rounds; i++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(site.origin + "/");
    await untilIdle(page);
    cold.push(await page.evaluate(stages));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
      { timeout: 20000 });
    await page.reload();
    await untilIdle(page);
    const served = await page.evaluate(() => performance.getEntriesByType("navigation")[0]
      .workerStart > 0);
    if (!served) throw new Error("the warm load did not come from the service worker");
    warm.push(await page.evaluate(stages));
    await context.close();
  }

  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(site.origin + "/");
  await untilIdle(page);
  await step(page, () => page.keyboard.press("Enter"));
  const keys = [];
  for (let i = 0; i < 20; i++) {
    // The cursor moves right and back: each key changes the canvas.
    const key = i % 2 ? "ArrowLeft" : "ArrowRight";
    await page.evaluate(() => {
      window.keyAt = 0;
      document.addEventListener("keydown", e => { window.keyAt = e.timeStamp; }, { once: true });
    });
    await step(page, () => page.keyboard.press(key));
    keys.push(await page.evaluate(() => Module.kivrelLastFrame - window.keyAt));
  }

  // Idle once the service worker has kept the page's files (its one download is no idling).
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
    { timeout: 20000 });
  await new Promise(r => setTimeout(r, 1000));
  const before = rendererCpu_ms(browser.process().pid);
  await new Promise(r => setTimeout(r, 10000));
  const idle = rendererCpu_ms(browser.process().pid) - before;
  await context.close();

  // The same browser with an empty page, for what its renderers spend of their own.
  const blankContext = await browser.createBrowserContext();
  const blank = await blankContext.newPage();
  await blank.goto(site.origin + "/nothing-here");
  await new Promise(r => setTimeout(r, 1000));
  const blankBefore = rendererCpu_ms(browser.process().pid);
  await new Promise(r => setTimeout(r, 10000));
  const blankIdle = rendererCpu_ms(browser.process().pid) - blankBefore;
  await blankContext.close();

  const files = readdirSync(pageFolder).map(name => [name, statSync(join(pageFolder, name)).size]);
  const bytes = files.reduce((sum, [, size]) => sum + size, 0);
  const firstFrames = list => list.map(l => l.firstFrame.toFixed(0)).join(", ");

  const loadsNow = loadavg().map(v => v.toFixed(1)).join(" ");
  const medianFirst = list => median(list.map(l => l.firstFrame)).toFixed(0);
  const sizes = files.map(([n, s]) => `${n} ${(s / 1024).toFixed(0)} KiB`).join(", ");
  console.log(`load average when started: ${load}; now: ${loadsNow}`);
  console.log(`page load to first drawn title, cold: median ${medianFirst(cold)} ms of ` +
    `${cold.length} (${firstFrames(cold)})`);
  console.log(`  where the time goes (ms from navigation, medians): ${describe(cold)}`);
  console.log(`page load to first drawn title, warm (service worker): median ` +
    `${medianFirst(warm)} ms of ${warm.length} (${firstFrames(warm)})`);
  console.log(`  where the time goes (ms from navigation, medians): ${describe(warm)}`);
  console.log(`key to changed canvas pixels: median ${median(keys).toFixed(1)} ms, ` +
    `worst ${Math.max(...keys).toFixed(1)} ms of ${keys.length}`);
  console.log(`renderer CPU while idle: ${idle.toFixed(0)} ms over 10 s ` +
    `(${(idle / 100).toFixed(2)} %); an empty page: ${blankIdle.toFixed(0)} ms`);
  console.log(`page files: ${(bytes / 1024).toFixed(0)} KiB together (${sizes})`);
} finally {
  await browser.close();
  site.server.close();
}
