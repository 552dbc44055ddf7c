#pragma once

#include <QByteArray>
#include <QString>

// A download written under a temporary name in its target's folder and
// renamed over the target only once complete, so a failed or interrupted
// transfer leaves neither a partial file under the final name nor a damaged
// earlier copy. The temporary name is short and hidden whatever the target's
// name. Without Commit the temporary file is removed. One thread at a time.
class TPartFile
{
public:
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
