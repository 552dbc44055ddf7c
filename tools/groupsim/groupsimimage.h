#pragma once

#include "tools/groupsim/groupsimcommunity.h"

#include <QByteArray>

// Makes the picture files the emulator serves: a small real JPEG or PNG
// image whose colours follow the photo's id, padded to the wanted size with
// comment data (JPEG COM segments, a PNG tEXt chunk), so the file stays valid
// for any decoder. The same arguments always give the same bytes.
// Reentrant; the server calls it from many threads.
class GroupSimImage
{
public:
    // A file of exactly `bytes` bytes, or of the smallest valid size when
    // `bytes` is below it (about 1 KB for JPEG, a few hundred bytes for PNG).
    static QByteArray Make(GroupSimImageKind kind, qint64 bytes, int id);
    static QByteArray Make(const GroupSimPhoto& photo)
    {
        return Make(photo.kind, photo.bytes, photo.id);
    }
};
