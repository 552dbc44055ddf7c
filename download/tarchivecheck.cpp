/*
 * Compares an account's saved pictures with the catalogue, the download history and the files on
 * disk, and can set damaged pictures aside so they are fetched again. Run gathers, for each group,
 * its catalogued pictures, its history entries and every file under its folder, and then sorts
 * them into gone, damaged, missing, renamed, history-only, temporary and foreign findings. A path
 * the catalogue describes is not judged again from the history. Refetch takes such a report,
 * renames each damaged file to a free ".damaged" name, and then has the history and the catalogue
 * forget the damaged and missing paths.
 */
#include "download/tarchivecheck.h"

#include "core/renamenoreplace.h"
#include "core/safename.h"
#include "core/tfileerror.h"
#include "download/tcatalogue.h"
#include "download/tdownloadhistory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <optional>

namespace {

// Files renamed by Refetch carry this suffix, and Run passes over them so they are not reported as
// foreign.
const QString kDamagedSuffix = QStringLiteral(".damaged");
// The group folder's index page is not a picture, so Run never reports it as foreign.
const QString kIndexPage = QStringLiteral("index.html");

// The SHA-256 of the file's bytes, or nothing when it cannot be read.
std::optional<QByteArray> HashOf(const QString& path)
{
    // A read that fails partway also gives nothing, and nothing never equals a stored hash, so an
    // unreadable file counts as differing.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result();
}

// A symbolic link is not taken as the picture, so a catalogued path that is a link goes to the
// renamed-or-missing matching.
bool IsFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

} // namespace

TArchiveCheck::TArchiveCheck(QString saveDir, TDownloadHistory& history, QString userName)
    : m_saveDir(std::move(saveDir)), m_history(history), m_userName(std::move(userName))
{
}

// Run and ArchivedGroups test that this path exists before opening it, so a check never creates a
// catalogue.
QString TArchiveCheck::CataloguePath() const
{
    return TCatalogue::PathFor(m_history.AccountFolder(m_userName));
}

// Both the prefix and the ".part" ending must match; Run reports such files as temporary rather
// than foreign.
bool TArchiveCheck::IsTemporaryName(const QString& fileName)
{
    return fileName.startsWith(QLatin1String(".harvella-")) &&
           fileName.endsWith(QLatin1String(".part"));
}

// An unreadable file counts as broken, while any format other than JPEG or PNG counts as whole.
// Only the first 8 and the last 1024 bytes are read, and for a file under 1024 bytes the seek
// clamps to 0, so the tail is the whole file.
bool TArchiveCheck::EndsBroken(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray head = file.read(8);
    constexpr qint64 kTail = 1024;
    file.seek(qMax<qint64>(0, file.size() - kTail));
    const QByteArray tail = file.read(kTail);
    // Cameras write bytes of their own after a JPEG's end marker, so the
    // marker need only be near the end.
    if (head.startsWith("\xFF\xD8"))
        return !tail.contains("\xFF\xD9");
    // The PNG must end with the exact 12-byte IEND chunk, and the explicit length keeps its
    // leading zero bytes.
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return !tail.endsWith(QByteArrayView("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
    return false;
}

// Catalogue groups come first, in its order and without exact repeats. Then come the base names of
// the account folder's .ini files that are not already listed, compared ignoring case. The whole
// list is sorted ignoring case.
QStringList TArchiveCheck::ArchivedGroups()
{
    QStringList groups;
    if (QFileInfo::exists(CataloguePath())) {
        TCatalogue catalogue(CataloguePath());
        catalogue.Open();
        for (const TCataloguePicture& picture : catalogue.Pictures())
            if (!groups.contains(picture.group))
                groups << picture.group;
    }
    // A group only an earlier version recorded is known by its file's name.
    const QDir account(m_history.AccountFolder(m_userName));
    for (const QFileInfo& file : account.entryInfoList({QStringLiteral("*.ini")}, QDir::Files)) {
        const QString group = file.completeBaseName();
        if (!groups.contains(group, Qt::CaseInsensitive))
            groups << group;
    }
    groups.sort(Qt::CaseInsensitive);
    return groups;
}

// An empty list checks every archived group. When the progress callback returns false, the partial
// report is returned with cancelled set.
TArchiveReport TArchiveCheck::Run(const QStringList& groups, const Progress& progress)
{
    TArchiveReport report;
    // A check creates no catalogue: without one, every picture is the history's.
    std::optional<TCatalogue> catalogue;
    if (QFileInfo::exists(CataloguePath())) {
        catalogue.emplace(CataloguePath());
        catalogue->Open();
        report.catalogueMovedAside = catalogue->MovedAside();
    }
    const QStringList wanted = groups.isEmpty() ? ArchivedGroups() : groups;

    struct GroupWork
    {
        QString group;
        QList<TCataloguePicture> catalogued;
        QList<TDownloadHistory::Entry> recorded;
        QStringList onDisk;
    };
    QList<GroupWork> work;
    int total = 0;
    for (const QString& group : wanted) {
        GroupWork item{group,
                       catalogue ? catalogue->Pictures(group) : QList<TCataloguePicture>(),
                       m_history.RecordedPictures(m_userName, group),
                       {}};
        const QString folder = GroupFolderPath(m_saveDir, group);
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            item.onDisk << QDir::cleanPath(it.next());
        // A group with no catalogue entries, no history entries and no folder is reported unknown
        // and adds nothing to the total.
        if (item.catalogued.isEmpty() && item.recorded.isEmpty() && !QFileInfo(folder).isDir()) {
            report.unknownGroups << group;
            continue;
        }
        // Each pass below calls step once per item counted here. For example, 3 catalogued
        // pictures, 2 entries and 4 files add 9, so done reaches total exactly when an uncancelled
        // run ends.
        total += int(item.catalogued.size() + item.recorded.size() + item.onDisk.size());
        work << item;
    }

    int done = 0;
    // Without a callback, every step goes on.
    const auto step = [&] { return !progress || progress(++done, total); };
    for (const GroupWork& item : std::as_const(work)) {
        const QString& group = item.group;
        QSet<QString> recorded;
        QList<TCataloguePicture> missing;
        for (const TCataloguePicture& picture : item.catalogued) {
            if (!step()) {
                report.cancelled = true;
                return report;
            }
            // These cleaned paths let later passes skip the history entries and disk files of
            // pictures already judged.
            recorded << QDir::cleanPath(picture.path);
            // A gone picture is still checked on disk like any other.
            if (picture.gone.isValid())
                report.gone.append({group, picture.path, picture.gone.toString(Qt::ISODate)});
            if (!IsFile(picture.path)) {
                missing << picture;
                continue;
            }
            const qint64 size = QFileInfo(picture.path).size();
            // The hash is compared only when the sizes agree and a hash was stored, so a picture
            // without one is judged by size alone.
            if (size != picture.size) {
                report.damaged.append(
                    {group, picture.path,
                     QStringLiteral("size %1, recorded %2").arg(size).arg(picture.size)});
            } else if (!picture.sha256.isEmpty() && HashOf(picture.path) != picture.sha256) {
                report.damaged.append({group, picture.path, QStringLiteral("SHA-256 differs")});
            }
        }
        for (const TDownloadHistory::Entry& entry : item.recorded) {
            if (!step()) {
                report.cancelled = true;
                return report;
            }
            const QString path = QDir::cleanPath(entry.path);
            if (recorded.contains(path))
                continue;
            recorded << path;
            // Every entry outside the catalogue is reported history-only, and also missing or
            // damaged when it is. With no stored size or hash, only the format's ending can be
            // checked.
            report.historyOnly.append({group, entry.path, {}});
            if (!IsFile(entry.path))
                report.missing.append({group, entry.path, {}});
            else if (EndsBroken(entry.path))
                report.damaged.append(
                    {group, entry.path, QStringLiteral("does not end as its format must")});
        }
        QStringList unrecorded;
        for (const QString& path : item.onDisk) {
            if (!step()) {
                report.cancelled = true;
                return report;
            }
            const QString name = QFileInfo(path).fileName();
            // The temporary test comes first, so a temporary file is reported even when its path
            // is recorded.
            if (IsTemporaryName(name))
                report.temporary.append({group, path, {}});
            else if (!recorded.contains(path) && !name.endsWith(kDamagedSuffix) &&
                     path != QDir::cleanPath(GroupFolderPath(m_saveDir, group) + u'/' + kIndexPage))
                unrecorded << path;
        }
        // A picture whose bytes lie under another name of its folder was
        // renamed (by the viewer, or by hand), not lost.
        for (const TCataloguePicture& picture : std::as_const(missing)) {
            // A match needs the same folder, size and hash. The first match wins and is removed,
            // so two missing pictures never claim one file, and a picture without a stored hash
            // never matches.
            const QString folder = QFileInfo(picture.path).absolutePath();
            QString renamedTo;
            for (const QString& path : std::as_const(unrecorded)) {
                if (QFileInfo(path).absolutePath() == folder &&
                    QFileInfo(path).size() == picture.size && HashOf(path) == picture.sha256) {
                    renamedTo = path;
                    break;
                }
            }
            if (renamedTo.isEmpty()) {
                report.missing.append({group, picture.path, {}});
            } else {
                unrecorded.removeOne(renamedTo);
                report.renamed.append({group, picture.path, renamedTo});
            }
        }
        // Files left unmatched after the renames are reported as foreign.
        for (const QString& path : std::as_const(unrecorded))
            report.foreign.append({group, path, {}});
    }
    return report;
}

// Returns the names the damaged files were moved to.
QStringList TArchiveCheck::Refetch(const TArchiveReport& report)
{
    QStringList keptAs;
    QHash<QString, QStringList> forget; // group -> paths
    for (const TArchiveFinding& finding : report.damaged) {
        QString aside;
        // The names tried are "x.damaged", then "x.damaged.2" up to "x.damaged.999". A taken name
        // moves on to the next, any other error throws, and all names taken also throws.
        for (int n = 1; n < 1000 && aside.isEmpty(); ++n) {
            const QString name =
                finding.path + kDamagedSuffix + (n == 1 ? QString() : QStringLiteral(".%1").arg(n));
            const int error = RenameNoReplace(finding.path, name);
            if (error == 0)
                aside = name;
            else if (error != EEXIST)
                throw TFileError(QStringLiteral("Cannot rename %1: %2")
                                     .arg(finding.path, QString::fromLocal8Bit(strerror(error))));
        }
        if (aside.isEmpty())
            throw TFileError(QStringLiteral("Cannot rename %1").arg(finding.path));
        keptAs << aside;
        forget[finding.group] << finding.path;
    }
    // Missing pictures have nothing to rename; they are only forgotten.
    for (const TArchiveFinding& finding : report.missing)
        forget[finding.group] << finding.path;
    if (forget.isEmpty())
        return keptAs;
    // The history forgets first, the reverse of recording: a kill between
    // the two leaves an entry the next check reports again, never a picture
    // the history knows and the catalogue does not describe.
    for (auto it = forget.cbegin(); it != forget.cend(); ++it)
        m_history.ForgetDownloadedFiles(m_userName, it.key(), it.value());
    // The catalogue forgets every group's paths in one call. Without a catalogue there is nothing
    // to forget and none is created.
    if (QFileInfo::exists(CataloguePath())) {
        TCatalogue catalogue(CataloguePath());
        catalogue.Open();
        QStringList all;
        for (const QStringList& paths : std::as_const(forget))
            all << paths;
        catalogue.Forget(all);
    }
    return keptAs;
}
