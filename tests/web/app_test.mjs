// The web page as an app (headless chromium, against the script runner):
//   node app_test.mjs PAGE_FOLDER KIVREL [CHROMIUM]
// Installable and offline, a finger and a pen drawing as the mouse draws, a phone's key bar and
// text field, and the keys that stay the browser's. With KIVREL_WEB_SHOTS naming a folder, the
// phone and desktop pages are saved there as pictures for a person to look at.
// Exits 77 (skipped) as web_test.mjs does.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import {
  assertSamePixels, canvasPixels, launchBrowser, openPage, press, removeFolder, runScript,
  scratchFolder, screenPoint, serveFolder, step, testSetup, untilIdle,
} from "./harness.mjs";

const { pageFolder, kivrel, chromium, puppeteer } = await testSetup();
const shotsFolder = process.env.KIVREL_WEB_SHOTS || "";

let browser;
let site;

before(async () => {
  site = await serveFolder(pageFolder);
  browser = await launchBrowser(puppeteer, chromium);
});

after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
});

async function keep(page, name) {
  if (!shotsFolder) return;
  mkdirSync(shotsFolder, { recursive: true });
  await page.screenshot({ path: join(shotsFolder, name) });
}

// The screen's pixels inside a rectangle, as RGBA.
function region(pixels, x1, y1, x2, y2) {
  const rows = [];
  for (let y = y1; y <= y2; y++) {
    rows.push(pixels.subarray((y * 640 + x1) * 4, (y * 640 + x2 + 1) * 4));
  }
  return Buffer.concat(rows);
}

// A freehand stroke along row 10 of the tile, and a line with tool 2, in screen pixels.
const stroke = [[93, 73], [103, 73], [113, 73], [128, 78], [143, 83]];
const lineTool = [46, 262];
const line = [[78, 103], [168, 153]];

function strokeSteps(points) {
  const [first, ...rest] = points;
  return [`move ${first[0]} ${first[1]}`, "press", ...rest.map(([x, y]) => `move ${x} ${y}`),
    "release"];
}

test("a finger drag and a pen stroke draw what the mouse draws; a drag of a shape makes it",
  async () => {
    const folder = scratchFolder("touch");
    const context = await browser.createBrowserContext();
    const penContext = await browser.createBrowserContext();
    try {
      const shots = runScript(kivrel, folder, ["key Enter", "key 4", ...strokeSteps(stroke),
        "shot stroke.png", `click ${lineTool[0]} ${lineTool[1]}`, ...strokeSteps(line),
        "shot line.png"]);
      const page = await openPage(context, site.origin, "", { width: 1000, height: 800,
        hasTouch: true });
      const session = await page.createCDPSession();
      const touch = async (type, point) => {
        const at = point && await screenPoint(page, point[0], point[1]);
        await step(page, () => session.send("Input.dispatchTouchEvent",
          { type, touchPoints: at ? [{ x: at.x, y: at.y }] : [] }));
      };
      const drag = async points => {
        await touch("touchStart", points[0]);
        for (const point of points.slice(1)) await touch("touchMove", point);
        await touch("touchEnd", null);
      };
      await press(page, "Enter");
      await press(page, "4");
      await drag(stroke);
      assertSamePixels(await canvasPixels(page), shots["stroke.png"], "the finger's stroke");
      await touch("touchStart", lineTool);
      await touch("touchEnd", null);
      await drag(line);
      assertSamePixels(await canvasPixels(page), shots["line.png"], "the finger's line");
      // A long press opens no menu of the browser's over the screen.
      const menu = await page.$eval("#canvas", canvas => canvas.dispatchEvent(
        new MouseEvent("contextmenu", { bubbles: true, cancelable: true })));
      assert.equal(menu, false);
      await page.close();

      // A pen: hovering moves the pointer, the tip's contact is the left button.
      const pen = await openPage(penContext, site.origin);
      const penSession = await pen.createCDPSession();
      const penEvent = async (type, point, buttons) => {
        const at = await screenPoint(pen, point[0], point[1]);
        await step(pen, () => penSession.send("Input.dispatchMouseEvent", { type, x: at.x,
          y: at.y, button: type === "mouseMoved" ? "none" : "left", buttons, clickCount: 1,
          pointerType: "pen" }));
      };
      await press(pen, "Enter");
      await press(pen, "4");
      await penEvent("mouseMoved", stroke[0], 0);
      await penEvent("mousePressed", stroke[0], 1);
      for (const point of stroke.slice(1)) await penEvent("mouseMoved", point, 1);
      await penEvent("mouseReleased", stroke[stroke.length - 1], 0);
      assertSamePixels(await canvasPixels(pen), shots["stroke.png"], "the pen's stroke");
    } finally {
      await context.close();
      await penContext.close();
      removeFolder(folder);
    }
  });

test("a phone: the key bar, a text field for the Name entry, the whole width held sideways",
  async () => {
    const folder = scratchFolder("phone");
    const context = await browser.createBrowserContext();
    try {
      const shots = runScript(kivrel, folder, ["key Enter", "shot main.png", "key S",
        "shot dialog.png", "type SET", "shot typed.png", "key Enter"]);
      const upright = { width: 412, height: 915, isMobile: true, hasTouch: true,
        deviceScaleFactor: 2 };
      const page = await openPage(context, site.origin, "", upright);
      await keep(page, "phone-upright-title.png");
      const barKeys = await page.$$eval("#keys button", buttons => buttons.map(b => b.textContent));
      for (const key of ["Esc", "Enter", "←", "↑", "↓", "→", "S", "R", "U", "Undo", "Redo",
        "File", "Edit", "Options", "Text"]) {
        assert.ok(barKeys.includes(key), `the key bar has ${key}`);
      }
      const tapKey = async label => {
        for (const button of await page.$$("#keys button")) {
          if (await button.evaluate(b => b.textContent) === label) {
            await step(page, () => button.tap());
            return;
          }
        }
        throw new Error(`no key ${label}`);
      };
      await tapKey("Enter");
      assertSamePixels(await canvasPixels(page), shots["main.png"], "Enter from the key bar");
      // The dialog lists the folder it is in, which differs from the runner's: its OK button
      // and Name entry are compared.
      const [ok, name] = [[276, 130, 340, 146], [164, 258, 340, 272]];
      await tapKey("S");
      assert.deepEqual(region(await canvasPixels(page), ...ok), region(shots["dialog.png"], ...ok),
        "S from the key bar opens the dialog");

      // A real text field lies over the Name entry, and has the focus: the phone's keyboard
      // comes up for it, and what is typed there is typed into the entry.
      const field = await page.$eval("#typing", input => ({ hidden: input.hidden,
        focused: document.activeElement === input, box: input.getBoundingClientRect().toJSON() }));
      assert.equal(field.hidden, false);
      assert.equal(field.focused, true);
      const nameField = await screenPoint(page, 100 + 64, 90 + 175);
      assert.ok(field.box.left <= nameField.x && nameField.x <= field.box.right
        && field.box.top <= nameField.y && nameField.y <= field.box.bottom,
        `the field ${JSON.stringify(field.box)} covers the Name entry at ` +
        `${nameField.x}, ${nameField.y}`);
      for (const character of "SET") {
        await step(page, () => page.keyboard.type(character));
      }
      assert.deepEqual(region(await canvasPixels(page), ...name),
        region(shots["typed.png"], ...name), "typed into the field");
      await keep(page, "phone-upright-dialog.png");
      await tapKey("Enter");
      assert.equal(await page.title(), "SET.TIL (1) - Kivrel");
      assert.equal(await page.$eval("#typing", input => input.hidden), true);

      // Held sideways, the screen takes the whole width.
      await page.setViewport({ width: 915, height: 412, isMobile: true, hasTouch: true,
        deviceScaleFactor: 2 });
      await page.waitForFunction(() => Math.abs(document.getElementById("canvas")
        .getBoundingClientRect().width - innerWidth) < 1);
      await keep(page, "phone-sideways.png");
    } finally {
      await context.close();
      removeFolder(folder);
    }
  });

test("keys: only the focused screen takes them; Tab leaves it; the zoom keys stay the "
  + "browser's; Enter on Download downloads; Alt-PgUp and Alt-PgDn are the corner moves",
  async () => {
    const folder = scratchFolder("keys");
    const context = await browser.createBrowserContext();
    try {
      const shots = runScript(kivrel, folder, ["key Enter", "key Ctrl-PgDn", "shot low.png",
        "key Ctrl-PgUp", "shot high.png"]);
      const page = await openPage(context, site.origin);
      await keep(page, "desktop-title.png");
      await press(page, "Enter");
      const chord = async (modifier, key) => {
        await page.keyboard.down(modifier);
        await press(page, key);
        await page.keyboard.up(modifier);
      };
      await chord("Alt", "PageDown");
      assertSamePixels(await canvasPixels(page), shots["low.png"], "Alt-PgDn");
      await chord("Alt", "PageUp");
      assertSamePixels(await canvasPixels(page), shots["high.png"], "Alt-PgUp");
      await keep(page, "desktop-main.png");

      // The zoom keys reach the browser untouched, and the editor never sees them.
      await page.evaluate(() => {
        window.zoomKeys = [];
        window.addEventListener("keydown", event => {
          if (!event.code.startsWith("Control")) window.zoomKeys.push(event.defaultPrevented);
        });
      });
      const before = await canvasPixels(page);
      for (const key of ["Equal", "Minus", "Digit0", "NumpadAdd", "NumpadSubtract"]) {
        await page.keyboard.down("Control");
        await page.keyboard.press(key);
        await page.keyboard.up("Control");
      }
      assert.deepEqual(await page.evaluate(() => window.zoomKeys), [false, false, false, false,
        false]);
      assert.deepEqual(await canvasPixels(page), before);

      // Tab leaves the screen; the page's controls are reached and work with the keyboard.
      await page.keyboard.press("Tab");
      assert.notEqual(await page.evaluate(() => document.activeElement.id), "canvas");
      await page.evaluate(() => {
        FS.writeFile("/sets/ONE.TIL", new Uint8Array(800).fill(0x11));
        listSets();
      });
      await page.focus("#canvas");
      await page.keyboard.down("Shift");
      await page.keyboard.press("Tab");
      await page.keyboard.press("Tab");
      await page.keyboard.up("Shift");
      assert.equal(await page.evaluate(() => document.activeElement.id), "download");
      const downloads = join(folder, "downloads");
      mkdirSync(downloads);
      const session = await browser.target().createCDPSession();
      await session.send("Browser.setDownloadBehavior",
        { behavior: "allow", downloadPath: downloads, browserContextId: context.id });
      await page.keyboard.press("Enter");
      const file = join(downloads, "ONE.TIL");
      for (let i = 0; i < 100 && !(existsSync(file) && readdirSync(downloads).length === 1); i++) {
        await new Promise(r => setTimeout(r, 100));
      }
      assert.deepEqual(readFileSync(file), Buffer.alloc(800, 0x11));
      assert.deepEqual(await canvasPixels(page), before, "the editor took none of these keys");
    } finally {
      await context.close();
      removeFolder(folder);
    }
  });

test("installable and offline: a manifest with the program's icons, the page's files kept by "
  + "version, the page working with the server gone, a new version replacing the old",
  async () => {
    const folder = scratchFolder("offline");
    const context = await browser.createBrowserContext();
    try {
      const shots = runScript(kivrel, folder, ["key Enter", "shot main.png"]);
      const page = await openPage(context, site.origin);
      const manifest = await page.evaluate(async () => {
        const link = document.querySelector("link[rel=manifest]").href;
        const text = await (await fetch(link)).json();
        const icons = [];
        for (const icon of text.icons.filter(i => i.type === "image/png")) {
          const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
          icons.push([icon.sizes, `${bitmap.width}x${bitmap.height}`]);
        }
        return { text, icons };
      });
      assert.equal(manifest.text.name, "Kivrel");
      assert.equal(manifest.text.display, "standalone");
      assert.ok(manifest.icons.length >= 2);
      for (const [sizes, drawn] of manifest.icons) assert.equal(drawn, sizes);
      assert.deepEqual(manifest.text.file_handlers[0].accept["application/x-kivrel-tileset"]
        .map(e => e.toLowerCase()), [".til", ".til"]);

      // The service worker takes over and keeps every file of this version.
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
        { timeout: 15000 });
      const version = /const version = "([^"]+)"/.exec(readFileSync(join(pageFolder, "sw.js"),
        "latin1"))[1];
      const kept = () => page.evaluate(async () => {
        const names = await caches.keys();
        const files = names.length ? (await (await caches.open(names[0])).keys()).length : 0;
        return { names, files };
      });
      const cached = await kept();
      assert.deepEqual(cached.names, ["kivrel-" + version]);
      assert.equal(cached.files, 10);

      // With the server gone the page loads and runs.
      site.offline = true;
      await page.reload({ waitUntil: "load" });
      await untilIdle(page);
      await press(page, "Enter");
      assertSamePixels(await canvasPixels(page), shots["main.png"], "offline");

      // A new version: its worker fetches it whole and drops the old one.
      site.offline = false;
      site.change = (path, bytes) => (path === "/sw.js"
        ? Buffer.from(bytes.toString("latin1").replace(version, version + "-next"), "latin1")
        : bytes);
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
      await page.waitForFunction(async expected => {
        const names = await caches.keys();
        return names.length === 1 && names[0] === expected;
      }, { timeout: 15000, polling: 200 }, "kivrel-" + version + "-next");
    } finally {
      site.offline = false;
      site.change = null;
      await context.close();
      removeFolder(folder);
    }
  });
