#include "web/tpartfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qsizetype kHeadBytes = 512;
// A transfer that moved nothing for this long has long hit its time-out.
constexpr qint64 kOldLeftoverSecs = 3600;

bool ProcessRuns(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

QString TPartFile::TemporaryName(const QString& folder, const QString& tag)
{
    return folder + QStringLiteral("/.harvella-%1-%2.part").arg(qint64(::getpid())).arg(tag);
}

void TPartFile::RemoveLeftovers(const QString& folder)
{
    static const QRegularExpression current(
        QStringLiteral("^\\.harvella-(\\d+)-[0-9a-f]+\\.part$"));
    static const QRegularExpression earlier(
        QStringLiteral("^\\.harvella-([0-9a-f]{16}|[0-9a-f]{32})\\.part$"));
    const QDir dir(folder);
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-kOldLeftoverSecs);
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral(".harvella-*.part")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        const QRegularExpressionMatch mine = current.match(name);
        const bool leftover =
            mine.hasMatch() ? !ProcessRuns(mine.captured(1).toLongLong())
                            : earlier.match(name).hasMatch() && entry.lastModified().toUTC() < old;
        if (leftover)
            QFile::remove(entry.absoluteFilePath());
    }
}

bool TPartFile::SyncFolder(const QString& folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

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
            TemporaryName(folder, QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(),
                                                           16, 16, QLatin1Char('0')));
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
    // The data reaches the disk before the name does.
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0)
            ::close(fd);
        return Fail(QStringLiteral("Cannot write"));
    }
    if (::close(fd) != 0)
        return Fail(QStringLiteral("Cannot write"));
    if (std::rename(QFile::encodeName(m_temporary).constData(),
                    QFile::encodeName(m_target).constData()) != 0)
        return Fail(QStringLiteral("Cannot replace"));
    m_committed = true;
    if (!SyncFolder(QFileInfo(m_target).absolutePath()))
        return Fail(QStringLiteral("Cannot write"));
    return true;
}
