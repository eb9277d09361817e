// The kept versions of a set, listed on the page: every write into a set keeps what it replaces
// (the last 10 versions), and any of them can be put back, which keeps the set's content of the
// moment as a version too. Tiles kept from a crash (a recovery declined) are listed below them,
// to be saved to the user's disk.
"use strict";

const versionList = document.getElementById("version-list");
const tileBytes = 800;
// Puts version `number` of the set back; resolves with the editor's result (0, or a DOS code).
function restoreVersion(name, number) {
  return askProgram("kivrel_restore_version", setsFolder + "/" + name, number);
}

function setVersions(name) {
  return JSON.parse(Module.UTF8ToString(callProgram("kivrel_set_versions",
    setsFolder + "/" + name)));
}

function crashedTiles() {
  try {
    return FS.readdir(stateFolder).filter(n => /^crashed-tile-.*\.png$/.test(n)).sort();
  } catch (e) {
    return [];
  }
}

function cell(row, content) {
  const td = document.createElement("td");
  if (content instanceof Node) td.appendChild(content);
  else td.textContent = content;
  row.appendChild(td);
}

function button(text, action) {
  const b = document.createElement("button");
  b.type = "button";
  b.textContent = text;
  b.addEventListener("click", action);
  return b;
}

function showVersions() {
  const name = setList.value;
  const title = versionList.querySelector("h2");
  const rows = versionList.querySelector("tbody");
  const empty = versionList.querySelector(".empty");
  rows.textContent = "";
  const versions = name ? setVersions(name).reverse() : [];
  title.textContent = name ? "Kept versions of " + name : "Kept versions";
  empty.textContent = !name ? "No set on drive C: yet."
    : versions.length
      ? "Newest first. Putting one back keeps the set as it is now as a version too."
      : "No earlier version of " + name + " is kept yet.";
  for (const version of versions) {
    const row = document.createElement("tr");
    row.dataset.number = version.number;
    cell(row, String(version.number));
    cell(row, new Date(version.kept * 1000).toLocaleString());
    cell(row, Math.floor(version.size / tileBytes) + " tiles");
    cell(row, button("Put back", async () => {
      const result = await restoreVersion(name, version.number);
      versionList.close();
      say(result === 0 ? name + " holds version " + version.number + " again; R shows it in"
        + " the grid" : name + " was not changed (disk error " + result + ")");
      listSets();
    }));
    cell(row, button("Download", () => download(FS.readFile(version.path),
      name.replace(/(\.til)?$/i, "-" + version.number + "$1"))));
    rows.appendChild(row);
  }
  const crashed = crashedTiles();
  const crashedRows = versionList.querySelector(".crashed tbody");
  crashedRows.textContent = "";
  versionList.querySelector("h3").hidden = crashed.length === 0;
  for (const picture of crashed) {
    const row = document.createElement("tr");
    cell(row, picture);
    cell(row, button("Download", () => download(FS.readFile(stateFolder + "/" + picture),
      picture, "image/png")));
    crashedRows.appendChild(row);
  }
  versionList.showModal();
}

document.getElementById("versions").addEventListener("click", () => {
  if (typeof FS === "undefined" || !Module.calledRun) return;
  listSets();
  showVersions();
});
versionList.addEventListener("close", () => canvas.focus({ preventScroll: true }));
