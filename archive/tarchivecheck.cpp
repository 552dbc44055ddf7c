/*
 * Compares an account's archive in one save folder with the disk: the catalogue, the history and
 * the files actually lying in each group folder. Run first gathers each group's catalogued
 * entries, history entries and disk files to count the steps for progress, then sorts them into
 * gone, damaged, missing, renamed, history-only, temporary and foreign findings. Refetch takes
 * such a report: it moves damaged files aside, then makes the history and the catalogue forget the
 * damaged and missing paths. Run opens the catalogue read-only and writes nothing; only Refetch
 * changes files and records.
 */
#include "archive/tarchivecheck.h"

#include "archive/taccountarchive.h"
#include "archive/tcatalogue.h"
#include "archive/tdownloadhistory.h"
#include "core/absolutepath.h"
#include "core/renamenoreplace.h"
#include "core/safename.h"
#include "core/tfileerror.h"
#include "web/pictureend.h"
#include "web/tpartfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <memory>
#include <optional>

#include <dirent.h>
#include <sys/stat.h>

namespace {

const QString kDamagedSuffix = QStringLiteral(".damaged");
const QString kIndexPage = QStringLiteral("index.html");

// The SHA-256 of the file's bytes, or nothing when it cannot be read.
std::optional<QByteArray> HashOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the file to its end; a read error gives nothing rather than a partial hash.
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result();
}

bool IsFile(const QString& path)
{
    const QFileInfo info(path);
    // A symbolic link does not count as a file, even when it points to one.
    return info.isFile() && !info.isSymLink();
}

// A file found on the disk: its name as text, and its bytes when the text
// cannot name it (no valid UTF-8).
struct DiskFile
{
    QString path;
    QByteArray native;
};

struct DirCloser
{
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Every file below folder, links not followed, hidden ones too. Read as
// bytes: Qt's own listing passes over names that are no valid UTF-8, and a
// file the check cannot see would leave an archive "whole" that is not.
void ListFiles(const QByteArray& folder, QList<DiskFile>& files)
{
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.constData()));
    if (!dir)
        return;
    // Entries come in the file system's order; the list is not sorted.
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat st
        {
        };
        // lstat rather than stat: a link to a folder is not followed, a link to a file fails
        // S_ISREG below, and an entry that vanished since readdir is skipped.
        if (::lstat(path.constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            ListFiles(path, files);
            continue;
        }
        if (!S_ISREG(st.st_mode))
            continue;
        // native stays empty when the decoded name encodes back to the same bytes. Otherwise the
        // raw bytes are kept, so the file can still be reported by the name it really has.
        const QString text = QFile::decodeName(path);
        files.append(
            {QDir::cleanPath(text), QFile::encodeName(text) == path ? QByteArray() : path});
    }
}

} // namespace

TArchiveCheck::TArchiveCheck(TAccountArchive& archive) : m_archive(archive) {}

QStringList TArchiveCheck::ArchivedGroups()
{
    QStringList groups;
    // Catalogue groups keep their case and are compared exactly; only pictures inside this save
    // folder count.
    if (m_archive.OpenForCheck())
        for (const TCataloguePicture& picture : m_archive.Catalogue().Pictures())
            if (!groups.contains(picture.group) && PathInside(picture.path, m_archive.SaveFolder()))
                groups << picture.group;
    // A group only an earlier version recorded is known by its file's name.
    const QDir account(m_archive.History().AccountFolder(m_archive.UserName()));
    for (const QFileInfo& file : account.entryInfoList({QStringLiteral("*.ini")}, QDir::Files)) {
        const QString group = file.completeBaseName();
        // History files are compared without regard to case: a catalogue group "Cats" and a
        // history file "cats.ini" give one entry, "Cats".
        if (!groups.contains(group, Qt::CaseInsensitive))
            groups << group;
    }
    groups.sort(Qt::CaseInsensitive);
    return groups;
}

TArchiveReport TArchiveCheck::Run(const QStringList& groups, const Progress& progress)
{
    TArchiveReport report;
    report.userName = m_archive.UserName();
    report.catalogue = m_archive.CataloguePath();
    // A check creates no catalogue and writes none: without one, every
    // picture is the history's.
    const bool catalogued = m_archive.OpenForCheck();
    report.catalogueMovedAside = m_archive.MovedAside();
    const QDir account(m_archive.History().AccountFolder(m_archive.UserName()));
    // noRecord is set only when there is no catalogue, no moved-aside catalogue and no history
    // file. A damaged catalogue moved aside still counts as a record, and then the history alone
    // is checked.
    if (!catalogued && report.catalogueMovedAside.isEmpty() &&
        account.entryList({QStringLiteral("*.ini")}, QDir::Files).isEmpty()) {
        report.noRecord = true;
        return report;
    }
    const QString& saveFolder = m_archive.SaveFolder();
    // An empty request checks every archived group.
    const QStringList wanted = groups.isEmpty() ? ArchivedGroups() : groups;

    struct GroupWork
    {
        QString group;
        QList<TCataloguePicture> catalogued;
        QList<TDownloadHistory::Entry> recorded;
        QList<DiskFile> onDisk;
    };
    QList<GroupWork> work;
    int total = 0;
    for (const QString& group : wanted) {
        GroupWork item{group, {}, {}, {}};
        // Entries of another save folder are that folder's archive.
        for (const TCataloguePicture& picture : m_archive.Catalogue().Pictures(group))
            if (PathInside(picture.path, saveFolder))
                item.catalogued << picture;
        for (const TDownloadHistory::Entry& entry :
             m_archive.History().RecordedPictures(m_archive.UserName(), group))
            if (PathInside(entry.path, saveFolder))
                item.recorded << entry;
        const QString folder = m_archive.GroupFolder(group);
        ListFiles(QFile::encodeName(folder), item.onDisk);
        // A group with no entries and no folder is reported as unknown, not as empty, and adds no
        // steps.
        if (item.catalogued.isEmpty() && item.recorded.isEmpty() && !QFileInfo(folder).isDir()) {
            report.unknownGroups << group;
            continue;
        }
        // Counted before any check, so progress has a fixed total: a group with 3 catalogued
        // entries, 2 history entries and 4 disk files adds 9 steps.
        total += int(item.catalogued.size() + item.recorded.size() + item.onDisk.size());
        work << item;
    }

    int done = 0;
    // Progress gets (done, total) before each item, and false cancels: the report then holds the
    // findings so far, with cancelled set. Without a callback the check never stops early.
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
            // Paths are compared in absolute form, so a catalogue and a history that write one
            // file differently still match.
            recorded << AbsolutePath(picture.path);
            // A gone picture is reported, and its file is still checked like any other.
            if (picture.gone.isValid())
                report.gone.append({group, picture.path, picture.gone.toString(Qt::ISODate)});
            if (!IsFile(picture.path)) {
                missing << picture;
                continue;
            }
            const qint64 size = QFileInfo(picture.path).size();
            // The size is checked first; the file is hashed only when the sizes agree and the
            // catalogue holds a hash.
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
            const QString path = AbsolutePath(entry.path);
            // History entries the catalogue already covered are skipped, and a path repeated in
            // the history is reported once.
            if (recorded.contains(path))
                continue;
            recorded << path;
            // Every history-only entry is also listed as missing or damaged when its file is
            // absent or does not end as its format must.
            report.historyOnly.append({group, entry.path, {}});
            if (!IsFile(entry.path))
                report.missing.append({group, entry.path, {}});
            else if (!pictureend::FileEndsAsItsFormatEnds(entry.path))
                report.damaged.append(
                    {group, entry.path, QStringLiteral("does not end as its format must")});
        }
        const QString indexPage = AbsolutePath(m_archive.GroupFolder(group) + u'/' + kIndexPage);
        QList<DiskFile> unrecorded;
        for (const DiskFile& file : item.onDisk) {
            if (!step()) {
                report.cancelled = true;
                return report;
            }
            const QString name = QFileInfo(file.path).fileName();
            const QString path = AbsolutePath(file.path);
            // Temporary part files are reported on their own, whatever the records say.
            if (TPartFile::IsTemporaryName(name))
                report.temporary.append({group, file.path, {}, file.native});
            else if (!file.native.isEmpty() ||
                     (!recorded.contains(path) && !name.endsWith(kDamagedSuffix) &&
                      path != indexPage))
                unrecorded << file;
        }
        // A picture whose bytes lie under another name of its folder was
        // renamed (by the viewer, or by hand), not lost.
        for (const TCataloguePicture& picture : std::as_const(missing)) {
            const QString folder = QFileInfo(picture.path).absolutePath();
            qsizetype renamedTo = -1;
            // The first unrecorded file in the same folder with equal size and SHA-256 is taken.
            // Files kept by raw bytes are passed over, and a picture with no recorded hash never
            // matches.
            for (qsizetype i = 0; i < unrecorded.size() && renamedTo < 0; ++i) {
                const DiskFile& file = unrecorded[i];
                if (file.native.isEmpty() && QFileInfo(file.path).absolutePath() == folder &&
                    QFileInfo(file.path).size() == picture.size &&
                    HashOf(file.path) == picture.sha256)
                    renamedTo = i;
            }
            if (renamedTo < 0) {
                report.missing.append({group, picture.path, {}});
            } else {
                report.renamed.append({group, picture.path, unrecorded[renamedTo].path});
                // Removed, so one file cannot explain two missing pictures and is not reported as
                // foreign as well.
                unrecorded.removeAt(renamedTo);
            }
        }
        // What is left lies on the disk but is named by no record.
        for (const DiskFile& file : std::as_const(unrecorded))
            report.foreign.append({group, file.path, {}, file.native});
    }
    return report;
}

QStringList TArchiveCheck::Refetch(const TArchiveReport& report)
{
    QStringList keptAs;
    QHash<QString, QStringList> forget; // group -> paths
    for (const TArchiveFinding& finding : report.damaged) {
        QString aside;
        // Tries the path with the damaged suffix, then with ".2" added, and so on up to ".999".
        // Only EEXIST moves on to the next number; any other error ends the refetch with a
        // TFileError.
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
        // When all 999 names are taken, the refetch ends too. An exception leaves the files
        // already moved aside where they are, and nothing has been forgotten yet.
        if (aside.isEmpty())
            throw TFileError(QStringLiteral("Cannot rename %1").arg(finding.path));
        keptAs << aside;
        forget[finding.group] << finding.path;
    }
    // Missing files are only forgotten; there is nothing to move aside.
    for (const TArchiveFinding& finding : report.missing)
        forget[finding.group] << finding.path;
    if (forget.isEmpty())
        return keptAs;
    // The history forgets first, the reverse of recording: a kill between
    // the two leaves an entry the next check reports again, never a picture
    // the history knows and the catalogue does not describe.
    for (auto it = forget.cbegin(); it != forget.cend(); ++it)
        m_archive.History().ForgetDownloadedFiles(m_archive.UserName(), it.key(), it.value());
    // The catalogue is touched only when its file exists; without one, the history's forgetting is
    // all that happens.
    if (m_archive.OpenForRefetch()) {
        QStringList all;
        for (const QStringList& paths : std::as_const(forget))
            all << paths;
        m_archive.Catalogue().Forget(all);
    }
    return keptAs;
}
