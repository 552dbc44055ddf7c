#include "web/tpartfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qsizetype kHeadBytes = 512;

} // namespace

TPartFile::TPartFile(QString target) : m_target(std::move(target)) {}

TPartFile::~TPartFile()
{
    Close();
    if (!m_committed && !m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
}

bool TPartFile::Fail(const QString& what)
{
    m_error = QStringLiteral("%1 %2: %3")
                  .arg(what, m_target, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

void TPartFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool TPartFile::Open()
{
    const QString folder = QFileInfo(m_target).absolutePath();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name =
            folder + QStringLiteral("/.harvella-%1.part")
                         .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        // The mode is narrowed by the umask like any other new file.
        m_fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                      0666);
        if (m_fd >= 0) {
            m_temporary = name;
            return true;
        }
        if (errno != EEXIST)
            return Fail(QStringLiteral("Cannot create"));
    }
    return Fail(QStringLiteral("Cannot create"));
}

bool TPartFile::Write(const char* data, qint64 size)
{
    if (m_head.size() < kHeadBytes)
        m_head.append(data, qMin<qint64>(size, kHeadBytes - m_head.size()));
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return Fail(QStringLiteral("Cannot write"));
        }
        data += written;
        size -= written;
    }
    return true;
}

bool TPartFile::Commit()
{
    const int fd = m_fd;
    m_fd = -1;
    if (fd < 0 || ::close(fd) != 0)
        return Fail(QStringLiteral("Cannot write"));
    if (std::rename(QFile::encodeName(m_temporary).constData(),
                    QFile::encodeName(m_target).constData()) != 0)
        return Fail(QStringLiteral("Cannot replace"));
    m_committed = true;
    return true;
}
