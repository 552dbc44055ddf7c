#pragma once

#include <QString>

// Finds a file's real format from its content and gives the extension it
// should carry: ".jpg" for JPEG (libjpeg reads its header), ".png" for a
// valid PNG, then the usual extension of the formats known by signature
// (signatureprobe.h). A file that already carries an extension of its format
// in any spelling (".jpeg", ".jpe", ".JPG"), or one of the other extensions
// of a format known by signature, keeps its own. Otherwise, or when the file cannot be read, the
// file's own extension, so that it keeps its name. Reads a bounded part of
// the file (jpegcodec::kMaxHeaderBytes, pngcheck::kMaxReadBytes and the
// signature's head), so a huge file does not hold the window.
QString ProbeFileType(const QString& path);
