#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TAccountArchive;

// One thing an archive check found.
struct TArchiveFinding
{
    QString group;
    QString path;
    QString detail; // why it is damaged, where it was renamed to, since when it is gone
    // The name's bytes on the disk when they are no valid UTF-8: path then
    // shows them with replacement characters and names no file.
    QByteArray nativePath = {};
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
    QString userName;            // the account checked
    QString catalogue;           // the catalogue it checked against
    QString catalogueMovedAside; // a file in the catalogue's place that was none
    // The account has no catalogue and no history: there was nothing to
    // compare the disk with, which is no whole archive.
    bool noRecord = false;
    bool cancelled = false;

    bool Whole() const
    {
        return missing.isEmpty() && damaged.isEmpty() && renamed.isEmpty() && foreign.isEmpty() &&
               temporary.isEmpty() && unknownGroups.isEmpty() && !noRecord && !cancelled;
    }
};

// Compares an account's catalogue, its history and its save folder (the
// archive's, made absolute; entries of other save folders are not looked
// at). Reads every recorded file once, at the disk's pace, and opens the
// catalogue read-only; writes nothing, except that Refetch makes the next
// run fetch the missing and damaged pictures again. Every file on the disk
// is seen, whatever the bytes of its name.
// Widget-free so that harvella-cli and the desktop's window share it; runs
// on whichever thread calls it, one call at a time.
class TArchiveCheck
{
public:
    // Told the pictures done and the total; false cancels the check.
    using Progress = std::function<bool(int done, int total)>;

    explicit TArchiveCheck(TAccountArchive& archive);

    // The groups the archive knows: those of the catalogue and of the history.
    QStringList ArchivedGroups();
    // Checks the named groups, or every archived group when none is named.
    // Raises TFileError when the catalogue or a history file cannot be read.
    TArchiveReport Run(const QStringList& groups, const Progress& progress = {});
    // Forgets the report's missing and damaged pictures in the catalogue and
    // the history, after renaming each damaged file to "<name>.damaged"
    // (nothing is deleted). Returns the new names. Raises TFileError.
    QStringList Refetch(const TArchiveReport& report);

private:
    TAccountArchive& m_archive;
};
