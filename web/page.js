// The page around the editor: the canvas sized to the window, the program's module and its
// start, what the page says about storage, the question before leaving with unsaved work, and
// the end of the program.
"use strict";

const setsFolder = "/sets";
const stateFolder = "/.kivrel";
const squarePixels = new URLSearchParams(location.search).has("square");
const screenBox = document.getElementById("screen");
const canvas = document.getElementById("canvas");
const statusLine = document.getElementById("status");
const notice = document.getElementById("notice");
const touchDevice = matchMedia("(any-pointer: coarse)").matches;

// A short line in the bar; the whole text shows when the pointer rests on it.
function say(text) {
  statusLine.textContent = text;
  statusLine.title = text;
}

// A message that needs reading, below the bar until it is closed; `kind` names what it is about.
function tell(text, kind = "") {
  notice.querySelector("span").textContent = text;
  notice.dataset.kind = kind;
  notice.hidden = false;
}
notice.querySelector("button").addEventListener("click", () => {
  notice.hidden = true;
  canvas.focus({ preventScroll: true });
});

// The program draws into `screen`, 640 x 350 pixels, which the visible canvas shows scaled as
// the desktop window does: in the largest 4:3 area of the window, as on a monitor, first
// enlarged by whole factors (every pixel the same size) to at least that area, then scaled
// smoothly down to it; with ?square at the largest whole multiple of 640 x 350. A phone held
// sideways is short: there the screen takes all of its width, and all the height the bars leave.
// Either way centred.
const screen = document.createElement("canvas");
screen.width = 640;
screen.height = 350;
const enlarged = document.createElement("canvas");

function paint() {
  const view = canvas.getContext("2d");
  const wholeX = canvas.width % 640 === 0;
  const wholeY = canvas.height % 350 === 0;
  if (wholeX && wholeY) {
    view.imageSmoothingEnabled = false;
    view.drawImage(screen, 0, 0, canvas.width, canvas.height);
    return;
  }
  const w = 640 * Math.min(8, Math.ceil(canvas.width / 640));
  const h = 350 * Math.min(8, Math.ceil(canvas.height / 350));
  if (enlarged.width !== w || enlarged.height !== h) {
    enlarged.width = w;
    enlarged.height = h;
  }
  const step = enlarged.getContext("2d");
  step.imageSmoothingEnabled = false;
  step.drawImage(screen, 0, 0, w, h);
  view.imageSmoothingEnabled = true;
  view.imageSmoothingQuality = "high";
  view.drawImage(enlarged, 0, 0, canvas.width, canvas.height);
}

function layOut() {
  const w = screenBox.clientWidth;
  const h = screenBox.clientHeight;
  const ratio = window.devicePixelRatio || 1;
  let pixelsW;
  let pixelsH;
  if (squarePixels) {
    const scale = Math.max(1, Math.floor(Math.min(w * ratio / 640, h * ratio / 350)));
    pixelsW = 640 * scale;
    pixelsH = 350 * scale;
  } else if (touchDevice && w > h * 4 / 3 && h < 600) {
    pixelsW = Math.max(1, Math.floor(w * ratio));
    pixelsH = Math.max(1, Math.floor(h * ratio));
  } else {
    pixelsW = Math.max(1, Math.floor(Math.min(w, h * 4 / 3) * ratio));
    pixelsH = Math.max(1, Math.floor(pixelsW * 3 / 4));
  }
  if (canvas.width !== pixelsW || canvas.height !== pixelsH) {
    canvas.width = pixelsW;
    canvas.height = pixelsH;
  }
  canvas.style.width = pixelsW / ratio + "px";
  canvas.style.height = pixelsH / ratio + "px";
  canvas.style.left = Math.floor((w - pixelsW / ratio) / 2) + "px";
  canvas.style.top = Math.floor((h - pixelsH / ratio) / 2) + "px";
  paint();
  whenLaidOut.forEach(follow => follow());
}
// What follows the screen where it goes (the touch screen's text field).
const whenLaidOut = [];
new ResizeObserver(layOut).observe(screenBox);
layOut();

// --- Storage -----------------------------------------------------------------------------------
// Plain words for what went wrong with the browser's storage.
function storageTrouble(error) {
  if (error && error.name === "QuotaExceededError") {
    return "The browser's storage for this page is full: the last change was not kept. "
      + "Delete sets or versions you no longer need, or free space in the browser's settings.";
  }
  return "The browser's storage did not take the last change, and it is tried again. "
    + "Download keeps a set on your disk.";
}

let storageWasFull = false;
KeptFolders.onChange(path => {
  if (path === setsFolder && typeof listSets === "function") listSets();
  if (path === setsFolder && !KeptFolders.behind(setsFolder)) askToPersist();
  const failure = KeptFolders.failure();
  if (failure && !storageWasFull) {
    storageWasFull = true;
    tell(storageTrouble(failure), "storage");
  } else if (!failure && storageWasFull) {
    storageWasFull = false;
    if (notice.dataset.kind === "storage") notice.hidden = true;
    say("Everything is kept in the browser's storage again");
  }
});

// Asks the browser to keep the site's data even when its disk runs short; asked once, when the
// first set is stored. A browser that declines may clear it, as it clears any site's data.
let persistenceAsked = false;
function askToPersist() {
  if (persistenceAsked || !navigator.storage || !navigator.storage.persist) return;
  persistenceAsked = true;
  navigator.storage.persisted().then(kept => kept || navigator.storage.persist())
    .catch(() => {});
}

// Only C:\SETS is kept: the rest of drive C: lives as long as the page, and is read-only so
// that nothing is saved where it would not last. While the editor's current folder is outside
// it (the file dialog went there), the bar says so.
let outsideSaid = false;
function watchFolder() {
  const chdir = FS.chdir;
  FS.chdir = function () {
    const result = chdir.apply(this, arguments);
    const folder = FS.cwd();
    if (folder !== setsFolder && !folder.startsWith(setsFolder + "/")) {
      outsideSaid = true;
      say("Only C:\\SETS is kept in this browser: nothing can be saved in C:"
        + folder.replace(/\//g, "\\").toUpperCase());
    } else if (outsideSaid) {
      outsideSaid = false;
      say("");
    }
    return result;
  };
}

// --- Leaving -----------------------------------------------------------------------------------
// The browser asks before the page is closed or reloaded while the tile is unsaved (the title
// starts with "*") or a change of the sets is not in the browser's storage yet.
window.addEventListener("beforeunload", event => {
  if (Module.kivrelExitCode !== undefined) return;
  if (document.title.startsWith("*") || KeptFolders.behind(setsFolder)) {
    event.preventDefault();
    event.returnValue = "";
  }
});

// Calls a function the program exports, now. (ccall would wait for the program to end when
// called while it waits for input, as it mostly does.) Strings go in as UTF-8; a string answer
// comes back as the address of its text.
function callProgram(name, ...args) {
  const allocated = [];
  const values = args.map(arg => {
    if (typeof arg !== "string") return arg;
    const size = Module.lengthBytesUTF8(arg) + 1;
    const text = Module._malloc(size);
    Module.stringToUTF8(arg, text, size);
    allocated.push(text);
    return text;
  });
  try {
    return Module["_" + name](...values);
  } finally {
    allocated.forEach(text => Module._free(text));
  }
}

// Asks the program to do what changes sets (it does it between two of its polls, as its own
// writes); resolves with its result, 0 or a DOS code.
let programRequests = 0;
const unanswered = new Map();
function askProgram(name, ...args) {
  return new Promise(resolve => {
    const request = ++programRequests;
    unanswered.set(request, resolve);
    callProgram(name, ...args, request);
  });
}

// Leaving with nothing unsaved ends the editor as a quit would: its crash journal is not
// needed. The browser's storage takes no change while the page goes, so the journal's name is
// noted (synchronously) and the journal removed at the next visit, before anything is offered.
const finishedJournal = "kivrel-finished-journal";
window.addEventListener("pagehide", () => {
  if (!Module.calledRun || Module.kivrelExitCode !== undefined) return;
  const journal = Module.UTF8ToString(callProgram("kivrel_page_left"));
  try {
    if (journal) localStorage.setItem(finishedJournal, journal);
  } catch (e) {
    // Without it the journal is offered back at the next visit, and can be declined.
  }
});
// The page came back from the browser's cache of pages: its editor runs on with its journal.
window.addEventListener("pageshow", event => {
  if (event.persisted) localStorage.removeItem(finishedJournal);
});

function removeFinishedJournal() {
  try {
    const journal = localStorage.getItem(finishedJournal);
    localStorage.removeItem(finishedJournal);
    if (journal && journal.startsWith(stateFolder + "/journals/")
        && FS.analyzePath(journal).exists) {
      FS.unlink(journal);
    }
  } catch (e) {
    console.warn("kivrel:", e);
  }
}

// --- The program -------------------------------------------------------------------------------
canvas.addEventListener("contextmenu", event => event.preventDefault());
// Browsers let a page make sound only after the user did something on it.
for (const type of ["keydown", "pointerdown"]) {
  document.addEventListener(type, () => {
    if (Module.kivrelAudio && Module.kivrelAudio.state === "suspended" && Module.kivrelTone) {
      Module.kivrelAudio.resume();
    }
  });
}

// The program's code is fetched and compiled while the page starts, not after it.
// Where the start's time goes is marked for the figures (tests/web/figures.mjs).
const programCode = (WebAssembly.compileStreaming
  ? WebAssembly.compileStreaming(fetch("kivrel.wasm"))
  : fetch("kivrel.wasm").then(r => r.arrayBuffer()).then(b => WebAssembly.compile(b)));
programCode.then(() => performance.mark("kivrel-compiled"), () => {});

// The service worker keeps the page's files for use without a network; it is registered once
// the editor shows, so that its download does not slow the first start.
function keepPageForOffline() {
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch(error => console.warn("kivrel:", error));
  }
}

function showEnd(code) {
  const ended = document.getElementById("ended");
  ended.querySelector("p").textContent = code === 0 ? "Kivrel has ended."
    : "Kivrel stopped with error " + code + ". Your saved sets are kept.";
  ended.hidden = false;
  ended.querySelector("button").focus();
}
document.querySelector("#ended button").addEventListener("click", () => location.reload());

var Module = {
  canvas: canvas,
  // What the program draws; tests read its pixels.
  kivrelScreen: screen,
  // Test tools wait on these.
  kivrelFirstFrame: null,
  kivrelFrames: 0,
  kivrelPresented() {
    paint();
    Module.kivrelFrames++;
    Module.kivrelLastFrame = performance.now();
    if (Module.kivrelFirstFrame === null) {
      Module.kivrelFirstFrame = performance.now();
      performance.mark("kivrel-first-frame");
      setTimeout(keepPageForOffline, 500);
    }
  },
  instantiateWasm(imports, receive) {
    performance.mark("kivrel-script");
    programCode.then(code => WebAssembly.instantiate(code, imports))
      .then(instance => {
        performance.mark("kivrel-instantiated");
        receive(instance);
      })
      .catch(error => tell("Kivrel could not start in this browser: " + error.message));
    return {};
  },
  // Resolves once everything written into C:\SETS so far is stored: with null, or the error.
  kivrelSetsSaved: () => new Promise(resolve => KeptFolders.store(setsFolder, resolve)),
  async kivrelMountKept(FS, MEMFS, path) {
    performance.mark("kivrel-mount-" + path);
    await KeptFolders.mount(FS, MEMFS, path);
    if (path === stateFolder) removeFinishedJournal();
    performance.mark("kivrel-mounted-" + path);
  },
  kivrelStorageRefused: path => KeptFolders.refused(path) !== null,
  kivrelStoreSoon: path => KeptFolders.storeSoon(path),
  kivrelTakeStoreFailure: path => KeptFolders.takeFailure(path),
  kivrelStorageReady() {
    watchFolder();
    if (KeptFolders.refused(setsFolder)) {
      tell("This browser keeps nothing for this page (a private window, or site data blocked):"
        + " what you save here lasts only until you leave. Download keeps a set on your disk.");
    }
    if (typeof listSets === "function") listSets();
  },
  kivrelAnswered(request, result) {
    const answer = unanswered.get(request);
    unanswered.delete(request);
    if (answer) answer(result);
  },
  kivrelEnded(code) {
    Module.kivrelExitCode = code;
    say("");
    showEnd(code);
  },
  print(text) {
    console.log(text);
  },
  printErr(text) {
    console.warn(text);
  },
};
canvas.focus({ preventScroll: true });

// One page of this site runs the editor at a time: each keeps drive C: in memory and writes
// it back, so a second one would undo what the first saved. The page holds the lock until it is
// closed; a page opened meanwhile waits for it, and reads the storage only once it has it.
function startEditor() {
  KeptFolders.prefetch(setsFolder);
  KeptFolders.prefetch(stateFolder);
  const script = document.createElement("script");
  script.src = "kivrel.js";
  document.body.appendChild(script);
}
// The lock is asked for at once; the program starts once the page's scripts have all run too.
const pageReady = new Promise(resolve => document.addEventListener("DOMContentLoaded", resolve));
if (!navigator.locks) {
  pageReady.then(startEditor);
} else {
  const waiting = setTimeout(() => say("Kivrel is open in another tab of this browser: it starts"
    + " here once that tab is closed"), 1500);
  navigator.locks.request("kivrel-drive-c", () => {
    clearTimeout(waiting);
    say("");
    performance.mark("kivrel-lock");
    KeptFolders.prefetch(setsFolder);
    KeptFolders.prefetch(stateFolder);
    pageReady.then(startEditor);
    return new Promise(() => {}); // held while the page lives
  });
}
