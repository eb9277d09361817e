// The page around the editor: the canvas sized to the window, drive C: kept in the browser's
// storage, files put into it from the user's disk and sets saved back to the disk.
"use strict";

const setsFolder = "/sets";
const squarePixels = new URLSearchParams(location.search).has("square");
const screenBox = document.getElementById("screen");
const canvas = document.getElementById("canvas");
const statusLine = document.getElementById("status");
const setList = document.getElementById("sets");

function say(text) {
  statusLine.textContent = text;
}

// The program draws into `screen`, 640 x 350 pixels, which the visible canvas shows scaled as
// the desktop window does: in the largest 4:3 area of the window, as on a monitor, first
// enlarged by whole factors (every pixel the same size) to at least that area, then scaled
// smoothly down to it; with ?square at the largest whole multiple of 640 x 350. Either way
// centred.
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
  } else {
    pixelsW = Math.max(1, Math.floor(Math.min(w, h * 4 / 3) * ratio));
    pixelsH = Math.max(1, Math.floor(pixelsW * 3 / 4));
  }
  canvas.width = pixelsW;
  canvas.height = pixelsH;
  canvas.style.width = pixelsW / ratio + "px";
  canvas.style.height = pixelsH / ratio + "px";
  canvas.style.left = Math.floor((w - pixelsW / ratio) / 2) + "px";
  canvas.style.top = Math.floor((h - pixelsH / ratio) / 2) + "px";
  paint();
}
window.addEventListener("resize", layOut);
layOut();

// --- Drive C: in IndexedDB -------------------------------------------------------------------
// Every change under the folder is saved to IndexedDB as soon as it is made. One save runs at a
// time; changes made meanwhile are saved by the next. A save is one IndexedDB transaction, so a
// set replaced by renaming its new copy over it is stored old or new, never half.
// The editor runs on while a save reads the folder; a file it renamed meanwhile fails the save,
// which is then tried again.
let saving = false;
let saveAgain = false;
let failedSaves = 0;
let savedWaiters = [];

function saveSets() {
  if (saving) {
    saveAgain = true;
    return;
  }
  saving = true;
  FS.syncfs(false, error => {
    saving = false;
    if (error) {
      failedSaves++;
      if (failedSaves < 10) {
        saveAgain = true;
      } else {
        say("Could not save to the browser's storage: " + error);
      }
    } else {
      failedSaves = 0;
      writeBackToDisk();
    }
    if (saveAgain) {
      saveAgain = false;
      setTimeout(saveSets, error ? 50 : 0);
      return;
    }
    const waiters = savedWaiters;
    savedWaiters = [];
    waiters.forEach(resolve => resolve());
  });
}

// Resolves once everything written so far is in IndexedDB.
function setsSaved() {
  return new Promise(resolve => {
    if (!saving && !saveAgain) {
      resolve();
    } else {
      savedWaiters.push(resolve);
    }
  });
}

function inSets(path) {
  return typeof path === "string" && (path === setsFolder || path.startsWith(setsFolder + "/"));
}

// Watches the file system's writing operations for changes under the folder.
function watchWrites() {
  const writeModes = 3; // O_WRONLY | O_RDWR
  const close = FS.close;
  FS.close = function (stream) {
    const wrote = inSets(stream.path) && (stream.flags & writeModes) !== 0;
    const result = close.apply(this, arguments);
    if (wrote) {
      saveSets();
    }
    return result;
  };
  for (const name of ["rename", "unlink", "rmdir", "mkdir", "truncate", "chmod"]) {
    const original = FS[name];
    FS[name] = function (path, other) {
      const result = original.apply(this, arguments);
      if (inSets(path) || inSets(other)) {
        saveSets();
      }
      return result;
    };
  }
}

function listSets() {
  const chosen = setList.value;
  setList.textContent = "";
  let names = [];
  try {
    names = FS.readdir(setsFolder).filter(name => /\.til$/i.test(name)).sort();
  } catch (e) {
    names = [];
  }
  for (const name of names) {
    const option = document.createElement("option");
    option.value = option.textContent = name;
    setList.appendChild(option);
  }
  if (names.includes(chosen)) {
    setList.value = chosen;
  }
}

// --- Files from the user's disk --------------------------------------------------------------
const acceptedName = /\.(til|pcx|png)$/i;

// Sets opened through the File System Access API, where the browser has it, are written back to
// the same file on disk after each change: name on drive C: -> { handle, written: mtime }.
const diskFiles = new Map();

async function writeBackToDisk() {
  for (const [name, entry] of diskFiles) {
    let stat;
    try {
      stat = FS.stat(setsFolder + "/" + name);
    } catch (e) {
      continue;
    }
    const changed = stat.mtime.getTime();
    if (changed === entry.written || entry.writing) {
      continue;
    }
    entry.writing = true;
    try {
      const bytes = FS.readFile(setsFolder + "/" + name);
      if ((await entry.handle.queryPermission({ mode: "readwrite" })) !== "granted"
          && (await entry.handle.requestPermission({ mode: "readwrite" })) !== "granted") {
        say(name + " is kept in the browser; Download saves it to your disk");
        continue;
      }
      // The browser writes a copy and puts it in place when it is closed: the file on disk is
      // the old set or the new one.
      const writable = await entry.handle.createWritable();
      await writable.write(bytes);
      await writable.close();
      entry.written = changed;
      say("Saved " + name + " to your disk");
    } catch (e) {
      say(name + " could not be saved to your disk: " + e.message);
    } finally {
      entry.writing = false;
    }
  }
}

// `files` are File objects, or { file, handle } where the File System Access API gave a handle.
async function putFiles(files) {
  const put = [];
  for (const item of files) {
    const file = item instanceof File ? item : item.file;
    const handle = item instanceof File ? null : item.handle;
    const name = file.name.replace(/[\/\\]/g, "_");
    if (!acceptedName.test(name)) {
      say(name + " is not a .TIL, PCX or PNG file");
      continue;
    }
    const target = setsFolder + "/" + name;
    if (FS.analyzePath(target).exists
        && !confirm(name + " is already on drive C:. Replace it with the file from your disk?")) {
      continue;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    // Written beside the target and renamed over it: the old file or the new, never half.
    const part = setsFolder + "/." + name + ".part";
    FS.writeFile(part, bytes);
    FS.rename(part, target);
    if (handle && /\.til$/i.test(name)) {
      diskFiles.set(name, { handle, written: FS.stat(target).mtime.getTime(), writing: false });
    } else {
      diskFiles.delete(name);
    }
    put.push(name);
  }
  await setsSaved();
  listSets();
  if (put.length) {
    say("On drive C: " + put.join(", "));
  }
}

document.getElementById("open").addEventListener("click", async () => {
  if (!window.showOpenFilePicker) {
    document.getElementById("files").click();
    return;
  }
  let handles = [];
  try {
    handles = await window.showOpenFilePicker({
      multiple: true,
      types: [{ description: "Tile sets and pictures",
        accept: { "application/octet-stream": [".til", ".pcx", ".png"] } }],
    });
  } catch (e) {
    return; // the user cancelled
  }
  const items = [];
  for (const handle of handles) {
    items.push({ file: await handle.getFile(), handle });
  }
  await putFiles(items);
  canvas.focus();
});
document.getElementById("files").addEventListener("change", event => {
  putFiles(Array.from(event.target.files)).finally(() => {
    event.target.value = "";
    canvas.focus();
  });
});
document.addEventListener("dragover", event => {
  event.preventDefault();
  screenBox.classList.add("drop");
});
document.addEventListener("dragleave", () => screenBox.classList.remove("drop"));
document.addEventListener("drop", event => {
  event.preventDefault();
  screenBox.classList.remove("drop");
  putFiles(Array.from(event.dataTransfer.files));
});

setList.addEventListener("focus", listSets);
setList.addEventListener("mousedown", listSets);
document.getElementById("download").addEventListener("click", () => {
  listSets();
  const name = setList.value;
  if (!name) {
    say("No set on drive C: yet");
    return;
  }
  const bytes = FS.readFile(setsFolder + "/" + name);
  const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
  canvas.focus();
});

// --- The editor -------------------------------------------------------------------------------
canvas.addEventListener("contextmenu", event => event.preventDefault());
// Browsers let a page make sound only after the user did something on it.
for (const type of ["keydown", "mousedown"]) {
  document.addEventListener(type, () => {
    if (Module.kivrelAudio && Module.kivrelAudio.state === "suspended" && Module.kivrelTone) {
      Module.kivrelAudio.resume();
    }
  });
}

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
    }
  },
  kivrelStorageReady() {
    watchWrites();
    listSets();
  },
  kivrelSetsSaved: setsSaved,
  kivrelEnded(code) {
    Module.kivrelExitCode = code;
    say("Kivrel has ended. Reload the page to start it again.");
  },
  print(text) {
    console.log(text);
  },
  printErr(text) {
    console.warn(text);
  },
};
canvas.focus();

// One page of this site runs the editor at a time: each keeps drive C: in memory and writes all
// of it back, so a second one would undo what the first saved. The page holds the lock until it
// is closed; a page opened meanwhile waits for it.
function startEditor() {
  const script = document.createElement("script");
  script.src = "kivrel.js";
  document.body.appendChild(script);
}
if (navigator.locks) {
  const waiting = setTimeout(() => say("Kivrel is open in another tab of this browser: it starts"
    + " here once that tab is closed"), 1500);
  navigator.locks.request("kivrel-drive-c", () => {
    clearTimeout(waiting);
    say("");
    startEditor();
    return new Promise(() => {}); // held while the page lives
  });
} else {
  startEditor();
}
