// The flush of a file (fsync) in the browser build: the kept folder the file lies in is written
// into the browser's storage, and the program waits until that is done. A folder whose store
// fails answers EIO, which the program reports as a disk error (101) with nothing changed; the
// flush that comes with Emscripten would answer success then, and wait for good when the
// storage never answered.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$SYSCALLS', '$Asyncify'],
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    var stream;
    try {
      stream = SYSCALLS.getStreamFromFD(fd);
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
    var mount = stream.node.mount;
    if (!mount.type.syncfs) {
      return 0;
    }
    return Asyncify.handleSleep(function(wakeUp) {
      mount.type.syncfs(mount, false, function(error) {
        wakeUp(error ? {{{ cDefine('EIO') }}} : 0);
      });
    });
  },
});
