// The web page keeps the user's work as the desktop editor does (headless chromium, against the
// script runner where the runner can show the same):
//   node storage_test.mjs PAGE_FOLDER KIVREL [CHROMIUM]
// Leaving with unsaved work, a crashed renderer's tile offered back, a full quota, storage the
// browser refuses, names outside the kept folder, kept versions, the set list, names of files
// from disk, and the end of the editor. Exits 77 (skipped) as web_test.mjs does.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { chmodSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import {
  assertSamePixels, canvasPixels, launchBrowser, openPage, press, removeFolder, rendererPids,
  runScript, scratchFolder, serveFolder, testSetup, untilIdle,
} from "./harness.mjs";
import { readIndexedPng } from "./png.mjs";

const { pageFolder, kivrel, chromium, puppeteer } = await testSetup();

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

async function keys(page, list) {
  for (const key of list) {
    await press(page, key === "Space" ? " " : key);
  }
}

async function chord(page, modifier, key) {
  await page.keyboard.down(modifier);
  await press(page, key);
  await page.keyboard.up(modifier);
}

// A file of the page's file system, or null.
function pageFile(page, path) {
  return page.evaluate(p => (FS.analyzePath(p).exists ? Array.from(FS.readFile(p)) : null), path);
}

// What the browser's storage holds for `path` of a kept folder, read past the page: bytes, or
// null when it holds nothing.
function storedFile(page, folder, path) {
  return page.evaluate(async (name, key) => {
    const db = await new Promise((resolve, reject) => {
      const opening = indexedDB.open(name);
      opening.onsuccess = () => resolve(opening.result);
      opening.onerror = () => reject(opening.error);
    });
    const record = await new Promise(resolve => {
      const read = db.transaction("FILE_DATA").objectStore("FILE_DATA").get(key);
      read.onsuccess = () => resolve(read.result);
    });
    db.close();
    return record && record.contents ? Array.from(record.contents) : null;
  }, folder, path);
}

// The screen's pixels inside a rectangle, as RGBA.
function region(pixels, x1, y1, x2, y2) {
  const rows = [];
  for (let y = y1; y <= y2; y++) {
    rows.push(pixels.subarray((y * 640 + x1) * 4, (y * 640 + x2 + 1) * 4));
  }
  return Buffer.concat(rows);
}

// The disk error box's rectangle.
const errorBox = [100, 100, 326, 143];

// The last line of the offer after a crash tells when its journal was last written, which is
// another time for the runner's journal than for the page's: that line is compared apart, only
// for holding text in the box's colour.
const offerTimeLine = [257, 166, 383, 186];
function withoutRect(pixels, [x1, y1, x2, y2]) {
  const copy = Buffer.from(pixels);
  for (let y = y1; y <= y2; y++) {
    copy.fill(0, (y * 640 + x1) * 4, (y * 640 + x2 + 1) * 4);
  }
  return copy;
}
function holdsGreenText(pixels, [x1, y1, x2, y2]) {
  const line = region(pixels, x1, y1, x2, y2);
  for (let i = 0; i < line.length; i += 4) {
    if (line[i] === 0x00 && line[i + 1] === 0xaa && line[i + 2] === 0x00) return true;
  }
  return false;
}

test("leaving with unsaved work asks first; with the tile saved it does not, and nothing is "
  + "offered back", async () => {
  const folder = scratchFolder("leave");
  const context = await browser.createBrowserContext();
  try {
    const shots = runScript(kivrel, folder, ["key Enter", "shot main.png"]);
    const page = await openPage(context, site.origin);
    const asked = [];
    page.on("dialog", dialog => {
      asked.push(dialog.type());
      dialog.dismiss();
    });
    await keys(page, ["Enter", "4", "Space"]);
    assert.match(await page.title(), /^\*/);
    await page.close({ runBeforeUnload: true });
    await new Promise(r => setTimeout(r, 300));
    assert.deepEqual(asked, ["beforeunload"]);
    assert.equal(page.isClosed(), false, "the page stays when the question is declined");

    await keys(page, ["s", ..."SET.TIL", "Enter"]);
    assert.doesNotMatch(await page.title(), /^\*/);
    await page.close({ runBeforeUnload: true });
    await new Promise(r => setTimeout(r, 300));
    assert.deepEqual(asked, ["beforeunload"], "nothing unsaved: no question");

    const next = await openPage(context, site.origin);
    await press(next, "Enter");
    assertSamePixels(await canvasPixels(next), shots["main.png"], "no tile offered back");
  } finally {
    await context.close();
    removeFolder(folder);
  }
});

// Draws, lets the storage take the step (it may be a second behind), and kills the tab's
// renderer. (DevTools' Page.crash takes the whole headless browser down with it here.)
async function drawAndCrash(context) {
  const others = new Set(rendererPids(browser));
  const page = await openPage(context, site.origin);
  page.on("error", () => {});
  await keys(page, ["Enter", "4", "Space", "ArrowRight", "Space"]);
  await new Promise(r => setTimeout(r, 1000));
  // The tab's renderer is the new one that holds the program's memory; a spare one the
  // browser keeps for the next tab stays.
  const resident = pid => Number(readFileSync(`/proc/${pid}/statm`, "latin1").split(" ")[1]);
  const tab = rendererPids(browser).filter(pid => !others.has(pid))
    .sort((a, b) => resident(b) - resident(a));
  assert.ok(tab.length > 0, "the tab has a renderer of its own");
  process.kill(tab[0], "SIGKILL");
  return page;
}

// The page loaded again after its tab crashed.
async function reloadTab(crashed) {
  // Closing a crashed tab is asked for but not waited on: puppeteer hears no answer to it.
  await Promise.race([crashed.close(), new Promise(r => setTimeout(r, 3000))]);
  return openPage(crashed.browserContext(), site.origin);
}

test("a crashed renderer's tile is offered back at the next load, as the desktop offers it",
  async () => {
    const folder = scratchFolder("crash");
    const context = await browser.createBrowserContext();
    const declining = await browser.createBrowserContext();
    try {
      const drawn = ["key Enter", "key 4", "key Space", "key Right", "key Space"];
      mkdirSync(join(folder, "yes"));
      mkdirSync(join(folder, "no"));
      const yes = ["--state", join(folder, "yes")];
      const no = ["--state", join(folder, "no")];
      runScript(kivrel, folder, drawn, yes);
      const shots = runScript(kivrel, folder, ["key Enter", "shot offer.png", "key Y",
        "shot back.png", "key Ctrl-Z", "shot undone.png"], yes);
      runScript(kivrel, folder, drawn, no);
      runScript(kivrel, folder, ["key Enter", "key N"], no);

      const page = await reloadTab(await drawAndCrash(context));
      await press(page, "Enter");
      const offer = await canvasPixels(page);
      assertSamePixels(withoutRect(offer, offerTimeLine),
        withoutRect(shots["offer.png"], offerTimeLine), "the offer");
      assert.ok(holdsGreenText(offer, offerTimeLine), "the offer tells when");
      assert.ok(holdsGreenText(shots["offer.png"], offerTimeLine), "the runner's offer tells when");
      await press(page, "y");
      assertSamePixels(await canvasPixels(page), shots["back.png"], "the tile back");
      assert.match(await page.title(), /^\*/);
      await chord(page, "Control", "z");
      assertSamePixels(await canvasPixels(page), shots["undone.png"], "its history back");
      await page.close();

      // Declined, the tile is kept as a picture, listed with the versions for the user's disk.
      const again = await reloadTab(await drawAndCrash(declining));
      await keys(again, ["Enter", "n"]);
      await again.click("#versions");
      const listed = await again.$$eval("#version-list .crashed td:first-child",
        cells => cells.map(cell => cell.textContent));
      assert.equal(listed.length, 1);
      const picture = await again.evaluate(async name => {
        const bytes = FS.readFile("/.kivrel/" + name);
        const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }),
          { colorSpaceConversion: "none" });
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        canvas.getContext("2d").drawImage(bitmap, 0, 0);
        return Array.from(canvas.getContext("2d").getImageData(0, 0, 40, 40).data);
      }, listed[0]);
      const kept = readdirSync(join(folder, "no"))
        .find(name => name.startsWith("crashed-tile-"));
      assert.deepEqual(Buffer.from(picture), readIndexedPng(join(folder, "no", kept)).rgba);
    } finally {
      await context.close();
      await declining.close();
      removeFolder(folder);
    }
  });

// Fills what is left of the origin's quota with a database of its own.
function fillQuota(page) {
  return page.evaluate(async () => {
    const db = await new Promise((resolve, reject) => {
      const opening = indexedDB.open("filler");
      opening.onupgradeneeded = () => opening.result.createObjectStore("bytes");
      opening.onsuccess = () => resolve(opening.result);
      opening.onerror = () => reject(opening.error);
    });
    let n = 0;
    for (let size = 1 << 20; size >= 64;) {
      const taken = await new Promise(resolve => {
        const filling = db.transaction("bytes", "readwrite");
        const noise = new Uint8Array(size).map(() => Math.random() * 256);
        filling.objectStore("bytes").put(noise, n);
        filling.oncomplete = () => resolve(true);
        filling.onabort = () => resolve(false);
      });
      if (taken) n++;
      else size >>= 1;
    }
    db.close();
  });
}

test("a full quota: the disk error box, the set as it was, the tile unsaved, the editor goes on",
  async () => {
    const folder = scratchFolder("quota");
    const context = await browser.createBrowserContext();
    try {
      // A set of 42 black tiles: its copy is larger than the runner's file-size limit, which
      // fails the runner's save as the full quota fails the page's.
      const big = Buffer.alloc(42 * 800);
      writeFileSync(join(folder, "BIG.TIL"), big);
      const steps = ["key Enter", "key 4", "key Space", "key S", "type BIG.TIL", "key Enter",
        "type 1", "key Enter", "shot full.png"];
      const shots = runScript(kivrel, folder, steps, [], "ulimit -f 40;");

      const page = await openPage(context, site.origin, "", undefined, async tab => {
        const session = await tab.createCDPSession();
        await session.send("Storage.overrideQuotaForOrigin",
          { origin: site.origin, quotaSize: 4 << 20 });
      });
      await (await page.$("#files")).uploadFile(join(folder, "BIG.TIL"));
      await page.waitForFunction(() => FS.analyzePath("/sets/BIG.TIL").exists
        && !KeptFolders.behind("/sets"));
      assert.deepEqual(Buffer.from(await storedFile(page, "/sets", "/sets/BIG.TIL")), big);
      await fillQuota(page);

      await keys(page, ["Enter", "4", "Space", "s", ..."BIG.TIL", "Enter", "1", "Enter"]);
      const [x1, y1, x2, y2] = errorBox;
      assert.deepEqual(region(await canvasPixels(page), x1, y1, x2, y2),
        region(shots["full.png"], x1, y1, x2, y2), "the disk error box of a full disk");
      await press(page, "Enter");
      assert.match(await page.title(), /^\*/);
      assert.deepEqual(Buffer.from(await pageFile(page, "/sets/BIG.TIL")), big);
      assert.deepEqual(Buffer.from(await storedFile(page, "/sets", "/sets/BIG.TIL")), big);

      // A new set the same way: refused, and nothing of it left anywhere.
      await keys(page, ["s", ..."NEW.TIL", "Enter"]);
      assert.deepEqual(region(await canvasPixels(page), x1, y1, x2, y2),
        region(shots["full.png"], x1, y1, x2, y2));
      await press(page, "Enter");
      assert.equal(await pageFile(page, "/sets/NEW.TIL"), null);
      assert.equal(await storedFile(page, "/sets", "/sets/NEW.TIL"), null);
      assert.match(await page.title(), /^\*/);
      const notice = await page.$eval("#notice", n => (n.hidden ? "" : n.textContent));
      assert.match(notice, /storage for this page is full/);

      // The editor goes on: the next key still draws.
      const before = await canvasPixels(page);
      await keys(page, ["ArrowDown", "Space"]);
      assert.notDeepEqual(await canvasPixels(page), before);
    } finally {
      await context.close();
      removeFolder(folder);
    }
  });

test("storage refused: said at start in plain words; a save keeps the tile unsaved", async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context, site.origin, "", undefined, tab =>
      tab.evaluateOnNewDocument(() => {
        indexedDB.open = () => {
          throw new DOMException("The user denied permission to access the database.",
            "SecurityError");
        };
      }));
    const notice = await page.$eval("#notice", n => (n.hidden ? "" : n.textContent));
    assert.match(notice, /keeps nothing for this page/);
    await keys(page, ["Enter", "4", "Space", "s", ..."SET.TIL", "Enter"]);
    assert.equal(await page.title(), "*SET.TIL (1) - Kivrel");
    // The set is there for the rest of the visit (Download saves it to disk).
    assert.equal((await pageFile(page, "/sets/SET.TIL")).length, 800);
    const bar = await page.$eval("#bar", b => [b.scrollHeight, b.clientHeight]);
    assert.equal(bar[0], bar[1], "the bar's text stays in the bar");
  } finally {
    await context.close();
  }
});

test("names outside the kept folder are refused; ~ is the kept folder", async () => {
  const folder = scratchFolder("outside");
  const context = await browser.createBrowserContext();
  try {
    // A folder the user may not write gives the runner the same refusal.
    mkdirSync(join(folder, "ro"));
    chmodSync(join(folder, "ro"), 0o555);
    const shots = runScript(kivrel, folder, ["key Enter", "key 4", "key Space", "key S",
      "type ro\\TOP.TIL", "key Enter", "shot denied.png"]);
    chmodSync(join(folder, "ro"), 0o755);

    const page = await openPage(context, site.origin);
    await keys(page, ["Enter", "4", "Space", "s", ..."\\TOP.TIL", "Enter"]);
    const [x1, y1, x2, y2] = errorBox;
    assert.deepEqual(region(await canvasPixels(page), x1, y1, x2, y2),
      region(shots["denied.png"], x1, y1, x2, y2), "the box of a refused write");
    await press(page, "Enter");
    assert.match(await page.title(), /^\*/);
    assert.equal(await pageFile(page, "/TOP.TIL"), null);

    await keys(page, ["s", ..."~/MINE.TIL", "Enter"]);
    assert.equal(await page.title(), "MINE.TIL (1) - Kivrel");
    await page.evaluate(() => Module.kivrelSetsSaved());
    assert.equal((await storedFile(page, "/sets", "/sets/MINE.TIL")).length, 800);

    // The dialog in a folder that is not kept says so on the page.
    await keys(page, ["r", ..."\\TMP\\", "Enter"]);
    assert.match(await page.$eval("#status", s => s.textContent), /Only C:\\SETS is kept/);
  } finally {
    await context.close();
    removeFolder(folder);
  }
});

test("kept versions: listed on the page and put back", async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context, site.origin);
    await keys(page, ["Enter", "4", "Space", "s", ..."SET.TIL", "Enter"]);
    const first = await pageFile(page, "/sets/SET.TIL");
    // Below the first 21 bytes, which hold the set's author name in a set's first tile.
    await keys(page, ["ArrowDown", "ArrowDown", "Space", "s", "Enter", "Enter"]);
    const second = await pageFile(page, "/sets/SET.TIL");
    assert.notDeepEqual(second, first);

    await page.click("#versions");
    const rows = await page.$$eval("#version-list tbody tr[data-number]",
      list => list.map(row => row.dataset.number));
    assert.deepEqual(rows, ["1"]);
    const before = await untilIdleCount(page);
    await page.click("#version-list tr[data-number='1'] button");
    await untilIdle(page, before);
    await page.waitForFunction(() => !document.getElementById("version-list").open);
    assert.deepEqual(await pageFile(page, "/sets/SET.TIL"), first);
    await page.evaluate(() => Module.kivrelSetsSaved());
    assert.deepEqual(await storedFile(page, "/sets", "/sets/SET.TIL"), first);
    // What the set held before is a version now, so that the restore can be undone.
    await page.click("#versions");
    const now = await page.$$eval("#version-list tbody tr[data-number]",
      list => list.map(row => row.dataset.number));
    assert.deepEqual(now, ["2", "1"]);
    const restored = await page.evaluate(() => Array.from(FS.readFile(JSON.parse(
      Module.UTF8ToString(callProgram("kivrel_set_versions", "/sets/SET.TIL")))[1].path)));
    assert.deepEqual(restored, second);
  } finally {
    await context.close();
  }
});

function untilIdleCount(page) {
  return page.evaluate(() => Module.kivrelIdleCount || 0);
}

test("the set list follows the editor's saves and deletes", async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context, site.origin);
    const listed = () => page.$$eval("#sets option", options => options.map(o => o.value));
    assert.deepEqual(await listed(), []);
    await keys(page, ["Enter", "4", "Space", "s", ..."NEW.TIL", "Enter"]);
    await page.waitForFunction(() => document.querySelectorAll("#sets option").length === 1);
    assert.deepEqual(await listed(), ["NEW.TIL"]);
    await chord(page, "Alt", "d");
    await keys(page, [..."NEW.TIL", "Enter", "y"]);
    await page.waitForFunction(() => document.querySelectorAll("#sets option").length === 0);
  } finally {
    await context.close();
  }
});

test("files from disk under names the editor can use", async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context, site.origin);
    const drop = files => page.evaluate(async list => {
      const data = new DataTransfer();
      for (const [name, bytes] of list) data.items.add(new File([new Uint8Array(bytes)], name));
      document.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true,
        cancelable: true }));
      await new Promise(r => setTimeout(r, 200));
      await Module.kivrelSetsSaved();
    }, files);
    const names = () => page.evaluate(() => FS.readdir("/sets").filter(n => !n.startsWith(".")));

    await drop([[".hidden.til", [1]], ["a.TIL", [2]]]);
    assert.deepEqual((await names()).sort(), ["a.TIL", "hidden.til"]);
    assert.match(await page.$eval("#status", s => s.textContent), /\.hidden\.til as hidden\.til/);

    const answers = [false, true];
    const asked = [];
    page.on("dialog", dialog => {
      asked.push(dialog.message());
      return answers.shift() ? dialog.accept() : dialog.dismiss();
    });
    await drop([["A.til", [3]]]);
    assert.deepEqual(await pageFile(page, "/sets/a.TIL"), [2]);
    await drop([["A.til", [3]]]);
    assert.deepEqual(await pageFile(page, "/sets/a.TIL"), [3]);
    assert.deepEqual((await names()).sort(), ["a.TIL", "hidden.til"]);
    // What the set held is kept as a version, as the editor's writes keep theirs.
    const versions = await page.evaluate(() => setVersions("a.TIL")
      .map(version => Array.from(FS.readFile(version.path))));
    assert.deepEqual(versions, [[2]]);
    assert.equal(asked.length, 2);
    assert.match(asked[0], /a\.TIL/);
  } finally {
    await context.close();
  }
});

test("after Quit the page says the editor has ended and starts it again", async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context, site.origin);
    await keys(page, ["Enter", "F10"]);
    await page.keyboard.press("y");
    await page.waitForFunction(() => !document.getElementById("ended").hidden);
    assert.equal(await page.$eval("#ended p", p => p.textContent), "Kivrel has ended.");
    await Promise.all([page.waitForNavigation(), page.click("#ended button")]);
    await untilIdle(page);
    assert.equal(await page.$eval("#ended", e => e.hidden), true);
    assert.notEqual(await page.evaluate(() => Module.kivrelFirstFrame), null);
  } finally {
    await context.close();
  }
});
