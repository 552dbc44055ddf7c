#pragma once

#include <QByteArray>
#include <QString>

// Who may read a file written whole.
enum WholeFileRights
{
    // An existing file keeps its permissions; a new one gets the usual ones
    // (0666 less the umask). A link in the file's place is followed, so the
    // file it points to is the one replaced and the link stays.
    wrKeepExisting,
    // The owner only (0600) whatever the umask, from the moment the
    // temporary file exists: content such as scrambled passwords is never
    // open to another account, not even between creating and narrowing.
    wrOwnerOnly,
};

// Writes a file whole: the bytes go into a temporary file beside it, which
// is flushed to the disk and then renamed over the file. A crash, a full disk
// or a failed write never leaves a half-written file; the earlier file stays
// as it was and the temporary file is removed. Used by every place that
// replaces a file whole, so that all of them follow these rules. One writer
// per file and thread. The writer holds a lock on its temporary file, so
// that the next writer of the same file removes what a killed one left and
// nothing else.
class TWholeFileWriter
{
public:
    TWholeFileWriter(const QString& path, WholeFileRights rights);
    ~TWholeFileWriter();
    TWholeFileWriter(const TWholeFileWriter&) = delete;
    TWholeFileWriter& operator=(const TWholeFileWriter&) = delete;

    // Creates the temporary file. False when the file cannot be replaced: a
    // folder in its place, an existing file without write permission, a
    // folder that takes no files.
    bool Open();
    // Appends the bytes; after a failure every further call fails too.
    bool Write(const char* data, qint64 size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Flushes to the disk, closes and renames into place. False, with the
    // earlier file unchanged, when any step failed.
    bool Commit();

    // The system's reason for the first failure.
    const QString& ErrorString() const { return m_error; }

private:
    bool Fail(int code);
    void CloseAndRemove();

    QString m_target;
    WholeFileRights m_rights;
    QByteArray m_temporary;
    int m_fd = -1;
    bool m_failed = false;
    QString m_error;
};

// Opens, writes and commits in one go; false with error on failure.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, WholeFileRights rights,
                    QString& error);
