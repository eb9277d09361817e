// The editor's web page in a real browser (headless chromium), against the script runner:
//   node web_test.mjs PAGE_FOLDER KIVREL [CHROMIUM]
// PAGE_FOLDER is the built page (build-web/page), KIVREL the native editor whose script runner
// gives the expected pixels and files. Exits 77 (skipped) when the page, the browser or
// puppeteer-core is not there.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import {
  copyFileSync, existsSync, readFileSync, readdirSync, mkdirSync, writeFileSync,
} from "node:fs";
import { join, resolve } from "node:path";
import {
  assertSamePixels, canvasPixels, click, firstDifference, launchBrowser, openPage as openTab,
  press, removeFolder, runScript, scratchFolder, serveFolder, step, testSetup, type, untilIdle,
} from "./harness.mjs";
import { rgbPng } from "./png.mjs";

const { pageFolder, kivrel, chromium, puppeteer } = await testSetup();

let browser;
let site;
const outside = [];

// Notes every request of the page that goes anywhere but the page's own origin.
function watchRequests(page) {
  page.on("request", request => {
    const url = request.url();
    if (!url.startsWith(site.origin + "/") && !url.startsWith("blob:" + site.origin + "/")
        && !url.startsWith("data:")) {
      outside.push(url);
    }
  });
}

async function openPage(context, query = "", viewport = { width: 1000, height: 800 }) {
  return openTab(context, site.origin, query, viewport, watchRequests);
}

before(async () => {
  site = await serveFolder(pageFolder);
  browser = await launchBrowser(puppeteer, chromium);
});

after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
});

describe("the page shows what the script runner shows", () => {
  test("title screen, main screen and a short session of keys and clicks", async () => {
    const folder = scratchFolder("session");
    const context = await browser.createBrowserContext();
    try {
      // A colour chosen by key and one by a click on the palette, points drawn by key and by
      // a click on the canvas, and a fill.
      const shots = runScript(kivrel, folder, [
        "shot title.png", "key Enter", "shot main.png",
        "key 4", "key Space", "key Right", "key Space", "key Z",
        "click 300 225", "click 150 100", "shot session.png", "key F1", "shot help.png",
      ]);
      const page = await openPage(context);
      assertSamePixels(await canvasPixels(page), shots["title.png"], "title screen");
      await press(page, "Enter");
      assertSamePixels(await canvasPixels(page), shots["main.png"], "main screen");
      for (const key of ["4", "Space", "ArrowRight", "Space", "z"]) {
        await press(page, key === "Space" ? " " : key);
      }
      await click(page, 300, 225);
      await click(page, 150, 100);
      assertSamePixels(await canvasPixels(page), shots["session.png"], "after the session");
      // The help viewer reads the page's own copy of the help file.
      await press(page, "F1");
      assertSamePixels(await canvasPixels(page), shots["help.png"], "help");
    } finally {
      await context.close();
      removeFolder(folder);
    }
  });

  test("the wheel turns the help's pages as in the window", async () => {
    const folder = scratchFolder("wheel");
    const context = await browser.createBrowserContext();
    try {
      const shots = runScript(kivrel, folder, [
        "key Enter", "key F1", "wheel 2", "shot forward.png", "wheel -1", "shot back.png",
      ]);
      const page = await openPage(context);
      await press(page, "Enter");
      await press(page, "F1");
      await click(page, 320, 20); // the pointer over the canvas, on the help's own frame
      // Chromium counts pixels: 100 of them are two notches.
      await step(page, () => page.mouse.wheel({ deltaY: 100 }));
      assertSamePixels(await canvasPixels(page), shots["forward.png"], "two notches on");
      await step(page, () => page.mouse.wheel({ deltaY: -50 }));
      assertSamePixels(await canvasPixels(page), shots["back.png"], "one notch back");
    } finally {
      await context.close();
      removeFolder(folder);
    }
  });

  test("the visible canvas shows the screen pixel for pixel at square pixels", async () => {
    const folder = scratchFolder("square");
    const context = await browser.createBrowserContext();
    try {
      const shots = runScript(kivrel, folder, ["key Enter", "shot main.png"]);
      // Room for one screen pixel a canvas pixel and the page's bar above it.
      const page = await openPage(context, "?square", { width: 700, height: 420 });
      await press(page, "Enter");
      assertSamePixels(await canvasPixels(page, true), shots["main.png"], "the canvas");
    } finally {
      await context.close();
      removeFolder(folder);
    }
  });

  test("Ctrl and Alt combinations are the program's commands, with either Ctrl key", async () => {
    const folder = scratchFolder("combinations");
    const context = await browser.createBrowserContext();
    try {
      const shots = runScript(kivrel, folder, [
        "key Enter", "key 4", "key Space", "key Right", "key Space", "key Ctrl-Z",
        "shot left.png", "key Ctrl-Z", "shot right.png", "key Alt-F", "shot menu.png",
      ]);
      assert.notEqual(firstDifference(shots["left.png"], shots["right.png"]), "");
      const page = await openPage(context);
      for (const key of ["Enter", "4", " ", "ArrowRight", " "]) {
        await press(page, key);
      }
      const chord = async (modifier, key) => {
        await page.keyboard.down(modifier);
        await press(page, key);
        await page.keyboard.up(modifier);
      };
      await chord("ControlLeft", "z");
      assertSamePixels(await canvasPixels(page), shots["left.png"], "undone with left Ctrl");
      await chord("ControlRight", "z");
      assertSamePixels(await canvasPixels(page), shots["right.png"], "undone with right Ctrl");
      await chord("AltLeft", "f");
      assertSamePixels(await canvasPixels(page), shots["menu.png"], "the File menu");
    } finally {
      await context.close();
      removeFolder(folder);
    }
  });
});

// W and V in the page: the colour-vision views where the page becomes the canvas's pixels, the
// title naming them, and the board view with the boards the page carries. A set of one tile
// deals the same board whatever the clock says, so the runner's deal and the page's agree.
test("colour-vision views and the board view as in the script runner", async () => {
  const folder = scratchFolder("views");
  const context = await browser.createBrowserContext();
  try {
    runScript(kivrel, folder, ["key Enter", "key 4", "key Space", "key S", "type SET.TIL",
      "key Enter"]);
    const steps = ["key R", "type SET.TIL", "key Enter", "key W", "shot protanopia.png", "key V",
      "shot board.png", "key 3", "key w", "shot citadel.png", "key Escape", "key W", "key W",
      "key W", "shot normal.png"];
    const shots = runScript(kivrel, folder, ["key Enter", ...steps.map(
      line => line === "key Escape" ? "key Esc" : line)]);
    assert.notEqual(firstDifference(shots["protanopia.png"], shots["normal.png"]), "");

    const page = await openPage(context);
    await (await page.$("#files")).uploadFile(join(folder, "SET.TIL"));
    await page.waitForFunction(() => [...document.querySelectorAll("#sets option")]
      .some(option => option.value === "SET.TIL"));
    await press(page, "Enter");
    for (const line of steps) {
      const [what, ...rest] = line.split(" ");
      const arg = rest.join(" ");
      if (what === "type") {
        await type(page, arg);
      } else if (what === "key") {
        await press(page, arg.length === 1 ? arg.toLowerCase() : arg);
      } else {
        assertSamePixels(await canvasPixels(page), shots[arg], arg);
        if (arg === "protanopia.png") {
          assert.equal(await page.title(), "SET.TIL - Kivrel [protanopia view]");
        } else if (arg === "citadel.png") {
          assert.match(await page.title(),
            /^Citadel board, deal \d+ - SET\.TIL - Kivrel \[deuteranopia view\]$/);
        }
      }
    }
    assert.equal(await page.title(), "SET.TIL - Kivrel");
  } finally {
    await context.close();
    removeFolder(folder);
  }
});

// The steps that save a tile into SET.TIL as tile 2, and a set of one tile to save it into:
// made by the runner as the set the user has on disk. The runner then plays the steps on a copy
// of it; the page must end with the same bytes.
const saveSteps = ["key Enter", "key 9", "key Space", "key Down", "key Space", "key Z", "key S",
  "type SET.TIL", "key Enter", "key Backspace", "type 2", "key Enter"];

function setFixture(folder) {
  runScript(kivrel, folder, ["key Enter", "key 4", "key Space", "key S", "type SET.TIL",
    "key Enter"]);
  mkdirSync(join(folder, "disk"));
  copyFileSync(join(folder, "SET.TIL"), join(folder, "disk", "SET.TIL"));
  runScript(kivrel, folder, saveSteps);
  const expected = readFileSync(join(folder, "SET.TIL"));
  assert.notDeepEqual(expected, readFileSync(join(folder, "disk", "SET.TIL")));
  return expected;
}

async function playSaveSteps(page) {
  for (const line of saveSteps) {
    const [what, ...rest] = line.split(" ");
    const arg = rest.join(" ");
    if (what === "type") {
      await type(page, arg);
    } else {
      await press(page, { Enter: "Enter", Space: " ", Down: "ArrowDown",
        Backspace: "Backspace" }[arg] || arg.toLowerCase());
    }
  }
  await page.evaluate(() => Module.kivrelSetsSaved());
}

describe("drive C: in the browser's storage", () => {
  const folder = scratchFolder("files");
  let context;
  let page;
  let expected;

  before(async () => {
    expected = setFixture(folder);
    context = await browser.createBrowserContext();
    page = await openPage(context);
  });

  after(async () => {
    if (context) await context.close();
    removeFolder(folder);
  });

  test("a set opened through the file input, a tile saved into it, downloaded whole", async () => {
    const input = await page.$("#files");
    await input.uploadFile(join(folder, "disk", "SET.TIL"));
    await page.waitForFunction(() => [...document.querySelectorAll("#sets option")]
      .some(option => option.value === "SET.TIL"));
    await playSaveSteps(page);
    assert.equal(await page.title(), "SET.TIL (2) - Kivrel");

    const downloads = join(folder, "downloads");
    mkdirSync(downloads);
    const session = await browser.target().createCDPSession();
    await session.send("Browser.setDownloadBehavior",
      { behavior: "allow", downloadPath: downloads, browserContextId: context.id });
    await page.select("#sets", "SET.TIL");
    await page.click("#download");
    const file = join(downloads, "SET.TIL");
    for (let i = 0; i < 100 && !(existsSync(file) && readdirSync(downloads).length === 1); i++) {
      await new Promise(r => setTimeout(r, 100));
    }
    assert.deepEqual(readFileSync(file), expected);
  });

  test("a reload keeps the saved set", async () => {
    await page.reload({ waitUntil: "load" });
    await untilIdle(page);
    const stored = await page.evaluate(() => Array.from(FS.readFile("/sets/SET.TIL")));
    assert.deepEqual(Buffer.from(stored), expected);
  });

  test("a PNG picture put on drive C: is imported as the runner imports it", async () => {
    // The runner's own shot of its title screen is the picture: decoded here by libpng, in the
    // page by the browser.
    const shots = runScript(kivrel, folder, ["shot PIC.PNG", "key Enter", "key P",
      "type PIC.PNG", "key Enter", "shot shown.png", "key Enter", "shot taken.png"]);
    await (await page.$("#files")).uploadFile(join(folder, "PIC.PNG"));
    await page.waitForFunction(() => FS.analyzePath("/sets/PIC.PNG").exists);
    for (const key of ["Enter", "p", ..."PIC.PNG", "Enter"]) {
      await press(page, key);
    }
    assertSamePixels(await canvasPixels(page), shots["shown.png"], "the picture shown");
    await press(page, "Enter");
    assertSamePixels(await canvasPixels(page), shots["taken.png"], "the tile taken from it");
  });
});

test("a set opened from disk through the File System Access API is saved back to it",
  async () => {
    const folder = scratchFolder("disk");
    const context = await browser.createBrowserContext();
    try {
      const expected = setFixture(folder);
      const original = [...readFileSync(join(folder, "disk", "SET.TIL"))];
      // The browser's file picker and the file on disk, as the page sees them: the picker
      // answers the file, and what the page writes back is kept.
      const page = await context.newPage();
      watchRequests(page);
      await page.evaluateOnNewDocument(bytes => {
        window.diskWrites = [];
        const handle = {
          kind: "file",
          name: "SET.TIL",
          getFile: async () => new File([new Uint8Array(bytes)], "SET.TIL"),
          queryPermission: async () => "granted",
          requestPermission: async () => "granted",
          createWritable: async () => {
            const parts = [];
            return {
              write: async data => parts.push(...new Uint8Array(data)),
              close: async () => window.diskWrites.push(parts),
            };
          },
        };
        window.showOpenFilePicker = async () => [handle];
      }, original);
      await page.goto(site.origin + "/");
      await untilIdle(page);
      await page.click("#open");
      await page.waitForFunction(() => FS.analyzePath("/sets/SET.TIL").exists);
      // Before the browser ever asks to let the page write to the file, the page says so.
      assert.match(await page.$eval("#notice", n => (n.hidden ? "" : n.textContent)),
        /SET\.TIL will be saved back to SET\.TIL on your disk/);
      await playSaveSteps(page);
      await page.waitForFunction(() => window.diskWrites.length > 0);
      const writes = await page.evaluate(() => window.diskWrites);
      assert.deepEqual(Buffer.from(writes[writes.length - 1]), expected);
    } finally {
      await context.close();
      removeFolder(folder);
    }
  });

test("the speaker: a key without a command beeps at 440 Hz for 250 ms, then the audio sleeps",
  async () => {
    const context = await browser.createBrowserContext();
    try {
      // Web Audio as the page sees it, keeping a log of what the page asks of it.
      const page = await context.newPage();
      watchRequests(page);
      await page.evaluateOnNewDocument(() => {
        window.audioLog = [];
        const log = (...entry) => window.audioLog.push([...entry, performance.now()]);
        const node = extra => Object.assign({ connect: next => next, disconnect() {} }, extra);
        window.AudioContext = class {
          constructor() {
            this.state = "running";
            this.currentTime = 0;
            this.sampleRate = 48000;
            this.destination = node();
          }
          createOscillator() {
            return node({
              frequency: { setValueAtTime: hertz => log("tone", hertz) },
              start: () => log("start"),
              stop: () => log("stop"),
            });
          }
          createGain() { return node({ gain: { value: 0 } }); }
          createBuffer(channels, length) {
            return { getChannelData: () => new Float32Array(length) };
          }
          createBufferSource() { return node({ start: () => log("click") }); }
          suspend() { this.state = "suspended"; log("suspend"); return Promise.resolve(); }
          resume() { this.state = "running"; log("resume"); return Promise.resolve(); }
        };
      });
      await page.goto(site.origin + "/", { waitUntil: "load" });
      await untilIdle(page);
      await press(page, "Enter");
      await press(page, "`");
      const entries = await page.evaluate(() => window.audioLog);
      const at = what => entries.find(entry => entry[0] === what);
      assert.equal(at("tone")?.[1], 440, JSON.stringify(entries));
      assert.ok(at("start") && at("stop") && at("suspend"), JSON.stringify(entries));
      assert.ok(at("stop")[1] - at("start")[1] >= 240, JSON.stringify(entries));
      assert.ok(at("suspend")[1] >= at("stop")[1]);
    } finally {
      await context.close();
    }
  });

test("files dropped on the page: several at once, only sets and pictures, no set replaced unasked",
  async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await openPage(context);
      const drop = files => page.evaluate(async list => {
        const data = new DataTransfer();
        for (const [name, bytes] of list) {
          data.items.add(new File([new Uint8Array(bytes)], name));
        }
        document.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true,
          cancelable: true }));
        await new Promise(r => setTimeout(r, 200));
        await Module.kivrelSetsSaved();
      }, files);
      const stored = name => page.evaluate(
        n => FS.analyzePath("/sets/" + n).exists ? Array.from(FS.readFile("/sets/" + n)) : null,
        name);

      await drop([["A.TIL", [1, 2, 3]], ["b.pcx", [4]], ["notes.txt", [5]], ["C.png", [6]]]);
      assert.deepEqual(await stored("A.TIL"), [1, 2, 3]);
      assert.deepEqual(await stored("b.pcx"), [4]);
      assert.deepEqual(await stored("C.png"), [6]);
      assert.equal(await stored("notes.txt"), null);

      // The same name again: the page asks, and keeps the set on drive C: unless told to replace.
      const answers = [false, true];
      const asked = [];
      page.on("dialog", dialog => {
        asked.push(dialog.message());
        return answers.shift() ? dialog.accept() : dialog.dismiss();
      });
      await drop([["A.TIL", [9, 9]]]);
      assert.deepEqual(await stored("A.TIL"), [1, 2, 3]);
      await drop([["A.TIL", [9, 9]]]);
      assert.deepEqual(await stored("A.TIL"), [9, 9]);
      assert.equal(asked.length, 2);
      // Nothing of the page's own temporary files is left behind.
      const names = await page.evaluate(() => FS.readdir("/sets"));
      assert.deepEqual(names.filter(n => n.endsWith(".part")), []);
    } finally {
      await context.close();
    }
  });

test("a second tab of the page waits until the first is closed", async () => {
  const context = await browser.createBrowserContext();
  try {
    const first = await openPage(context);
    const second = await context.newPage();
    watchRequests(second);
    await second.goto(site.origin + "/", { waitUntil: "load" });
    await second.waitForFunction(
      () => document.getElementById("status").textContent.includes("another tab"));
    assert.equal(await second.evaluate(() => Module.kivrelFirstFrame), null);
    await first.close();
    await untilIdle(second);
  } finally {
    await context.close();
  }
});

describe("the browser's clipboard", () => {
  // A piece copied in the page is a PNG on the clipboard; a PNG another program put there is
  // pasted as the script runner pastes it from its own stand-in clipboard.
  test("pictures both ways, with the clipboard permissions granted", async () => {
    const folder = scratchFolder("clipboard");
    const context = await browser.createBrowserContext();
    try {
      // Yellow, three pixels wide: what another program copies.
      const yellow = rgbPng(3, 1, () => [0xFF, 0xFF, 0x00]);
      writeFileSync(join(folder, "yellow.png"), yellow);
      const shots = runScript(kivrel, folder, [
        "key Enter", "key 5", "key Space", "key g", "key Right", "key Down", "key g",
        "key Ctrl-C", "clip yellow.png", "key Ctrl-Home", "key Ctrl-V", "key Enter",
        "shot pasted.png",
      ]);
      await context.overridePermissions(site.origin,
        ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
      const page = await openPage(context);
      await page.bringToFront();
      const chord = async key => {
        await page.keyboard.down("ControlLeft");
        await press(page, key);
        await page.keyboard.up("ControlLeft");
      };
      for (const key of ["Enter", "5", " ", "g", "ArrowRight", "ArrowDown", "g"]) {
        await press(page, key);
      }
      await chord("c");
      const copied = await page.evaluate(async () => {
        for (const item of await navigator.clipboard.read()) {
          if (!item.types.includes("image/png")) continue;
          const bitmap = await createImageBitmap(await item.getType("image/png"));
          const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
          const context = canvas.getContext("2d");
          context.drawImage(bitmap, 0, 0);
          return { width: bitmap.width, height: bitmap.height,
            first: [...context.getImageData(0, 0, 1, 1).data] };
        }
        return null;
      });
      assert.deepEqual(copied, { width: 2, height: 2, first: [0xAA, 0x00, 0xAA, 255] });
      await page.evaluate(async bytes => {
        const blob = new Blob([new Uint8Array(bytes)], { type: "image/png" });
        await navigator.clipboard.write([new ClipboardItem({ "image/png": blob })]);
      }, [...yellow]);
      await chord("Home");
      await chord("v");
      await press(page, "Enter");
      assertSamePixels(await canvasPixels(page), shots["pasted.png"], "the pasted picture");
    } finally {
      await context.close();
      removeFolder(folder);
    }
  });
});

test("no request leaves the page's own origin", () => {
  assert.deepEqual(outside, []);
});
