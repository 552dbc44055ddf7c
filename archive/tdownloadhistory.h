#pragma once

#include "core/tinidocument.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

// The record of pictures already saved: one INI file per account and group,
// <history root>/<user>/<group>.ini, section = album name, key = saved path,
// value "y". Sections and keys are escaped in the file (EscapeIniName) so that
// any path reads back unchanged. Keys compare as the exact text written: on
// this system "A.JPG" and "a.jpg" are two files. Album sections still match
// ignoring case, as they always did.
//
// Two pictures of one album can want one path (cameras name files alike, and
// names become equal once made safe). ClaimPicturePath gives each picture a
// path of its own ("DSC00001 (2).JPG") and remembers which picture it went
// to; recording keeps that in the section "%source" (path = the picture's
// source), which no album section can be named, so the next run gives every
// picture the same path again. Entries of earlier versions have no source:
// the plain path stays known to the picture that asks for it.
//
// Shared by the album walker (writes, between batches) and the file workers
// (reads, during a batch); every call is thread-safe. A parsed copy of each
// file is kept while the file's identity, size and modification time stay the
// same, so a change made by another process is seen on the next call. Writes
// hold a lock on the file "history.lock" in the account's folder, so two
// processes recording at once lose no entry; a lock that cannot be taken
// fails the write (TFileError) rather than writing unprotected.
class TDownloadHistory
{
public:
    // The default root is HistoryRootFolder().
    TDownloadHistory();
    explicit TDownloadHistory(const QString& rootFolder);

    // Adds path under the album and writes the file back before returning.
    // Raises TFileError when the folder or the file cannot be written.
    void RecordDownloadedFile(const QString& userName, const QString& groupName,
                              const QString& albumName, const QString& path);
    // The same for several paths of one album, with one write of the file.
    void RecordDownloadedFiles(const QString& userName, const QString& groupName,
                               const QString& albumName, const QStringList& paths);
    // The pictures the group's history knows: album section and path, in
    // the file's order. A missing file knows none. Raises TFileError when
    // the file cannot be read.
    struct Entry
    {
        QString album;
        QString path;
    };
    QList<Entry> RecordedPictures(const QString& userName, const QString& groupName);
    // A check's refetch: the paths are known no more, so the next run
    // fetches them again under the same names. Their lines stay, with the
    // empty value that no version counts as known. Raises TFileError.
    void ForgetDownloadedFiles(const QString& userName, const QString& groupName,
                               const QStringList& paths);
    // A missing file answers false and is not created.
    bool IsAlreadyDownloaded(const QString& userName, const QString& groupName,
                             const QString& albumName, const QString& path);

    // The path the picture from source (its photo page address) is saved
    // under: plainPath, unless the history or another picture of this object
    // already holds it, then plainPath numbered " (2)", " (3)"... known tells
    // whether the history has the picture under that path. Recording the
    // returned path keeps its source. Paths in taken (a different file holds
    // them on the disk) are passed over.
    struct Claim
    {
        QString path;
        bool known = false;
        // Known from an entry of an earlier version, which kept no source:
        // recording the path again gives it the picture's source.
        bool sourceless = false;
    };
    Claim ClaimPicturePath(const QString& userName, const QString& groupName,
                           const QString& albumName, const QString& plainPath,
                           const QString& source, const QStringList& taken = {});
    // Where the history records the picture from source in the album, or
    // empty: a known picture needs no request, not even for its photo page.
    QString KnownPathOfSource(const QString& userName, const QString& groupName,
                              const QString& albumName, const QString& source);
    // The path ClaimPicturePath would give, without claiming it: a look
    // ahead must not hold a name for a picture that will not take it.
    Claim PeekPicturePath(const QString& userName, const QString& groupName,
                          const QString& albumName, const QString& plainPath, const QString& source,
                          const QStringList& taken = {});
    // The picture from source gives up its claim of from and holds to
    // instead (a file already there had its bytes).
    void MoveClaim(const QString& userName, const QString& groupName, const QString& from,
                   const QString& to, const QString& source);
    // The history records path in the album for a picture other than the
    // one from source (or for one of an earlier version, which kept no
    // source).
    bool RecordedForAnother(const QString& userName, const QString& groupName,
                            const QString& albumName, const QString& path, const QString& source);

    // The history file of an account's group; both names are made safe as
    // single path segments first. A group's name too long for a file name
    // with its suffix is cut and told apart by a hash of the whole name
    // (SafeFileName).
    QString HistoryFilePath(const QString& userName, const QString& groupName) const;
    // The folder of an account's history files.
    QString AccountFolder(const QString& userName) const;

    // The addresses that failed in the group's last walk, one per line, in
    // "<group>.failed.txt" beside the history file, where the user finds
    // what a later run has to fetch. No addresses remove the list. Raises
    // TFileError when it cannot be written.
    void WriteFailedAddresses(const QString& userName, const QString& groupName,
                              const QStringList& addresses);
    QString FailedListPath(const QString& userName, const QString& groupName) const;
    // A line of the failed list: the address, then, after a tab, why it
    // failed when that is something a later run would meet again.
    static QString FailedLine(const QString& address, const QString& reason = {});
    // The reason of a page refused for its size.
    static QString PageTooLargeReason();

    // "%", "=", "[", "]", ";", "#", control characters and blanks at either
    // end become "%" and two upper-case hex digits; everything else stays.
    static QString EscapeIniName(const QString& name);
    static QString UnescapeIniName(const QString& name);

private:
    struct FileStamp
    {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 mtimeNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    struct CachedFile
    {
        FileStamp stamp;
        qint64 readAtNs = 0;
        bool writtenHere = false; // the copy is what this object last wrote
        TIniDocument document{Qt::CaseSensitive};
        // Source -> path, from the document's "%source" section; built when
        // first asked.
        std::optional<QHash<QString, QString>> pathsBySource;
    };

    static FileStamp StampOf(const QString& path);
    // The parsed file, re-read when it changed on disk. Caller holds m_mutex.
    CachedFile& Current(const QString& path);
    Claim FindPicturePath(const QString& userName, const QString& groupName,
                          const QString& albumName, const QString& plainPath, const QString& source,
                          const QStringList& taken, bool claim);

    QString m_root;
    std::mutex m_mutex;
    QHash<QString, CachedFile> m_cache;
    // Paths handed out by ClaimPicturePath: history file -> path -> source.
    QHash<QString, QHash<QString, QString>> m_claims;
};
