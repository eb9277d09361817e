// What the page's tests share: the page served from its folder on the loopback address, a
// headless chromium driving it, and the script runner playing the same steps for comparison.
import { spawnSync } from "node:child_process";
import { createServer } from "node:http";
import { existsSync, mkdtempSync, readFileSync, writeFileSync, rmSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join } from "node:path";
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

// Serves `folder` on 127.0.0.1 at a free port; answers the server and its origin.
export async function serveFolder(folder) {
  const server = createServer((request, response) => {
    const path = new URL(request.url, "http://x").pathname;
    const file = join(folder, path === "/" ? "index.html" : path.replace(/^\/+/, ""));
    if (!file.startsWith(folder) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream" });
    response.end(readFileSync(file));
  });
  await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

// A folder of its own for one run; HOME and the XDG folders point into it.
export function scratchFolder(name) {
  return mkdtempSync(join(tmpdir(), `kivrel-web-${name}-`));
}

// Runs the script runner in `folder` with the script's lines; answers the shots named in it
// as RGBA pictures.
export function runScript(kivrel, folder, lines, args = []) {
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
  const run = spawnSync(kivrel, ["--script", "steps.txt", ...args], { cwd: folder, env });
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
        `${actual.subarray(i, i + 3).toString("hex")}, expected ${expected.subarray(i, i + 3).toString("hex")}`;
    }
  }
  return "";
}

export function removeFolder(folder) {
  rmSync(folder, { recursive: true, force: true });
}
