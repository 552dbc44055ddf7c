/*
 * Ties one account's download history to its catalogue in one save folder. The save folder is made
 * absolute once, here, and group names are trimmed before they reach the catalogue, so every call
 * uses the same keys; the catalogue file lies in the history's folder for the account. A run opens
 * the catalogue with OpenForRun, begins a walk per group, records batches under that walk's
 * number, then marks the gone pictures and writes the index page.
 */
#include "archive/taccountarchive.h"

#include "archive/tdownloadhistory.h"
#include "archive/tindexpage.h"
#include "core/absolutepath.h"
#include "core/safename.h"

#include <QFileInfo>

TAccountArchive::TAccountArchive(TDownloadHistory& history, QString userName,
                                 const QString& saveFolder)
    : m_history(history), m_userName(std::move(userName)), m_saveFolder(AbsolutePath(saveFolder)),
      m_catalogue(TCatalogue::PathFor(history.AccountFolder(m_userName)))
{
}

QString TAccountArchive::CataloguePath() const
{
    return m_catalogue.Path();
}

QString TAccountArchive::GroupFolder(const QString& group) const
{
    return GroupFolderPath(m_saveFolder, group);
}

bool TAccountArchive::OpenForRun()
{
    if (m_catalogue.IsOpen())
        return false;
    m_catalogue.Open(caWrite);
    return true;
}

bool TAccountArchive::OpenForCheck()
{
    // Something that is already open stays as it is, even when it was opened for writing.
    if (!m_catalogue.IsOpen() && QFileInfo::exists(m_catalogue.Path()))
        m_catalogue.Open(caReadOnly);
    return m_catalogue.IsOpen();
}

bool TAccountArchive::OpenForRefetch()
{
    // Unlike OpenForRun, this opens again even when the catalogue is already open.
    if (!QFileInfo::exists(m_catalogue.Path()))
        return false;
    m_catalogue.Open(caWrite);
    return true;
}

qint64 TAccountArchive::BeginWalk(const QString& group)
{
    // A walker driven alone (without its crawl job) opens it here.
    OpenForRun();
    return m_catalogue.BeginWalk(group.trimmed(), QDateTime::currentDateTimeUtc());
}

void TAccountArchive::RecordBatch(const QString& group, const QString& album,
                                  const QList<TCataloguePicture>& saved, const QStringList& known,
                                  qint64 walk)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_catalogue.Record(saved, now, walk);
    m_catalogue.MarkSeen(group.trimmed(), known, now, walk);
    // Only the saved pictures' paths reach the history; the known ones only update the catalogue's
    // seen marks.
    QStringList paths;
    for (const TCataloguePicture& picture : saved)
        paths << picture.path;
    m_history.RecordDownloadedFiles(m_userName, group, album.trimmed(), paths);
}

int TAccountArchive::MarkGone(const QString& group, qint64 walk, int albumsSeen)
{
    const QString name = group.trimmed();
    // Example: a walk with albumsSeen 0 over a group whose folder holds 40 catalogued pictures
    // returns 0 and marks nothing. With no pictures catalogued there, it goes on and marks what
    // the walk did not see.
    if (albumsSeen == 0 && m_catalogue.CountInside(name, GroupFolder(name)) > 0)
        return 0;
    return m_catalogue.MarkGone(name, GroupFolder(name), walk, QDateTime::currentDateTimeUtc());
}

void TAccountArchive::WriteIndexPage(const QString& group, const QStringList& albumOrder)
{
    const QString name = group.trimmed();
    TIndexPage::Write(name, GroupFolder(name), albumOrder, m_catalogue.Pictures(name));
}
