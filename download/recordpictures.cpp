/*
 * Records a batch's saved pictures in the catalogue, marks the known ones seen under the trimmed
 * group name, then hands the saved paths to the history.
 */
#include "download/recordpictures.h"

#include "download/tdownloadhistory.h"

#include <QDateTime>

void RecordPictures(TCatalogue& catalogue, TDownloadHistory& history, const QString& userName,
                    const QString& groupName, const QString& albumName,
                    const QList<TCataloguePicture>& saved, const QStringList& known)
{
    // One UTC time stamps both the records and the sightings.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    catalogue.Record(saved, now);
    catalogue.MarkSeen(groupName.trimmed(), known, now);
    QStringList paths;
    for (const TCataloguePicture& picture : saved)
        paths << picture.path;
    history.RecordDownloadedFiles(userName, groupName, albumName.trimmed(), paths);
}
