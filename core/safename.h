#pragma once

#include <QString>

// Names that come from the service's pages (group, album and file names,
// and the parts of a debug copy's name) become single path segments: separators and control
// characters turn into
// "_", "." and ".." and the empty name into "_", and the UTF-8 form is cut to
// at most 255 bytes without splitting a character. Characters that change the
// direction of the text around them (U+202E makes "photo\u202egpj.exe" read
// as "photoexe.jpg") and C1 control characters are removed. A path built from
// such segments stays inside the folder it starts from.
QString SafePathSegment(const QString& name);

// The safe form of name (SafePathSegment) followed by suffix (".ini"), as
// one file name within 255 bytes. A name too long for that is cut and gets
// "~" and eight hex digits of a hash of the whole name before the suffix, so
// that two long names that start alike keep files of their own; a name that
// fits is left as it is.
QString SafeFileName(const QString& name, const QString& suffix);

// True for the invisible characters that reorder the text around them.
bool IsDirectionControl(char16_t c);

// The path with " (n)" put before the extension of its last segment, which
// stays within 255 bytes: the name of the n-th picture that wanted the same
// path.
QString NumberedPicturePath(const QString& path, int n);

// The folder a group's pictures are saved in: saveDir, with a separator
// added when it lacks one, then the safe form of the group's name without
// blanks around it. The one place that says where a group's folder is, for
// the saving and for everything that opens it.
QString GroupFolderPath(const QString& saveDir, const QString& groupName);

// The group's folder (GroupFolderPath), then the safe forms of album and file
// name, joined by "/".
QString LocalPicturePath(const QString& saveDir, const QString& groupName, const QString& albumName,
                         const QString& fileName);
