#include "core/twholefilewriter.h"

#include "core/flushtodisk.h"
#include "core/temporarylease.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Follows a chain of links to the file it ends at, even one that does not
// exist yet; a loop leaves the name as it is.
QString FollowLinks(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// The marker that tells this writer's temporary files from other hidden
// files: ".<name>.~<pid>-<six letters>". The writer's lock on it tells a
// leftover of a killed run from a file being written.
const QString kTemporaryMark = QStringLiteral(".~");
// Room a temporary name needs beyond the target's name: the dot in front,
// the marker, a process number and the letters.
constexpr qsizetype kTemporaryExtraBytes = 1 + 2 + 10 + 1 + 6;
constexpr qsizetype kMaxNameBytes = 255;

// The longest start of name whose UTF-8 form fits maxBytes, never splitting
// a character.
QString CutToBytes(const QString& name, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < name.size()) {
        const qsizetype step = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        bytes += QStringView(name).mid(i, step).toUtf8().size();
        if (bytes > maxBytes)
            break;
        i += step;
    }
    return name.left(i);
}

// A long name is cut: the temporary file must fit where its target fits.
QString TemporaryStem(const QString& fileName)
{
    return CutToBytes(fileName, kMaxNameBytes - kTemporaryExtraBytes);
}

QByteArray TemporaryName(const QString& target)
{
    const QFileInfo info(target);
    const QString stem = TemporaryStem(info.fileName());
    QByteArray name =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + stem + kTemporaryMark +
                          QString::number(qint64(::getpid())) + QLatin1Char('-'));
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < 6; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return name;
}

bool ProcessRuns(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Removes what writers of this same file left when they were killed before
// their rename: ".<name>.~<pid>-<six letters>", a plain file no writer holds.
// Only this file's own temporary names are looked at; the folder may be the
// user's (an export's destination), and its other hidden files are theirs.
void RemoveLeftoversOfDeadWriters(const QString& target)
{
    const QFileInfo info(target);
    const QString stem = TemporaryStem(info.fileName());
    const QRegularExpression mine(
        QStringLiteral("^\\.%1\\.~(\\d+)-[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(stem)));
    const QDir dir(info.absolutePath());
    const QString pattern = QLatin1Char('.') + stem + kTemporaryMark + QLatin1Char('*');
    for (const QFileInfo& entry : dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = mine.match(entry.fileName());
        if (match.hasMatch() && !ProcessRuns(match.captured(1).toLongLong()))
            RemoveAbandonedTemporary(entry.absoluteFilePath());
    }
}

} // namespace

TWholeFileWriter::TWholeFileWriter(const QString& path, WholeFileRights rights)
    : m_target(rights == wrKeepExisting ? FollowLinks(path) : path), m_rights(rights)
{
}

TWholeFileWriter::~TWholeFileWriter()
{
    CloseAndRemove();
}

bool TWholeFileWriter::Fail(int code)
{
    if (!m_failed)
        m_error = QString::fromLocal8Bit(std::strerror(code ? code : EIO));
    m_failed = true;
    CloseAndRemove();
    return false;
}

void TWholeFileWriter::CloseAndRemove()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

bool TWholeFileWriter::Open()
{
    if (m_failed || m_fd >= 0)
        return Fail(EINVAL);
    const QByteArray target = QFile::encodeName(m_target);
    struct stat existing
    {
    };
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return Fail(EISDIR);
    // The rename would replace a file its owner made read-only.
    if (exists && m_rights == wrKeepExisting && ::access(target.constData(), W_OK) != 0)
        return Fail(errno);
    RemoveLeftoversOfDeadWriters(m_target);
    // Until it holds the existing file's permissions, nobody else may open it.
    const mode_t mode = m_rights == wrKeepExisting && !exists ? 0666 : 0600;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temporary = TemporaryName(m_target);
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                      mode);
        if (m_fd < 0) {
            const int code = errno;
            m_temporary.clear();
            if (code != EEXIST)
                return Fail(code);
        }
    }
    if (m_fd >= 0)
        HoldTemporaryLease(m_fd);
    if (m_fd < 0)
        return Fail(EEXIST);
    if (m_rights == wrKeepExisting && exists && ::fchmod(m_fd, existing.st_mode & 0777) != 0)
        return Fail(errno);
    return true;
}

bool TWholeFileWriter::Write(const char* data, qint64 size)
{
    if (m_failed || m_fd < 0)
        return Fail(EBADF);
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return Fail(errno);
        }
        data += written;
        size -= written;
    }
    return true;
}

bool TWholeFileWriter::Commit()
{
    if (m_failed || m_fd < 0)
        return Fail(EBADF);
    // On the disk before the name moves, or a crash could leave an empty file
    // in the earlier file's place. A file system that cannot flush is no failure.
    if (!FlushToDisk(m_fd))
        return Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    // The lease outlives the close that reports the last write errors: until
    // the rename, another writer must not take the file for a leftover.
    const int lease = ::dup(fd);
    const bool closed = ::close(fd) == 0;
    const int code = errno;
    const bool renamed =
        closed && ::rename(m_temporary.constData(), QFile::encodeName(m_target).constData()) == 0;
    const int renameCode = errno;
    if (lease >= 0)
        ::close(lease);
    if (!closed)
        return Fail(code);
    if (!renamed)
        return Fail(renameCode);
    m_temporary.clear();
    return true;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, WholeFileRights rights,
                    QString& error)
{
    TWholeFileWriter file(path, rights);
    if (file.Open() && file.Write(bytes) && file.Commit())
        return true;
    error = file.ErrorString();
    return false;
}
