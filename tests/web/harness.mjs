// What the page's tests share: the page served from its folder on the loopback address, a
// headless chromium driving it, and the script runner playing the same steps for comparison.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { createServer } from "node:http";
import {
  existsSync, mkdtempSync, readFileSync, readdirSync, writeFileSync, rmSync, mkdirSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import { readIndexedPng } from "./png.mjs";

const types = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
};

// Serves `folder` on 127.0.0.1 at a free port; answers the site: its server and origin, the
// paths asked for (`requests`), `offline` (while true every request fails as with the server
// gone) and `change` (when set, a function that may change a file's bytes as served).
export async function serveFolder(folder) {
  const site = { requests: [], offline: false, change: null };
  site.server = createServer((request, response) => {
    const path = new URL(request.url, "http://x").pathname;
    site.requests.push(path);
    if (site.offline) {
      request.socket.destroy();
      return;
    }
    const file = join(folder, path === "/" ? "index.html" : path.replace(/^\/+/, ""));
    if (!file.startsWith(folder) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    let bytes = readFileSync(file);
    if (site.change) bytes = site.change(path, bytes);
    response.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream" });
    response.end(bytes);
  });
  await new Promise(resolve => site.server.listen(0, "127.0.0.1", resolve));
  site.origin = `http://127.0.0.1:${site.server.address().port}`;
  return site;
}

// A folder of its own for one run; HOME and the XDG folders point into it.
export function scratchFolder(name) {
  return mkdtempSync(join(tmpdir(), `kivrel-web-${name}-`));
}

// Headless chromium as the page's tests run it: a fresh profile of its own, nothing fetched
// from anywhere but the page.
export async function launchBrowser(puppeteer, chromium) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--mute-audio"],
  });
}

// The test tools' own launch of puppeteer-core, the built page, chromium and the native kivrel,
// from the command line (PAGE_FOLDER KIVREL [CHROMIUM]); exits 77 (skipped) when one is missing.
export async function testSetup() {
  const [pageFolder, kivrel, chromium = "/usr/bin/chromium"] = process.argv.slice(2).map(
    (a, i) => (i < 2 ? resolve(a) : a));
  let puppeteer = null;
  try {
    puppeteer = (await import("puppeteer-core")).default;
  } catch {
    puppeteer = null;
  }
  if (!puppeteer || !pageFolder || !existsSync(join(pageFolder || "", "kivrel.wasm"))
      || !existsSync(chromium) || !existsSync(kivrel || "")) {
    console.log("skipped: needs the built page, chromium, puppeteer-core and the native kivrel");
    process.exit(77);
  }
  return { pageFolder, kivrel, chromium, puppeteer };
}

// The renderer processes of this test's browser (its descendants only, never another's).
export function rendererPids(browser) {
  const parents = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const fields = readFileSync(`/proc/${name}/stat`, "latin1").split(") ")[1].split(" ");
      parents.set(Number(name), Number(fields[1]));
    } catch {
      // gone meanwhile
    }
  }
  const root = browser.process().pid;
  const ours = pid => {
    for (let at = pid; at > 1; at = parents.get(at) || 0) {
      if (at === root) return true;
    }
    return false;
  };
  return [...parents.keys()].filter(pid => {
    try {
      return ours(pid)
        && readFileSync(`/proc/${pid}/cmdline`, "latin1").includes("--type=renderer");
    } catch {
      return false;
    }
  });
}

// A tab of the page at `origin`, waiting for input; `prepare(page)` runs before it loads.
export async function openPage(context, origin, query = "", viewport = { width: 1000, height: 800 },
  prepare = null) {
  const page = await context.newPage();
  if (prepare) await prepare(page);
  await page.setViewport(viewport);
  await page.goto(origin + "/" + query, { waitUntil: "load" });
  await untilIdle(page);
  return page;
}

// A key pressed on the screen, the program done with it.
export async function press(page, key) {
  await step(page, () => page.keyboard.press(key));
}

export async function type(page, text) {
  for (const key of text) {
    await press(page, key);
  }
}

// Where the page pixel (x, y) of the screen is shown in the browser's viewport.
export async function screenPoint(page, x, y) {
  const box = await page.$eval("#canvas", canvas => {
    const r = canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: box.left + (x + 0.5) * box.width / 640, y: box.top + (y + 0.5) * box.height / 350 };
}

// Clicks the page pixel (x, y) of the screen, wherever the canvas is shown.
export async function click(page, x, y, button = "left") {
  const at = await screenPoint(page, x, y);
  await step(page, () => page.mouse.click(at.x, at.y, { button }));
}

export function assertSamePixels(actual, expected, what) {
  const difference = firstDifference(actual, expected);
  assert.equal(difference, "", `${what}: ${difference}`);
}

// Runs the script runner in `folder` with the script's lines; answers the shots named in it
// as RGBA pictures. `shellPrefix` (e.g. "ulimit -f 40;") runs before it in sh.
export function runScript(kivrel, folder, lines, args = [], shellPrefix = "") {
  writeFileSync(join(folder, "steps.txt"), lines.join("\n") + "\n");
  const home = join(folder, ".home");
  mkdirSync(home, { recursive: true });
  const env = {
    PATH: process.env.PATH,
    HOME: home,
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_DATA_HOME: join(home, "data"),
    XDG_STATE_HOME: join(home, "state"),
    XDG_CACHE_HOME: join(home, "cache"),
  };
  // A sanitized build's runner keeps its options.
  for (const name of ["ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"]) {
    if (process.env[name]) env[name] = process.env[name];
  }
  const run = shellPrefix
    ? spawnSync("sh", ["-c", `${shellPrefix} exec "$0" "$@"`, kivrel, "--script", "steps.txt",
      ...args], { cwd: folder, env })
    : spawnSync(kivrel, ["--script", "steps.txt", ...args], { cwd: folder, env });
  if (run.status !== 0) {
    throw new Error(`script run failed (${run.status}): ${run.stderr}`);
  }
  const shots = {};
  for (const line of lines) {
    const shot = /^shot (\S+)$/.exec(line);
    if (shot) {
      shots[shot[1]] = readIndexedPng(join(folder, shot[1])).rgba;
    }
  }
  return shots;
}

// The pixels of the screen the program draws on, or with `visible` of the canvas that shows it,
// as RGBA bytes.
export async function canvasPixels(page, visible = false) {
  const bytes = await page.evaluate(shown => {
    const canvas = shown ? document.getElementById("canvas") : Module.kivrelScreen;
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }, visible);
  return Buffer.from(bytes, "base64");
}

// Waits until the program began to wait for input after `since` such waits.
export async function untilIdle(page, since = 0) {
  await page.waitForFunction(
    count => window.Module && Module.kivrelIdle && (Module.kivrelIdleCount || 0) > count,
    { timeout: 15000 }, since);
}

export async function idleCount(page) {
  return page.evaluate(() => Module.kivrelIdleCount || 0);
}

// Gives input and waits until the program has dealt with it and waits again.
export async function step(page, action) {
  const before = await idleCount(page);
  await action();
  await untilIdle(page, before);
}

// The first differing pixel of two RGBA pictures, as text; empty when they are the same.
export function firstDifference(actual, expected) {
  if (actual.length !== expected.length) {
    return `sizes differ: ${actual.length} and ${expected.length} bytes`;
  }
  for (let i = 0; i < actual.length; i += 4) {
    if (actual.readUInt32BE(i) !== expected.readUInt32BE(i)) {
      const pixel = i / 4;
      return `pixel (${pixel % 640}, ${Math.floor(pixel / 640)}) is ` +
        `${actual.subarray(i, i + 3).toString("hex")}, ` +
        `expected ${expected.subarray(i, i + 3).toString("hex")}`;
    }
  }
  return "";
}

export function removeFolder(folder) {
  rmSync(folder, { recursive: true, force: true });
}
