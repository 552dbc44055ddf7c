#pragma once

#include "archive/tcatalogue.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TDownloadHistory;

// One account's archive in one save folder: its history (borrowed), its
// catalogue, the recording of a batch, the gone marks and the group's index
// page. The save folder is made absolute and clean once, here, and every
// path it stores or compares derives from it, so that a folder named two
// ways is one archive and a second folder is another. Built once per run (by
// the run) or per check, and borrowed by the walk; used by one thread at a
// time (the crawl job's, or a check's).
class TAccountArchive
{
public:
    TAccountArchive(TDownloadHistory& history, QString userName, const QString& saveFolder);

    const QString& UserName() const { return m_userName; }
    const QString& SaveFolder() const { return m_saveFolder; }
    TDownloadHistory& History() const { return m_history; }
    QString CataloguePath() const;
    // The group's folder in this save folder.
    QString GroupFolder(const QString& group) const;

    // A run's start, before its first request: the catalogue is opened for
    // writing (created, upgraded, or a damaged one moved aside). Raises
    // TFileError with the reason when it cannot be, so nothing is fetched
    // that could not be recorded. True when this call opened it, false when
    // it was open already (whoever opened it told of a move aside).
    bool OpenForRun();
    // A check's start: the catalogue is opened read-only when there is one;
    // false when there is none.
    bool OpenForCheck();
    // A check's refetch: the catalogue, when there is one, is opened again
    // for writing; false when there is none.
    bool OpenForRefetch();
    bool HasCatalogue() const { return m_catalogue.IsOpen(); }
    // Where Open moved a damaged catalogue, or empty.
    const QString& MovedAside() const { return m_catalogue.MovedAside(); }
    const TCatalogue& Catalogue() const { return m_catalogue; }
    TCatalogue& Catalogue() { return m_catalogue; }

    // A walk of group begins; its number orders its marks (TCatalogue::BeginWalk).
    qint64 BeginWalk(const QString& group);
    // Records one drained batch: its saved pictures in the catalogue and the
    // history, and the known pictures it saw. The catalogue is written
    // first, so a kill between the two leaves a picture the history does not
    // know yet (the next run finds its bytes and keeps them), never one the
    // history knows and the catalogue does not describe. Raises TFileError.
    void RecordBatch(const QString& group, const QString& album,
                     const QList<TCataloguePicture>& saved, const QStringList& known, qint64 walk);
    // The walk saw every page and picture of the group and found albums in
    // it: what it did not see of the group in this save folder is gone. A
    // walk that found no album where the catalogue holds pictures saw no
    // group at all (an expired session, an outage page read as one) and
    // marks nothing. Returns how many entries were newly marked.
    int MarkGone(const QString& group, qint64 walk, int albumsSeen);
    // The group's index page, from the catalogue. Raises TFileError.
    void WriteIndexPage(const QString& group, const QStringList& albumOrder);

private:
    TDownloadHistory& m_history;
    const QString m_userName;
    const QString m_saveFolder;
    TCatalogue m_catalogue;
};
