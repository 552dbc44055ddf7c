#include "web/tpartfile.h"

#include "core/flushtodisk.h"
#include "core/renamenoreplace.h"
#include "core/temporarylease.h"
#include "web/pictureend.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The head also feeds the content probe; the tail is what the picture-end
// rule reads, so it is that rule's length.
constexpr qsizetype kHeadBytes = 512;
constexpr qsizetype kTailBytes = pictureend::kTailBytes;
static_assert(kHeadBytes >= pictureend::kHeadBytes);
// A transfer that moved nothing for this long has long hit its time-out.
constexpr qint64 kOldLeftoverSecs = 3600;

bool ProcessRuns(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// The temporary files of this process that are open, so that a program
// ending at once can still remove them.
struct LiveTemporaries
{
    std::mutex mutex;
    std::set<QByteArray> names;
    bool closed = false;
};

LiveTemporaries& Live()
{
    // Never destroyed: a worker thread may still drop its file while the
    // process runs its exit handlers.
    static LiveTemporaries* const live = new LiveTemporaries;
    return *live;
}

// Closes the descriptor when it goes.
struct Fd
{
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Reads up to size bytes, fewer only at the end of the file; -1 on an error.
qint64 ReadFully(int fd, char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, data + done, size_t(size - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace

QString TPartFile::TemporaryName(const QString& folder, const QString& tag)
{
    return folder + QStringLiteral("/.harvella-%1-%2.part").arg(qint64(::getpid())).arg(tag);
}

namespace {

// The temporary names, this version's (with the writer's process) and
// earlier ones' (without): the one rule of IsTemporaryName and RemoveLeftovers.
const QRegularExpression& CurrentTemporaryName()
{
    static const QRegularExpression name(QStringLiteral("^\\.harvella-(\\d+)-[0-9a-f]+\\.part$"));
    return name;
}

const QRegularExpression& EarlierTemporaryName()
{
    static const QRegularExpression name(
        QStringLiteral("^\\.harvella-([0-9a-f]{16}|[0-9a-f]{32})\\.part$"));
    return name;
}

} // namespace

bool TPartFile::IsTemporaryName(const QString& fileName)
{
    return CurrentTemporaryName().match(fileName).hasMatch() ||
           EarlierTemporaryName().match(fileName).hasMatch();
}

void TPartFile::RemoveLeftovers(const QString& folder)
{
    const QRegularExpression& current = CurrentTemporaryName();
    const QRegularExpression& earlier = EarlierTemporaryName();
    const QDir dir(folder);
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-kOldLeftoverSecs);
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral(".harvella-*.part")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        const QRegularExpressionMatch mine = current.match(name);
        // A running process of this system keeps its file even where it took
        // no lock (an earlier version); beyond that, the lock decides.
        const bool candidate =
            mine.hasMatch() ? !ProcessRuns(mine.captured(1).toLongLong())
                            : earlier.match(name).hasMatch() && entry.lastModified().toUTC() < old;
        if (candidate)
            RemoveAbandonedTemporary(entry.absoluteFilePath());
    }
}

bool TPartFile::SyncFolder(const QString& folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = FlushToDisk(fd);
    ::close(fd);
    return synced;
}

void TPartFile::RemoveAllBeforeExit()
{
    LiveTemporaries& live = Live();
    std::lock_guard lock(live.mutex);
    live.closed = true;
    for (const QByteArray& name : live.names)
        ::unlink(name.constData());
    live.names.clear();
}

TPartFile::TPartFile(QString target) : m_target(std::move(target)) {}

TPartFile::~TPartFile()
{
    Close();
    if (!m_committed)
        Discard();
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

void TPartFile::Discard()
{
    if (m_temporary.isEmpty())
        return;
    const QByteArray name = QFile::encodeName(m_temporary);
    LiveTemporaries& live = Live();
    std::lock_guard lock(live.mutex);
    ::unlink(name.constData());
    live.names.erase(name);
    m_temporary.clear();
}

bool TPartFile::Open()
{
    const QString folder = QFileInfo(m_target).absolutePath();
    LiveTemporaries& live = Live();
    // Created under the lock: once the program has removed its temporary
    // files before ending, none comes after.
    std::lock_guard lock(live.mutex);
    if (live.closed) {
        errno = ECANCELED;
        return Fail(QStringLiteral("Cannot create"));
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name =
            TemporaryName(folder, QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(),
                                                           16, 16, QLatin1Char('0')));
        const QByteArray encoded = QFile::encodeName(name);
        // The mode is narrowed by the umask like any other new file.
        m_fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            HoldTemporaryLease(m_fd);
            m_temporary = name;
            live.names.insert(encoded);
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
    if (size >= kTailBytes) {
        m_tail = QByteArray(data + size - kTailBytes, kTailBytes);
    } else {
        m_tail.append(data, qsizetype(size));
        if (m_tail.size() > kTailBytes)
            m_tail.remove(0, m_tail.size() - kTailBytes);
    }
    m_hash.addData(QByteArrayView(data, qsizetype(size)));
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return Fail(QStringLiteral("Cannot write"));
        }
        data += written;
        size -= written;
        m_size += written;
    }
    return true;
}

bool TPartFile::HoldsSameBytes(const QString& path) const
{
    return SameBytes(m_temporary, path);
}

bool TPartFile::SameBytes(const QString& mine, const QString& path) const
{
    Fd target{::open(QFile::encodeName(path).constData(),
                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    struct stat st
    {
    };
    if (target.fd < 0 || ::fstat(target.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size != m_size)
        return false;
    Fd ours{::open(QFile::encodeName(mine).constData(), O_RDONLY | O_CLOEXEC)};
    if (ours.fd < 0)
        return false;
    constexpr qint64 kChunk = 64 * 1024;
    QByteArray a(kChunk, Qt::Uninitialized);
    QByteArray b(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 got = ReadFully(ours.fd, a.data(), kChunk);
        if (got < 0 || ReadFully(target.fd, b.data(), kChunk) != got)
            return false;
        if (std::memcmp(a.constData(), b.constData(), size_t(got)) != 0)
            return false;
        if (got < kChunk)
            return true;
    }
}

bool TPartFile::Adopt(const QString& path)
{
    // What is there is this download already: it stays, the copy goes.
    m_adopted = true;
    m_final = path;
    Discard();
    m_committed = true;
    return true;
}

bool TPartFile::Commit()
{
    const int fd = m_fd;
    m_fd = -1;
    if (fd >= 0 && m_mtimeMs) {
        // A time the file system refuses leaves the time of saving: the
        // picture matters, its date does not.
        const timespec times[2] = {{0, UTIME_OMIT},
                                   {time_t(*m_mtimeMs / 1000), long(*m_mtimeMs % 1000) * 1000000}};
        ::futimens(fd, times);
    }
    // The data reaches the disk before the name does.
    if (fd < 0 || !FlushToDisk(fd)) {
        if (fd >= 0)
            ::close(fd);
        return Fail(QStringLiteral("Cannot write"));
    }
    // The lease outlives the close that reports the last write errors: until
    // the rename, another run must not take the file for a leftover.
    Fd lease{::dup(fd)};
    if (::close(fd) != 0)
        return Fail(QStringLiteral("Cannot write"));
    // Writers of other processes into this folder take turns between the
    // look at the names that may hold these bytes and the rename, so that
    // two runs at once never both write a copy. Where a folder cannot be
    // locked, the look after the rename below still catches most.
    Fd folder{m_adoptable
                  ? ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                  : -1};
    if (folder.fd >= 0)
        while (::flock(folder.fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    if (m_adoptable)
        for (const QString& other : m_adoptable())
            if (other != m_target && HoldsSameBytes(other))
                return Adopt(other);
    const int error = RenameNoReplace(m_temporary, m_target);
    if (error == EEXIST) {
        if (!HoldsSameBytes(m_target)) {
            m_nameTaken = true;
            errno = EEXIST;
            return Fail(QStringLiteral("Another file holds the name"));
        }
        return Adopt(m_target);
    }
    if (error == ENOENT && !QFileInfo::exists(m_temporary)) {
        // Someone removed the file being written: this download is lost,
        // the run is not.
        m_vanished = true;
        errno = error;
        return Fail(QStringLiteral("The temporary file vanished before it became"));
    }
    if (error != 0) {
        errno = error;
        return Fail(QStringLiteral("Cannot rename to"));
    }
    m_committed = true;
    m_final = m_target;
    {
        LiveTemporaries& live = Live();
        std::lock_guard lock(live.mutex);
        live.names.erase(QFile::encodeName(m_temporary));
    }
    if (m_adoptable) {
        // Another process may have put the same bytes under an earlier name
        // while this one wrote: of two copies, the earlier name stays (each
        // writer keeps that one), and the file just made goes.
        const QStringList names = m_adoptable();
        for (const QString& other : names) {
            if (other == m_target)
                break;
            if (SameBytes(m_target, other)) {
                ::unlink(QFile::encodeName(m_target).constData());
                m_adopted = true;
                m_final = other;
                break;
            }
        }
    }
    // The picture is in place; a folder whose file system cannot flush its
    // entries is no failure, as for every file written whole.
    if (!SyncFolder(QFileInfo(m_target).absolutePath()))
        return Fail(QStringLiteral("Cannot write"));
    return true;
}
