// The browser's file system has no extended attributes: a file has none, and none can be set.
#include <cerrno>
#include <sys/types.h>
#include <sys/xattr.h>

extern "C" {

ssize_t flistxattr(int, char*, size_t) { return 0; }

ssize_t fgetxattr(int, const char*, void*, size_t)
{
    errno = ENOTSUP;
    return -1;
}

int fsetxattr(int, const char*, const void*, size_t, int)
{
    errno = ENOTSUP;
    return -1;
}

int fremovexattr(int, const char*)
{
    errno = ENOTSUP;
    return -1;
}
}
