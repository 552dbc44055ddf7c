#pragma once

#include <QString>

// Names that come from the service's pages (group, album and file names)
// become single path segments: separators and control characters turn into
// "_", "." and ".." and the empty name into "_", and the UTF-8 form is cut to
// at most 255 bytes without splitting a character. A path built from such
// segments stays inside the folder it starts from.
QString SafePathSegment(const QString& name);

// saveDir, with a separator added when it lacks one, then the safe forms of
// group, album and file name joined by "/".
QString LocalPicturePath(const QString& saveDir, const QString& groupName, const QString& albumName,
                         const QString& fileName);
