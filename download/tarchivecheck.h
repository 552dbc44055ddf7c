#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TDownloadHistory;

// One thing an archive check found.
struct TArchiveFinding
{
    QString group;
    QString path;
    QString detail; // why it is damaged, where it was renamed to, since when it is gone
};

// What an archive check found, by kind. The first four are faults; the
// pictures only the history knows (recorded by a version without the
// catalogue) and those gone from the service are reported apart.
struct TArchiveReport
{
    QList<TArchiveFinding> missing;   // recorded, but not on the disk
    QList<TArchiveFinding> damaged;   // size or SHA-256 differ, or the file ends as no picture
    QList<TArchiveFinding> renamed;   // a recorded picture's bytes under another name
    QList<TArchiveFinding> foreign;   // in a group's folder, recorded nowhere
    QList<TArchiveFinding> temporary; // transfers a killed run left
    QList<TArchiveFinding> historyOnly;
    QList<TArchiveFinding> gone;
    QStringList unknownGroups;   // named, but neither recorded nor on the disk
    QString catalogueMovedAside; // a file in the catalogue's place that was none
    bool cancelled = false;

    bool Whole() const
    {
        return missing.isEmpty() && damaged.isEmpty() && renamed.isEmpty() && foreign.isEmpty() &&
               temporary.isEmpty() && unknownGroups.isEmpty() && !cancelled;
    }
};

// Compares an account's catalogue, its history and its save folder. Reads
// every recorded file once, at the disk's pace; writes nothing, except that
// Refetch makes the next run fetch the missing and damaged pictures again.
// Widget-free so that harvella-cli and the desktop's window share it; runs
// on whichever thread calls it, one call at a time.
class TArchiveCheck
{
public:
    // Told the pictures done and the total; false cancels the check.
    using Progress = std::function<bool(int done, int total)>;

    TArchiveCheck(QString saveDir, TDownloadHistory& history, QString userName);

    // The groups the archive knows: those of the catalogue and of the history.
    QStringList ArchivedGroups();
    // Checks the named groups, or every archived group when none is named.
    // Raises TFileError when the catalogue or a history file cannot be read.
    TArchiveReport Run(const QStringList& groups, const Progress& progress = {});
    // Forgets the report's missing and damaged pictures in the catalogue and
    // the history, after renaming each damaged file to "<name>.damaged"
    // (nothing is deleted). Returns the new names. Raises TFileError.
    QStringList Refetch(const TArchiveReport& report);

    // The file does not end as its format must (a JPEG without its end
    // marker, a PNG without its last chunk): a cut transfer or a cut copy.
    static bool EndsBroken(const QString& path);
    // A transfer's temporary file.
    static bool IsTemporaryName(const QString& fileName);

private:
    QString CataloguePath() const;

    QString m_saveDir;
    TDownloadHistory& m_history;
    QString m_userName;
};
