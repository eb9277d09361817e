// What the browser's C library lacks of the Linux calls the DOS layer uses, included into every
// file of the browser build. The page's file system belongs to this one program, so checking a
// name and then renaming to it cannot race with anyone.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE 1
static inline int renameat2(
    int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    if (flags == RENAME_NOREPLACE) {
        struct stat existing;
        if (fstatat(toDir, to, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = EEXIST;
            return -1;
        }
    } else if (flags != 0) {
        errno = EINVAL;
        return -1;
    }
    return renameat(fromDir, from, toDir, to);
}
#endif

// No sparse files here: the copy reads everything.
#ifndef SEEK_DATA
#define SEEK_DATA 3
#define SEEK_HOLE 4
#endif
