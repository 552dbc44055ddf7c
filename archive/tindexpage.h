#pragma once

#include "archive/tcatalogue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The index page of a group's folder: its albums in the service's order,
// each picture as a lazily loaded image the browser scales, with its name,
// date and a link to its source page; pictures gone from the service say
// so. Plain HTML and CSS, no script: it opens from the disk in any browser.
// Every name is escaped, and its links to files stay inside the group's
// folder. Any thread.
class TIndexPage
{
public:
    static constexpr const char* kFileName = "index.html";

    // The page for the group's pictures; albums not in albumOrder follow in
    // the order of their names, and a picture outside groupFolder is left out.
    static QByteArray Html(const QString& groupName, const QString& groupFolder,
                           const QStringList& albumOrder, const QList<TCataloguePicture>& pictures);
    // Writes the page whole into groupFolder. Raises TFileError.
    static void Write(const QString& groupName, const QString& groupFolder,
                      const QStringList& albumOrder, const QList<TCataloguePicture>& pictures);
};
