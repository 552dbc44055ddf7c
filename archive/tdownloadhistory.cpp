#include "archive/tdownloadhistory.h"

#include "core/datafolders.h"
#include "core/safename.h"
#include "core/tfileerror.h"
#include "core/twholefilewriter.h"
#include "web/tgeneralutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

const QString kKnown = QStringLiteral("y");

// A path counts as recorded while its entry has a value: a refetch leaves
// the entry empty, as the document cannot delete a key.
bool Recorded(const TIniDocument& document, const QString& section, const QString& key)
{
    const std::optional<QString> value = document.Value(section, key);
    return value && !value->isEmpty();
}
// Escaping turns every "%" of an album name into "%25", so no album's
// section can have this name.
const QString kSourceSection = QStringLiteral("%source");
// More pictures than this wanting one name is no camera's doing.
constexpr int kMaxNumberedNames = 10000;

// The name of the lock file in each account's history folder. Every history
// file ends in ".ini" and every failed list in ".txt", so no group takes it.
const QString kLockFileName = QStringLiteral("history.lock");

// The exclusive lock of a history folder, held while the object lives:
// writers of the history files inside it take turns, also across processes.
// The lock is taken on a file opened for writing, as file systems that lock
// over the network (NFS) require; when it cannot be taken the write does not
// happen unprotected, the caller gets the error.
class FolderLock
{
public:
    explicit FolderLock(const QString& folder)
    {
        if (!QDir().mkpath(folder))
            throw TFileError(QStringLiteral("Cannot create the folder \"%1\"")
                                 .arg(QDir::toNativeSeparators(folder)));
        const QString lockFile = folder + QLatin1Char('/') + kLockFileName;
        // No link is followed, so the lock file is never created elsewhere,
        // and a pipe in its place fails instead of waiting for a reader.
        m_fd = ::open(QFile::encodeName(lockFile).constData(),
                      O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (m_fd < 0)
            throw Failure(lockFile);
        struct stat st
        {
        };
        const bool stated = ::fstat(m_fd, &st) == 0;
        if (!stated || !S_ISREG(st.st_mode)) {
            if (stated)
                errno = EINVAL; // a device: nothing to lock
            const TFileError error = Failure(lockFile);
            ::close(m_fd);
            throw error;
        }
        int rc = 0;
        while ((rc = ::flock(m_fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (rc != 0) {
            const TFileError error = Failure(lockFile);
            ::close(m_fd);
            throw error;
        }
    }
    ~FolderLock() { ::close(m_fd); } // closing releases the lock
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    static TFileError Failure(const QString& lockFile)
    {
        const int code = errno;
        return TFileError(QStringLiteral("Cannot lock the download history with \"%1\": %2")
                              .arg(QDir::toNativeSeparators(lockFile),
                                   QString::fromLocal8Bit(std::strerror(code ? code : EINVAL))));
    }

    int m_fd = -1;
};

// Coarser than the modification-time tick of the local file systems.
constexpr qint64 kStampTickNs = 100'000'000;

qint64 NowNs()
{
    struct timespec now
    {
    };
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool NeedsEscape(QChar c, bool atEdge)
{
    const char16_t u = c.unicode();
    if (u < 32 || u == 127)
        return true;
    if (atEdge && u == ' ')
        return true;
    return u == '%' || u == '=' || u == '[' || u == ']' || u == ';' || u == '#';
}

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

TDownloadHistory::TDownloadHistory() : m_root(HistoryRootFolder()) {}

TDownloadHistory::TDownloadHistory(const QString& rootFolder) : m_root(rootFolder) {}

QString TDownloadHistory::HistoryFilePath(const QString& userName, const QString& groupName) const
{
    return m_root + QLatin1Char('/') + SafePathSegment(userName) + QLatin1Char('/') +
           SafeFileName(groupName, QStringLiteral(".ini"));
}

QString TDownloadHistory::AccountFolder(const QString& userName) const
{
    return m_root + QLatin1Char('/') + SafePathSegment(userName);
}

QString TDownloadHistory::FailedListPath(const QString& userName, const QString& groupName) const
{
    return m_root + QLatin1Char('/') + SafePathSegment(userName) + QLatin1Char('/') +
           SafeFileName(groupName, QStringLiteral(".failed.txt"));
}

QString TDownloadHistory::PageTooLargeReason()
{
    return QStringLiteral("page larger than %1 MiB, not read")
        .arg(TGeneralUtils::kMaxPageBytes / (1024 * 1024));
}

QString TDownloadHistory::FailedLine(const QString& address, const QString& reason)
{
    return reason.isEmpty() ? address : address + QLatin1Char('\t') + reason;
}

void TDownloadHistory::WriteFailedAddresses(const QString& userName, const QString& groupName,
                                            const QStringList& addresses)
{
    const QString path = FailedListPath(userName, groupName);
    if (addresses.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QByteArray text;
    for (const QString& address : addresses)
        text += QString(address)
                    .replace(QLatin1Char('\n'), QLatin1String("%0A"))
                    .replace(QLatin1Char('\r'), QLatin1String("%0D"))
                    .toUtf8() +
                '\n';
    QString error;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        error = QStringLiteral("the folder cannot be created");
    else if (WriteWholeFile(path, text, wrKeepExisting, error))
        return;
    throw TFileError(
        QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), error));
}

QString TDownloadHistory::EscapeIniName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    // Blanks are escaped from each end up to the first other character, so
    // that the reader's trimming cannot eat them.
    qsizetype lead = 0;
    while (lead < name.size() && name.at(lead) == QLatin1Char(' '))
        ++lead;
    qsizetype trail = name.size();
    while (trail > lead && name.at(trail - 1) == QLatin1Char(' '))
        --trail;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (NeedsEscape(c, i < lead || i >= trail) && c.unicode() < 128)
            out += QLatin1Char('%') +
                   QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString TDownloadHistory::UnescapeIniName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name.at(i) == QLatin1Char('%') && i + 2 < name.size()) {
            const int hi = HexValue(name.at(i + 1));
            const int lo = HexValue(name.at(i + 2));
            if (hi >= 0 && lo >= 0) {
                out += QChar(char16_t(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out += name.at(i);
    }
    return out;
}

TDownloadHistory::FileStamp TDownloadHistory::StampOf(const QString& path)
{
    FileStamp stamp;
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

TDownloadHistory::CachedFile& TDownloadHistory::Current(const QString& path)
{
    const FileStamp stamp = StampOf(path);
    auto it = m_cache.find(path);
    // A file changed within one tick of the file system's clock after it was
    // read can keep its stamp; such a recent copy is read again, unless this
    // object wrote it (a rename gives every write a file of its own).
    if (it != m_cache.end() && it->stamp == stamp &&
        (it->writtenHere || it->readAtNs - stamp.mtimeNs > kStampTickNs))
        return *it;
    CachedFile fresh;
    fresh.stamp = stamp;
    fresh.readAtNs = NowNs();
    if (stamp.exists) {
        QString error;
        std::optional<TIniDocument> doc = TIniDocument::Load(path, &error, Qt::CaseSensitive);
        if (!doc)
            throw TFileError(error);
        fresh.document = std::move(*doc);
    }
    return *m_cache.insert(path, std::move(fresh));
}

void TDownloadHistory::RecordDownloadedFile(const QString& userName, const QString& groupName,
                                            const QString& albumName, const QString& path)
{
    RecordDownloadedFiles(userName, groupName, albumName, QStringList{path});
}

void TDownloadHistory::RecordDownloadedFiles(const QString& userName, const QString& groupName,
                                             const QString& albumName, const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const QString file = HistoryFilePath(userName, groupName);
    const QString section = EscapeIniName(albumName.trimmed());
    std::lock_guard lock(m_mutex);
    const FolderLock folderLock(QFileInfo(file).absolutePath());
    // Under the folder lock: what another process wrote meanwhile is read
    // first, so its entries are kept.
    CachedFile& cached = Current(file);
    const QHash<QString, QString> claims = m_claims.value(file);
    for (const QString& path : paths) {
        const QString key = EscapeIniName(path);
        // The source goes first: a picture found in its album without one
        // would pass for an earlier version's entry.
        if (const auto source = claims.constFind(path); source != claims.constEnd()) {
            cached.document.SetValue(kSourceSection, key, EscapeIniName(*source));
            if (cached.pathsBySource)
                cached.pathsBySource->insert(*source, path);
        }
        cached.document.SetValue(section, key, kKnown);
    }
    QString error;
    if (!cached.document.Save(file, &error)) {
        // The copy in memory no longer matches the file; read it again next time.
        m_cache.remove(file);
        throw TFileError(error);
    }
    cached.stamp = StampOf(file);
    cached.readAtNs = NowNs();
    cached.writtenHere = true;
}

QList<TDownloadHistory::Entry> TDownloadHistory::RecordedPictures(const QString& userName,
                                                                  const QString& groupName)
{
    const QString file = HistoryFilePath(userName, groupName);
    std::lock_guard lock(m_mutex);
    const TIniDocument& document = Current(file).document;
    QList<Entry> entries;
    for (const QString& section : document.Sections()) {
        if (section.isEmpty() || section == kSourceSection)
            continue;
        for (const QString& key : document.Keys(section))
            if (Recorded(document, section, key))
                entries.append({UnescapeIniName(section), UnescapeIniName(key)});
    }
    return entries;
}

void TDownloadHistory::ForgetDownloadedFiles(const QString& userName, const QString& groupName,
                                             const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const QString file = HistoryFilePath(userName, groupName);
    std::lock_guard lock(m_mutex);
    const FolderLock folderLock(QFileInfo(file).absolutePath());
    CachedFile& cached = Current(file);
    bool changed = false;
    for (const QString& section : cached.document.Sections()) {
        if (section == kSourceSection)
            continue;
        for (const QString& path : paths) {
            const QString key = EscapeIniName(path);
            if (Recorded(cached.document, section, key)) {
                cached.document.SetValue(section, key, QString());
                changed = true;
            }
        }
    }
    if (!changed)
        return;
    QString error;
    if (!cached.document.Save(file, &error)) {
        m_cache.remove(file);
        throw TFileError(error);
    }
    cached.stamp = StampOf(file);
    cached.readAtNs = NowNs();
    cached.writtenHere = true;
}

bool TDownloadHistory::IsAlreadyDownloaded(const QString& userName, const QString& groupName,
                                           const QString& albumName, const QString& path)
{
    const QString file = HistoryFilePath(userName, groupName);
    std::lock_guard lock(m_mutex);
    try {
        const CachedFile& cached = Current(file);
        return Recorded(cached.document, EscapeIniName(albumName.trimmed()), EscapeIniName(path));
    } catch (const TFileError&) {
        // An unreadable history knows nothing; recording into it later
        // reports the failure to the run.
        return false;
    }
}

TDownloadHistory::Claim
TDownloadHistory::ClaimPicturePath(const QString& userName, const QString& groupName,
                                   const QString& albumName, const QString& plainPath,
                                   const QString& source, const QStringList& taken)
{
    return FindPicturePath(userName, groupName, albumName, plainPath, source, taken, true);
}

QString TDownloadHistory::KnownPathOfSource(const QString& userName, const QString& groupName,
                                            const QString& albumName, const QString& source)
{
    const QString file = HistoryFilePath(userName, groupName);
    std::lock_guard lock(m_mutex);
    try {
        CachedFile& cached = Current(file);
        if (!cached.pathsBySource) {
            QHash<QString, QString> index;
            for (const QString& key : cached.document.Keys(kSourceSection))
                if (const auto owner = cached.document.Value(kSourceSection, key))
                    index.insert(UnescapeIniName(*owner), UnescapeIniName(key));
            cached.pathsBySource = std::move(index);
        }
        const QString path = cached.pathsBySource->value(source);
        if (path.isEmpty() ||
            !Recorded(cached.document, EscapeIniName(albumName.trimmed()), EscapeIniName(path)))
            return {};
        return path;
    } catch (const TFileError&) {
        return {};
    }
}

TDownloadHistory::Claim
TDownloadHistory::PeekPicturePath(const QString& userName, const QString& groupName,
                                  const QString& albumName, const QString& plainPath,
                                  const QString& source, const QStringList& taken)
{
    return FindPicturePath(userName, groupName, albumName, plainPath, source, taken, false);
}

void TDownloadHistory::MoveClaim(const QString& userName, const QString& groupName,
                                 const QString& from, const QString& to, const QString& source)
{
    const QString file = HistoryFilePath(userName, groupName);
    std::lock_guard lock(m_mutex);
    QHash<QString, QString>& claims = m_claims[file];
    if (const auto held = claims.constFind(from); held != claims.constEnd() && *held == source)
        claims.erase(held);
    claims.insert(to, source);
}

bool TDownloadHistory::RecordedForAnother(const QString& userName, const QString& groupName,
                                          const QString& albumName, const QString& path,
                                          const QString& source)
{
    const QString file = HistoryFilePath(userName, groupName);
    std::lock_guard lock(m_mutex);
    try {
        const TIniDocument& document = Current(file).document;
        const QString key = EscapeIniName(path);
        const std::optional<QString> value =
            document.Value(EscapeIniName(albumName.trimmed()), key);
        if (!value || value->isEmpty())
            return false;
        const std::optional<QString> owner = document.Value(kSourceSection, key);
        return !owner || UnescapeIniName(*owner) != source;
    } catch (const TFileError&) {
        return false;
    }
}

TDownloadHistory::Claim
TDownloadHistory::FindPicturePath(const QString& userName, const QString& groupName,
                                  const QString& albumName, const QString& plainPath,
                                  const QString& source, const QStringList& taken, bool claim)
{
    const QString file = HistoryFilePath(userName, groupName);
    const QString section = EscapeIniName(albumName.trimmed());
    std::lock_guard lock(m_mutex);
    const TIniDocument* document = nullptr;
    try {
        document = &Current(file).document;
    } catch (const TFileError&) {
        // An unreadable history knows nothing; recording reports it.
    }
    QHash<QString, QString>& claims = m_claims[file];
    for (int n = 1; n <= kMaxNumberedNames; ++n) {
        const QString path = n == 1 ? plainPath : NumberedPicturePath(plainPath, n);
        if (taken.contains(path))
            continue;
        const QString key = EscapeIniName(path);
        const bool recorded = document && Recorded(*document, section, key);
        const std::optional<QString> owner =
            document ? document->Value(kSourceSection, key) : std::nullopt;
        const auto claimed = claims.constFind(path);
        const bool free = claimed == claims.constEnd() || *claimed == source;
        if (recorded) {
            // An entry without a source was written by an earlier version:
            // the picture that asks for the plain path first is that one.
            const bool mine = owner ? UnescapeIniName(*owner) == source : n == 1;
            if (!mine || !free)
                continue;
        } else if (!free) {
            continue;
        }
        if (claim)
            claims.insert(path, source);
        return {path, recorded, recorded && !owner};
    }
    throw TFileError(QStringLiteral("Too many pictures want the name \"%1\"")
                         .arg(QDir::toNativeSeparators(plainPath)));
}
