#pragma once

#include <QString>

// Which files the viewer window takes in and which icon each gets. The lists
// are upper-case texts of extensions, each with its dot and a comma, so an
// extension plus "," matches whole entries only.
namespace intake {

extern const QString kVideoExtensions;
extern const QString kAudioExtensions;
extern const QString kPictureExtensions;
extern const QString kWebPageExtensions;

// From the last dot of the file name on, dot included; empty when the name
// has no dot.
QString FileExtension(const QString& path);
// The path with its extension replaced (or the extension appended).
QString WithExtension(const QString& path, const QString& extension);
// The acceptance test: the extension is one of the video, audio or picture lists.
bool IsAccepted(const QString& extension);
// The icon number of the file-kind image list (0 web page, 1 picture, 2 sound,
// 3 video, 6 other, 7 document, 8 slides, 9 database, 10 streaming, 11 text).
int ClassifyIcon(const QString& extension);

} // namespace intake
