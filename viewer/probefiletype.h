#pragma once

#include <QString>

// Finds a file's real format from its content and gives the extension it
// should carry: ".jpg" for JPEG (libjpeg reads its header), ".png" for a whole
// valid PNG, then the usual extension of the formats known by signature
// (signatureprobe.h), unless the file already carries one of that format's
// extensions. Otherwise, or when the file cannot be read, the file's own
// extension, so that it keeps its name.
QString ProbeFileType(const QString& path);
