#pragma once

#include <QByteArray>
#include <QString>

// Writes bytes whole to path through a temporary file beside it that is
// renamed into place. The temporary file is created readable and writable
// by the owner only, whatever the umask, so content such as scrambled
// passwords is never open to another account, not even for the moment
// between creating a file and narrowing its rights. An earlier file under
// path is replaced only when every byte was written. Any thread.
bool WritePrivateFile(const QString& path, const QByteArray& bytes, QString& error);
