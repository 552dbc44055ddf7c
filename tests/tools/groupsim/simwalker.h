#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reads a group the way the download engine does (picture-list pages, album
// pages, photo pages, the "_Secure/" picture), so the tests see that the
// emulator's markers and page links lead a client to every picture once.
namespace simwalker {

struct Picture
{
    QString album;    ///< the album name as the album link carries it (still encoded)
    QString fileName; ///< decoded from the picture address
    QString address;  ///< the picture address
};

// `base` is the service base, `group` the group's path word, `cookies` the
// Cookie header sent with every request.
QList<Picture> WalkGroup(const QString& base, const QString& group, const QString& cookies);

// The group words a my-groups page lists, by the directory's link filter.
QStringList GroupNames(const QString& base, const QString& html);

} // namespace simwalker
