// Drive C: and the user's disk: files put on drive C: (Open…, dropped on the page, or opened by
// the installed app from the desktop), the list of sets beside Download following the editor,
// sets saved to the user's disk, and sets opened from disk saved back to their files.
"use strict";

const setList = document.getElementById("sets");
const acceptedName = /\.(til|pcx|png)$/i;

// The sets on drive C:'s kept folder, in the list beside Download; the chosen one stays chosen.
function listSets() {
  const chosen = setList.value;
  let names = [];
  try {
    names = FS.readdir(setsFolder).filter(name => /\.til$/i.test(name)
      && FS.isFile(FS.stat(setsFolder + "/" + name).mode)).sort();
  } catch (e) {
    names = [];
  }
  const shown = [...setList.options].map(option => option.value);
  if (shown.join("/") !== names.join("/")) {
    setList.textContent = "";
    for (const name of names) {
      const option = document.createElement("option");
      option.value = option.textContent = name;
      setList.appendChild(option);
    }
  }
  if (names.includes(chosen)) {
    setList.value = chosen;
  }
  document.getElementById("download").disabled = names.length === 0;
}

// --- Sets opened from disk, saved back -----------------------------------------------------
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
      if ((await entry.handle.queryPermission({ mode: "readwrite" })) !== "granted") {
        say("Your browser now asks whether Kivrel may save " + name + " back to your disk");
        if ((await entry.handle.requestPermission({ mode: "readwrite" })) !== "granted") {
          say(name + " is kept in the browser; Download saves it to your disk");
          continue;
        }
      }
      // The browser writes a copy and puts it in place when it is closed: the file on disk is
      // the old set or the new one.
      const writable = await entry.handle.createWritable();
      await writable.write(bytes);
      await writable.close();
      entry.written = changed;
      say("Saved " + name + " to your disk");
    } catch (e) {
      say(name + " could not be saved to your disk");
      console.warn("kivrel: " + name + " not saved to disk", e);
    } finally {
      entry.writing = false;
    }
  }
}
KeptFolders.onChange(path => {
  if (path === setsFolder && diskFiles.size && !KeptFolders.behind(setsFolder)) {
    writeBackToDisk();
  }
});

// --- Files put on drive C: ---------------------------------------------------------------------
// The name a file from the user's disk takes on drive C:, or null when it cannot have one. A
// name the file dialog would hide (a leading dot) loses its dots; path separators become "_".
function usableName(name) {
  const plain = name.replace(/[/\\]/g, "_").replace(/^\.+/, "");
  return plain && acceptedName.test(plain) ? plain : null;
}

// A file already on drive C: under the name in any case: the editor finds names whatever their
// case, so two that differ only in case would be one ambiguous name.
function sameNameOnDrive(name) {
  const lower = name.toLowerCase();
  return FS.readdir(setsFolder).find(n => n.toLowerCase() === lower) || null;
}

// Puts the bytes at `target`: a set already there through the editor, which keeps what it held
// as a version; anything else written beside it and renamed over it, so that the old file or
// the new is there, never half. Answers whether it is there.
async function putFile(target, bytes) {
  const running = Module.calledRun && Module.kivrelExitCode === undefined;
  if (running && /\.til$/i.test(target) && FS.analyzePath(target).exists) {
    const copy = Module._malloc(Math.max(bytes.length, 1));
    Module.HEAPU8.set(bytes, copy);
    const result = await askProgram("kivrel_replace_set", target, copy, bytes.length);
    if (result !== 0) say(target.slice(setsFolder.length + 1) + " was not replaced (disk error "
      + result + ")");
    return result === 0;
  }
  const part = setsFolder + "/." + target.slice(setsFolder.length + 1) + ".part";
  FS.writeFile(part, bytes);
  FS.rename(part, target);
  return true;
}

// `files` are File objects, or { file, handle } where the File System Access API gave a handle.
async function putFiles(files) {
  const put = [];
  const renamed = [];
  for (const item of files) {
    const file = item instanceof File ? item : item.file;
    const handle = item instanceof File ? null : item.handle;
    const name = usableName(file.name);
    if (!name) {
      say(file.name + " is not a .TIL, PCX or PNG file");
      continue;
    }
    const existing = sameNameOnDrive(name);
    if (existing !== null) {
      const question = existing === name
        ? name + " is already on drive C:. Replace it with the file from your disk?"
        : name + " would be the same name as " + existing + " on drive C: (the editor takes "
          + "names whatever their case). Replace " + existing + " with the file from your disk?";
      if (!confirm(question)) continue;
    }
    const stored = existing || name;
    const target = setsFolder + "/" + stored;
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (!(await putFile(target, bytes))) continue;
    if (handle && /\.til$/i.test(stored)) {
      diskFiles.set(stored, { handle, written: FS.stat(target).mtime.getTime(), writing: false });
      tell(stored + " will be saved back to " + file.name + " on your disk each time the editor "
        + "changes it. The first time, your browser asks whether Kivrel may change that file.");
    } else {
      diskFiles.delete(stored);
    }
    put.push(stored);
    if (stored !== file.name) renamed.push(file.name + " as " + stored);
  }
  await new Promise(resolve => KeptFolders.store(setsFolder, resolve));
  listSets();
  if (renamed.length) {
    say("On drive C: " + renamed.join(", "));
  } else if (put.length) {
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
  canvas.focus({ preventScroll: true });
});
document.getElementById("files").addEventListener("change", event => {
  putFiles(Array.from(event.target.files)).finally(() => {
    event.target.value = "";
    canvas.focus({ preventScroll: true });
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

// The installed app opens .TIL files from the desktop: they are put on drive C: as Open… puts
// them, and saved back to their files.
if ("launchQueue" in window) {
  window.launchQueue.setConsumer(async params => {
    if (!params.files || !params.files.length) return;
    await new Promise(resolve => {
      const waitForDrive = () => (typeof FS !== "undefined" && KeptFolders.mounted(setsFolder)
        ? resolve() : setTimeout(waitForDrive, 50));
      waitForDrive();
    });
    const items = [];
    for (const handle of params.files) {
      items.push({ file: await handle.getFile(), handle });
    }
    await putFiles(items);
  });
}

// --- Sets saved to the user's disk -------------------------------------------------------------
function download(bytes, name, type = "application/octet-stream") {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

document.getElementById("download").addEventListener("click", () => {
  listSets();
  const name = setList.value;
  if (!name) {
    say("No set on drive C: yet");
    return;
  }
  download(FS.readFile(setsFolder + "/" + name), name);
});
