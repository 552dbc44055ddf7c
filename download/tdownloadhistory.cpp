/*
 * Stores which saved paths each account's group already has, as one INI file per group with album
 * sections and escaped path keys holding "y". Both public record and lookup calls take m_mutex,
 * then Current, which returns the parsed copy from m_cache or reads the file again when its stat
 * stamp changed or is too fresh to trust. RecordDownloadedFiles changes that copy, saves it and
 * restamps it, so its own write is not taken for an outside change.
 */
#include "download/tdownloadhistory.h"

#include "core/datafolders.h"
#include "core/fileerror.h"
#include "download/safename.h"

#include <QFile>

#include <sys/stat.h>
#include <time.h>

namespace {

// IsAlreadyDownloaded counts any non-empty value as known, so this marker only needs to be
// non-empty.
const QString kKnown = QStringLiteral("y");

// Coarser than the modification-time tick of the local file systems.
constexpr qint64 kStampTickNs = 100'000'000;

qint64 NowNs()
{
    struct timespec now
    {
    };
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Wall-clock nanoseconds on the same scale as st_mtim, so Current can subtract one from the
    // other.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool needsEscape(QChar c, bool atEdge)
{
    const char16_t u = c.unicode();
    // Control characters and DEL are always escaped, blanks only at the ends, and the six
    // INI-special characters everywhere.
    if (u < 32 || u == 127)
        return true;
    if (atEdge && u == ' ')
        return true;
    return u == '%' || u == '=' || u == '[' || u == ']' || u == ';' || u == '#';
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    // Any other character gives -1, which leaves a % sequence undecoded in UnescapeIniName.
    return -1;
}

} // namespace

TDownloadHistory::TDownloadHistory() : m_root(HistoryRootFolder()) {}

TDownloadHistory::TDownloadHistory(const QString& rootFolder) : m_root(rootFolder) {}

QString TDownloadHistory::HistoryFilePath(const QString& userName, const QString& groupName) const
{
    // Example: group "main" of a user under root R gives R/<user>/main.ini, with both segments
    // passed through SafePathSegment first.
    return m_root + QLatin1Char('/') + SafePathSegment(userName) + QLatin1Char('/') +
           SafePathSegment(groupName) + QStringLiteral(".ini");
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
    // Example: "  a b " has lead 2 and trail 5, so it becomes "%20%20a b%20". A name of blanks
    // only has lead equal to its length and is escaped whole.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (needsEscape(c, i < lead || i >= trail) && c.unicode() < 128)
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
        // A % needs two characters after it; a trailing "%" or "%4", or a pair that is not hex, is
        // copied as it stands. Because EscapeIniName escapes % itself, a literal "%41" in a path
        // is stored as "%2541" and reads back as "%41".
        if (name.at(i) == QLatin1Char('%') && i + 2 < name.size()) {
            const int hi = hexValue(name.at(i + 1));
            const int lo = hexValue(name.at(i + 2));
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
    // A failed stat leaves exists false and every other field zero, so all missing files share one
    // stamp.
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
    // A missing file leaves an empty document, cached like any other, so lookups answer false
    // until the file appears and its stamp changes.
    if (stamp.exists) {
        QString error;
        std::optional<IniDocument> doc = IniDocument::Load(path, &error);
        // A failed load raises before the insert, so nothing is cached and the next call tries
        // again.
        if (!doc)
            throw TFileError(error);
        fresh.document = std::move(*doc);
    }
    // insert replaces any stale entry for path.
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
    // The album name is trimmed before escaping, here and in IsAlreadyDownloaded, so both reach
    // the same section.
    const QString section = EscapeIniName(albumName.trimmed());
    // The lock is taken after HistoryFilePath, which reads only m_root.
    std::lock_guard lock(m_mutex);
    CachedFile& cached = Current(file);
    for (const QString& path : paths)
        cached.document.SetValue(section, EscapeIniName(path), kKnown);
    QString error;
    if (!cached.document.Save(file, &error)) {
        // The copy in memory no longer matches the file; read it again next time.
        m_cache.remove(file);
        throw TFileError(error);
    }
    // Restamping after the save makes the next Current treat the file as this copy, and
    // writtenHere lets it do so even within the first tick.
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
        const std::optional<QString> value =
            cached.document.Value(EscapeIniName(albumName.trimmed()), EscapeIniName(path));
        // A key that is present with an empty value counts as not downloaded.
        return value && !value->isEmpty();
    } catch (const TFileError&) {
        // An unreadable history knows nothing; recording into it later
        // reports the failure to the run.
        return false;
    }
}
