#pragma once

#include <cerrno>
#include <unistd.h>

// Flushes what was written through fd (a file's data, a folder's entries) to
// the disk. A file system or kind of file that cannot flush (EINVAL, ENOTSUP,
// ENOSYS: some network and virtual file systems, pipes) is no failure: there
// is nothing more to wait for. Header-only, so that both programs can use it.
inline bool FlushToDisk(int fd)
{
    int rc = 0;
    while ((rc = ::fsync(fd)) != 0 && errno == EINTR) {
    }
    return rc == 0 || errno == EINVAL || errno == ENOTSUP || errno == ENOSYS;
}
