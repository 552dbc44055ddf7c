#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A download written under a temporary name in its target's folder and given
// the target's name only once complete, so a failed or interrupted transfer
// leaves no partial file under the final name. The name is never taken from
// a file that holds it already: when a file with the same bytes is there, it
// stands for the download (which is dropped); any other file keeps its name
// and Commit fails with NameTaken, so a picture saved earlier, or a file the
// user put there, is never replaced. The temporary name is short and hidden
// whatever the target's name. Without Commit the temporary file is removed.
// The data and then the folder are flushed to the disk before Commit
// returns, so a power cut never leaves an empty file under a name that was
// reported as saved. One thread at a time per instance; the process-wide
// list of open temporary files is thread-safe.
class TPartFile
{
public:
    // A temporary name of this process in folder: ".harvella-<pid>-<tag>.part".
    static QString TemporaryName(const QString& folder, const QString& tag);
    // A file name that is a transfer's temporary name, of this version
    // (TemporaryName) or of an earlier one: the one rule of the leftovers'
    // removal and of the archive check.
    static bool IsTemporaryName(const QString& fileName);
    // Removes the temporary files a killed run left in folder: those no
    // writer holds locked (see core/temporarylease.h) whose process does not
    // run here, and those of earlier versions (whose names carry no process)
    // once they are an hour old. Other files, and the temporary files of
    // running writers anywhere, stay.
    static void RemoveLeftovers(const QString& folder);
    // Flushes the folder's entries (a rename inside it) to the disk.
    static bool SyncFolder(const QString& folder);
    // For a program about to end without waiting for its transfers: removes
    // the temporary file of every instance in this process and lets no
    // further one be created, so nothing half written stays behind. Any
    // thread; not from a signal handler.
    static void RemoveAllBeforeExit();

    explicit TPartFile(QString target);
    ~TPartFile();
    TPartFile(const TPartFile&) = delete;
    TPartFile& operator=(const TPartFile&) = delete;

    // Creates the temporary file; false when it cannot be made.
    bool Open();
    bool Write(const char* data, qint64 size);
    // Other names the same download may lie under already (the numbered
    // names of a picture saved by a run that had no history): Commit asks
    // for them and keeps the first that holds the same bytes instead of
    // writing a copy.
    void SetAdoptable(std::function<QStringList()> paths) { m_adoptable = std::move(paths); }
    // Closes the temporary file and gives it the target's name, unless a
    // file is already there (see the class). True when the target, or the
    // adoptable file named by FinalPath, holds the download's bytes.
    bool Commit();
    // Where the download's bytes lie after a successful Commit.
    const QString& FinalPath() const { return m_final; }
    // Commit found the target's name held by a different file and left it.
    bool NameTaken() const { return m_nameTaken; }
    // Commit found the temporary file gone (removed by someone else): this
    // download failed, nothing else did.
    bool Vanished() const { return m_vanished; }
    // Commit found the same bytes under the target's name and kept that file.
    bool Adopted() const { return m_adopted; }
    // The first bytes written (at most 512), for a look at what the file is.
    const QByteArray& Head() const { return m_head; }
    // The last bytes written (at most 1024), for a look at how it ends.
    const QByteArray& Tail() const { return m_tail; }
    qint64 Size() const { return m_size; }
    // The SHA-256 of every byte written, taken as they pass: reading the
    // file again would double the disk's work and could see other bytes.
    QByteArray Sha256() const { return m_hash.result(); }
    // The modification time Commit gives the file before it takes its name,
    // so the name never shows the time of saving first (milliseconds since
    // the epoch; unset keeps the time of saving).
    void SetModificationTime(qint64 msecsSinceEpoch) { m_mtimeMs = msecsSinceEpoch; }
    // Why the last step failed.
    const QString& ErrorString() const { return m_error; }

private:
    bool Fail(const QString& what);
    void Close();
    void Discard();
    // The file at path is a plain file with the download's bytes.
    bool HoldsSameBytes(const QString& path) const;
    // The files at mine and path are plain files with the same bytes.
    bool SameBytes(const QString& mine, const QString& path) const;
    // Drops the temporary file in favour of the file at path.
    bool Adopt(const QString& path);

    QString m_target;
    std::function<QStringList()> m_adoptable;
    QString m_final;
    QString m_temporary;
    int m_fd = -1;
    bool m_committed = false;
    bool m_nameTaken = false;
    bool m_adopted = false;
    bool m_vanished = false;
    qint64 m_size = 0;
    QString m_error;
    QByteArray m_head;
    QByteArray m_tail;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    std::optional<qint64> m_mtimeMs;
};
