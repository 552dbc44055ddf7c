#pragma once

#include <QByteArray>
#include <QString>

// A download written under a temporary name in its target's folder and
// renamed over the target only once complete, so a failed or interrupted
// transfer leaves neither a partial file under the final name nor a damaged
// earlier copy. The temporary name is short and hidden whatever the target's
// name. Without Commit the temporary file is removed. The data and then the
// folder are flushed to the disk before Commit returns, so a power cut never
// leaves an empty file under a name that was reported as saved. One thread
// at a time.
class TPartFile
{
public:
    // A temporary name of this process in folder: ".harvella-<pid>-<tag>.part".
    static QString TemporaryName(const QString& folder, const QString& tag);
    // Removes the temporary files a killed run left in folder: those of
    // processes that no longer run, and those of earlier versions (whose
    // names carry no process) once they are an hour old. Other files,
    // and the temporary files of running processes, stay.
    static void RemoveLeftovers(const QString& folder);
    // Flushes the folder's entries (a rename inside it) to the disk.
    static bool SyncFolder(const QString& folder);

    explicit TPartFile(QString target);
    ~TPartFile();
    TPartFile(const TPartFile&) = delete;
    TPartFile& operator=(const TPartFile&) = delete;

    // Creates the temporary file; false when it cannot be made.
    bool Open();
    bool Write(const char* data, qint64 size);
    // Closes the temporary file and puts it in place of the target.
    bool Commit();
    // The first bytes written (at most 512), for a look at what the file is.
    const QByteArray& Head() const { return m_head; }
    // Why the last step failed.
    const QString& ErrorString() const { return m_error; }

private:
    bool Fail(const QString& what);
    void Close();

    QString m_target;
    QString m_temporary;
    int m_fd = -1;
    bool m_committed = false;
    QString m_error;
    QByteArray m_head;
};
