#pragma once

#include <QString>

// A temporary file is live while the writer that made it keeps it open: the
// writer holds an exclusive lock on it from creation until the rename. A
// process number in its name says nothing across PID namespaces (a container,
// another machine on a shared folder), a lock does: the kernel drops it when
// the writer ends, however it ends, and network file systems pass it on.

// Takes the writer's lock on a temporary file it just created. False only
// where the file system refuses locks; the file is then written unguarded.
bool HoldTemporaryLease(int fd);

// Removes the plain file at path when no writer holds its lock, and says so.
// A folder, a link, a file being written and a name that changed its file
// meanwhile all stay.
bool RemoveAbandonedTemporary(const QString& path);
