/*
 * Writes a file through a uniquely named hidden temporary file beside the target, using POSIX
 * calls so that the file's mode and syncing are under direct control. TemporaryFile owns the name
 * and the descriptor. When destroyed, it closes the descriptor and deletes the file unless the
 * rename moved it into place. WritePrivateFile drives it through open, write, close and rename,
 * and stops at the first step that fails.
 */
#include "maintenance/privatefile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The temporary file: closed, and removed unless it was put in place.
class TemporaryFile
{
public:
    // For target /d/Opts.ini the template is /d/.Opts.ini.XXXXXX; mkostemp replaces the six X's in
    // place, so m_name then holds the real name.
    explicit TemporaryFile(const QString& target)
        : m_name(QFile::encodeName(QFileInfo(target).absolutePath() + QStringLiteral("/.") +
                                   QFileInfo(target).fileName() + QStringLiteral(".XXXXXX")))
    {
        // mkostemp creates the file with mode 0600 and O_EXCL.
        m_fd = ::mkostemp(m_name.data(), O_CLOEXEC);
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_created)
            ::unlink(m_name.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Must be called before writing, because it records whether the file exists; the destructor
    // deletes the file only in that case.
    bool Opened()
    {
        m_created = m_fd >= 0;
        return m_created;
    }

    bool WriteAll(const QByteArray& bytes)
    {
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            // write may take fewer bytes than asked or be interrupted, so the loop resumes where
            // it stopped; fsync gets the bytes to disk before the rename exposes them.
            const ssize_t written = ::write(m_fd, data, size_t(left));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data += written;
            left -= written;
        }
        return ::fsync(m_fd) == 0;
    }

    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

    bool MoveTo(const QString& target)
    {
        if (::rename(m_name.constData(), QFile::encodeName(target).constData()) != 0)
            return false;
        m_created = false;
        return true;
    }

private:
    QByteArray m_name;
    int m_fd = -1;
    bool m_created = false;
};

} // namespace

bool WritePrivateFile(const QString& path, const QByteArray& bytes, QString& error)
{
    TemporaryFile file(path);
    if (file.Opened() && file.WriteAll(bytes) && file.Close() && file.MoveTo(path))
        return true;
    // errno still holds the code of the call that failed, because the && chain stops right after
    // that call.
    error = systemError();
    return false;
}
