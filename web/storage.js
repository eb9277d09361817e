// Folders of the page's file system kept in the browser's storage (IndexedDB): drive C:'s
// C:\SETS and the editor's own state folder. Each folder is one database laid out as earlier
// versions of the page stored it (one record a file or folder, keyed by its path, with its
// time, mode and bytes), so what they kept is found again.
//
// A store writes every change of a folder since the last store in one transaction: the folder
// is kept as it was before or as it is after, never half of each. Stores of a folder run one
// at a time; a store asked for while one runs is made by the next. Every store answers, with
// the browser's error when the transaction fails (a full quota, storage taken away), so that
// the editor's flush (fsync) can report a disk error instead of waiting for good.
"use strict";

const KeptFolders = (() => {
  const storeName = "FILE_DATA";
  const databaseVersion = 21;
  const retryAfter_ms = 2000;
  const folders = new Map();
  const listeners = [];
  const changed = path => listeners.forEach(listener => listener(path));
  // The program's file system, once the first folder is mounted.
  let FS = null;
  let MEMFS = null;
  // What the database holds is being put into the file system: no change to store.
  let populating = false;

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = event => {
        event.preventDefault();
        reject(r.error || new Error("the browser's storage failed"));
      };
    });
  }

  function openDatabase(name) {
    return new Promise((resolve, reject) => {
      let opening;
      try {
        opening = indexedDB.open(name, databaseVersion);
      } catch (e) {
        reject(e);
        return;
      }
      opening.onupgradeneeded = () => {
        const db = opening.result;
        const files = db.objectStoreNames.contains(storeName)
          ? opening.transaction.objectStore(storeName) : db.createObjectStore(storeName);
        if (!files.indexNames.contains("timestamp")) {
          files.createIndex("timestamp", "timestamp", { unique: false });
        }
      };
      opening.onsuccess = () => resolve(opening.result);
      opening.onerror = event => {
        event.preventDefault();
        reject(opening.error || new Error("the browser's storage cannot be opened"));
      };
      opening.onblocked = () => reject(new Error("the browser's storage is held by an older page"));
    });
  }

  // Every record of the folder, by path.
  async function readAll(db) {
    const files = db.transaction(storeName, "readonly").objectStore(storeName);
    const [keys, values] = await Promise.all([request(files.getAllKeys()),
      request(files.getAll())]);
    const entries = new Map();
    keys.forEach((key, i) => {
      if (values[i] && values[i].timestamp instanceof Date) entries.set(key, values[i]);
    });
    return entries;
  }

  class Folder {
    constructor(path) {
      this.path = path;
      this.db = null;
      this.refused = null; // why the browser keeps nothing for it
      // What the database holds, path -> the time stored with it (-1: to be stored again).
      this.stored = new Map();
      this.storing = false;
      this.again = false;
      this.waiters = [];
      this.failure = null; // the last store's error, until a store succeeds
      this.untaken = 0; // a failure since the editor last asked (101), for the journal
      this.retry = 0;
      this.loading = this.open().catch(e => {
        this.refused = e;
        return new Map();
      });
    }

    // Opens the database and reads what it holds.
    async open() {
      const db = await openDatabase(this.path);
      try {
        const entries = await readAll(db);
        db.onclose = () => {
          this.db = null;
        };
        this.db = db;
        return entries;
      } catch (e) {
        db.close();
        throw e;
      }
    }
  }

  function folder(path) {
    let found = folders.get(path);
    if (!found) {
      found = new Folder(path);
      folders.set(path, found);
    }
    return found;
  }

  // The files and folders under the mount point as the page's file system has them now.
  function localEntries(root) {
    const entries = new Map();
    const pending = [root];
    while (pending.length) {
      const dir = pending.pop();
      for (const name of FS.readdir(dir)) {
        if (name === "." || name === "..") continue;
        const path = dir + "/" + name;
        const stat = FS.stat(path);
        if (FS.isDir(stat.mode)) pending.push(path);
        if (FS.isDir(stat.mode) || FS.isFile(stat.mode)) entries.set(path, stat);
      }
    }
    return entries;
  }

  function record(path, stat) {
    const entry = { timestamp: stat.mtime, mode: stat.mode };
    if (FS.isFile(stat.mode)) {
      const node = FS.lookupPath(path).node;
      // A copy of the bytes in use, as bytes: the file's buffer may be larger than the file,
      // and may be of signed bytes.
      const data = MEMFS.getFileDataAsTypedArray(node);
      entry.contents = new Uint8Array(data.buffer, data.byteOffset, data.byteLength).slice();
    }
    return entry;
  }

  // Writes the changes of the folder into its database in one transaction.
  function reconcile(kept) {
    return new Promise((resolve, reject) => {
      const local = localEntries(kept.path);
      const now = Date.now();
      const puts = [];
      for (const [path, stat] of local) {
        const time = stat.mtime.getTime();
        if (kept.stored.get(path) !== time) puts.push([path, stat]);
      }
      const deletes = [...kept.stored.keys()].filter(path => !local.has(path));
      if (!puts.length && !deletes.length) {
        resolve();
        return;
      }
      if (!kept.db) {
        // The database closed under the page (its site data cleared): it is opened afresh,
        // and what it lacks now is written again.
        kept.open().then(entries => {
          kept.stored = new Map([...entries].map(([p, e]) => [p, e.timestamp.getTime()]));
          return reconcile(kept);
        }).then(resolve, reject);
        return;
      }
      const written = [];
      try {
        const transaction = kept.db.transaction(storeName, "readwrite");
        const files = transaction.objectStore(storeName);
        puts.sort((a, b) => (a[0] < b[0] ? -1 : 1));
        for (const [path, stat] of puts) {
          files.put(record(path, stat), path);
          // A file changed again within the same millisecond would look stored: one stored
          // in the millisecond it changed is stored again next time.
          const time = stat.mtime.getTime();
          written.push([path, time >= now - 1 ? -1 : time]);
        }
        for (const path of deletes) files.delete(path);
        transaction.oncomplete = () => {
          for (const [path, time] of written) kept.stored.set(path, time);
          for (const path of deletes) kept.stored.delete(path);
          resolve();
        };
        transaction.onabort = () => reject(transaction.error
          || new Error("the browser's storage did not take the change"));
      } catch (e) {
        reject(e);
      }
    });
  }

  function run(kept) {
    kept.storing = true;
    kept.again = false;
    clearTimeout(kept.retry);
    const waiters = kept.waiters;
    kept.waiters = [];
    reconcile(kept).then(() => null, e => e).then(error => {
      kept.storing = false;
      kept.failure = error;
      if (error) {
        kept.untaken = 101;
        console.warn("kivrel: " + kept.path + " not stored:", error);
        // Tried again while it fails: space may come free, and nothing stays behind unasked.
        kept.retry = setTimeout(() => storeSoon(kept.path), retryAfter_ms);
      }
      waiters.forEach(done => done(error));
      if (kept.again || kept.waiters.length) {
        run(kept);
      }
      changed(kept.path);
    });
  }

  // Stores the folder; `done` gets null once its state now is in the database, else the error.
  function store(path, done) {
    const kept = folder(path);
    if (kept.refused) {
      done(null); // kept in the page's memory only, as said at start
      return;
    }
    kept.waiters.push(done);
    if (!kept.storing) run(kept);
  }

  function storeSoon(path) {
    const kept = folder(path);
    if (kept.refused) return;
    if (kept.storing) {
      kept.again = true;
    } else {
      run(kept);
    }
  }

  // The kept folder a path lies in, or null.
  function folderOf(path) {
    if (typeof path !== "string") return null;
    for (const kept of folders.values()) {
      if (path === kept.path || path.startsWith(kept.path + "/")) return kept;
    }
    return null;
  }

  // Every change the file system's calls make in a kept folder is stored soon; the flush of a
  // file (fsync) stores at once and waits. Files the program keeps open (the journal) are
  // stored by its own flush.
  function watchWrites() {
    const writeModes = 3; // O_WRONLY | O_RDWR
    const soon = kept => {
      if (!kept || populating) return;
      storeSoon(kept.path);
      changed(kept.path);
    };
    const close = FS.close;
    FS.close = function (stream) {
      const wrote = (stream.flags & writeModes) !== 0 ? folderOf(stream.path) : null;
      const result = close.apply(this, arguments);
      soon(wrote);
      return result;
    };
    for (const name of ["rename", "unlink", "rmdir", "mkdir", "truncate", "chmod", "utime"]) {
      const original = FS[name];
      FS[name] = function (path, other) {
        const result = original.apply(this, arguments);
        const where = typeof path === "string" ? path : path && FS.getPath(path);
        soon(folderOf(where));
        if (typeof other === "string" && folderOf(other) !== folderOf(where)) {
          soon(folderOf(other));
        }
        return result;
      };
    }
  }

  // The folder's file system type: the page's in-memory one, whose flush stores the folder.
  const folderType = {
    mount: mount => MEMFS.mount(mount),
    syncfs: (mount, populate, done) => store(mount.mountpoint, done),
  };

  // Mounts the folder at `path` of the program's file system and fills it with what the
  // database holds.
  async function mount(fileSystem, memoryFileSystem, path) {
    const kept = folder(path);
    const entries = await kept.loading;
    if (!FS) {
      FS = fileSystem;
      MEMFS = memoryFileSystem;
      watchWrites();
    }
    populating = true;
    try {
      FS.mkdirTree(path);
      FS.mount(folderType, {}, path);
      const paths = [...entries.keys()].filter(p => p.startsWith(path + "/")).sort();
      for (const p of paths) {
        const entry = entries.get(p);
        try {
          if (FS.isDir(entry.mode)) {
            FS.mkdirTree(p, entry.mode);
          } else if (FS.isFile(entry.mode) && ArrayBuffer.isView(entry.contents)) {
            const data = entry.contents;
            FS.writeFile(p, new Uint8Array(data.buffer, data.byteOffset, data.byteLength),
              { canOwn: true });
          } else {
            continue;
          }
          FS.chmod(p, entry.mode);
          FS.utime(p, entry.timestamp, entry.timestamp);
          kept.stored.set(p, entry.timestamp.getTime());
        } catch (e) {
          console.warn("kivrel: " + p + " could not be read back", e);
        }
      }
      // A record that does not read back is left in the database as it is: the store
      // overwrites it only when the program makes a file of that name.
      kept.mounted = true;
    } finally {
      populating = false;
    }
  }

  return {
    // Starts reading the folder's database, before the program needs it.
    prefetch: path => folder(path).loading,
    mount,
    store,
    storeSoon,
    // Whether the browser keeps nothing for the folder, and why.
    refused: path => folder(path).refused,
    // The first failure to store the folder since the last call: 101, or 0.
    takeFailure(path) {
      const kept = folder(path);
      const code = kept.untaken;
      kept.untaken = 0;
      return code;
    },
    // Whether some change of the folder is not in the browser's storage yet.
    behind(path) {
      const kept = folder(path);
      return !kept.refused && (kept.storing || kept.again || kept.failure !== null);
    },
    // The error of the last store of any folder that failed, null when none did.
    failure: () => [...folders.values()].map(kept => kept.failure).find(e => e) || null,
    // `listener(path)` is called when a kept folder changed, and after every store of one.
    onChange(listener) {
      listeners.push(listener);
    },
    // Whether the folder is in the program's file system yet.
    mounted: path => folders.has(path) && folders.get(path).mounted === true,
  };
})();
