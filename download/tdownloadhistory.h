#pragma once

#include "core/inidocument.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>

// The record of pictures already saved: one INI file per account and group,
// <history root>/<user>/<group>.ini, section = album name, key = saved path,
// value "y". Sections and keys are escaped in the file (EscapeIniName) so that
// any path reads back unchanged; lookups ignore letter case like every INI
// lookup of the program.
//
// Shared by the album walker (writes, between batches) and the file workers
// (reads, during a batch); every call is thread-safe. A parsed copy of each
// file is kept while the file's identity, size and modification time stay the
// same, so a change made by another process is seen on the next call.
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
    // A missing file answers false and is not created.
    bool IsAlreadyDownloaded(const QString& userName, const QString& groupName,
                             const QString& albumName, const QString& path);

    // The history file of an account's group; both names are made safe as
    // single path segments first.
    QString HistoryFilePath(const QString& userName, const QString& groupName) const;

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
        IniDocument document;
    };

    static FileStamp StampOf(const QString& path);
    // The parsed file, re-read when it changed on disk. Caller holds m_mutex.
    CachedFile& Current(const QString& path);

    QString m_root;
    std::mutex m_mutex;
    QHash<QString, CachedFile> m_cache;
};
