// Figures of the web page in headless chromium (a measurement, not a test):
//   node figures.mjs PAGE_FOLDER [CHROMIUM]
// page load to the first drawn title, key to changed canvas pixels, the CPU time the page's
// renderer uses over 10 s of idling, and the size of the page's files.
import { readFileSync, readdirSync, statSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { join, resolve } from "node:path";
import puppeteer from "puppeteer-core";
import { serveFolder, step, untilIdle } from "./harness.mjs";

const pageFolder = resolve(process.argv[2] || "../../build-web/page");
const chromium = process.argv[3] || "/usr/bin/chromium";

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

const site = await serveFolder(pageFolder);
const browser = await puppeteer.launch({
  executablePath: chromium, headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--mute-audio", "--no-first-run"],
});
try {
  const loads = [];
  for (let i = 0; i < 5; i++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(site.origin + "/");
    await untilIdle(page);
    loads.push(await page.evaluate(() => Module.kivrelFirstFrame));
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

  console.log(`page load to first drawn title: median ${median(loads).toFixed(0)} ms of ${loads.length} (${loads.map(v => v.toFixed(0)).join(", ")})`);
  console.log(`key to changed canvas pixels: median ${median(keys).toFixed(1)} ms, worst ${Math.max(...keys).toFixed(1)} ms of ${keys.length}`);
  console.log(`renderer CPU while idle: ${idle.toFixed(0)} ms over 10 s (${(idle / 100).toFixed(2)} %); an empty page: ${blankIdle.toFixed(0)} ms`);
  console.log(`page files: ${(bytes / 1024).toFixed(0)} KiB together (${files.map(([n, s]) => `${n} ${(s / 1024).toFixed(0)} KiB`).join(", ")})`);
} finally {
  await browser.close();
  site.server.close();
}
