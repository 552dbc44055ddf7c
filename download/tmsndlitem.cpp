#include "download/tmsndlitem.h"

#include "core/tfileerror.h"

#include "archive/tdownloadhistory.h"
#include "core/absolutepath.h"
#include "core/iviewerhandoff.h"
#include "core/safename.h"
#include "core/textutil.h"
#include "core/tmsndownloadoptions.h"
#include "core/tstoprequests.h"
#include "web/iwebaccess.h"
#include "web/servicepages.h"

#include <QFileInfo>

#include <cctype>
#include <optional>

namespace {

// Decodes a URL form value: "+" is a blank, "%%" a "%", "%" and two hex
// digits that byte. Anything else after a "%" is malformed.
std::optional<QString> DecodeFormValue(const QString& text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c == '+') {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else if (i + 1 < in.size() && in.at(i + 1) == '%') {
            out += '%';
            ++i;
        } else {
            const QByteArray hex = in.mid(i + 1, 2);
            const auto isHex = [](char h) { return std::isxdigit(static_cast<unsigned char>(h)); };
            if (hex.size() != 2 || !isHex(hex.at(0)) || !isHex(hex.at(1)))
                return std::nullopt;
            out += char(hex.toInt(nullptr, 16));
            i += 2;
        }
    }
    return QString::fromUtf8(out);
}

bool FileOrLinkExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

TMSNDLItem::TMSNDLItem(const QString& userName, const QString& groupName, const QString& albumName,
                       const QString& photoPageAddress, const QString& referer,
                       const TMSNDownloadOptions& options, const TDownloadServices& services)
    : m_userName(userName), m_groupName(groupName), m_albumName(albumName),
      m_photoPage(photoPageAddress), m_referer(referer), m_options(options), m_services(services)
{
}

TMSNDLItem::~TMSNDLItem()
{
    if (m_thread.joinable())
        m_thread.join();
}

void TMSNDLItem::Start(std::function<void(TMSNDLItem&)> onEnded)
{
    m_thread = std::thread([this, onEnded = std::move(onEnded)] {
        Run();
        onEnded(*this);
    });
}

void TMSNDLItem::Run()
{
    try {
        RunSteps();
    } catch (const TFileError& error) {
        m_saved = false;
        m_lastError = kErrorLocalFile;
        m_localFileError = error.Message();
    } catch (...) {
        // A worker's end is reported whatever happened inside it.
        m_saved = false;
        if (m_lastError == 0)
            m_lastError = kErrorLocalFile;
    }
    const bool stopped = m_services.stop && m_services.stop->AnyRequested();
    if (!m_saved && !m_skippedDuplicate && !m_wouldFetch && !stopped)
        m_failedAddress = TDownloadHistory::FailedLine(
            m_imageUrl.isEmpty() ? m_photoPage : m_imageUrl, m_failureReason);
}

bool TMSNDLItem::KnownWithoutRequest()
{
    // The full walk reads every photo page, for a picture replaced under the
    // same page.
    if (!m_options.boolIgnoreDuplicated || m_options.boolFullWalk)
        return false;
    const QString known = m_services.history->KnownPathOfSource(
        m_userName, m_groupName, m_albumName, PictureSource(m_photoPage));
    // Known in this save folder: a run into another folder saves the
    // picture there as before.
    // Both are taken as facts: the history may hold a path written under
    // another spelling of the same folder.
    if (known.isEmpty() || !PathInside(known, GroupFolderPath(m_options.strSaveDir, m_groupName)))
        return false;
    m_savedPath = known;
    m_skippedDuplicate = true;
    return true;
}

void TMSNDLItem::RunSteps()
{
    const QString imageUrl = ReadPhotoPage();
    m_imageUrl = imageUrl;
    if (imageUrl.isEmpty())
        return;
    const QString fileName = FileNameFromImageUrl(imageUrl);
    if (fileName.isEmpty()) {
        m_lastError = kErrorLocalFile;
        return;
    }
    // The path comes from the history also when known pictures are fetched
    // again: two pictures that want one name must keep the names they got.
    const QString plainPath =
        LocalPicturePath(m_options.strSaveDir, m_groupName, m_albumName, fileName);
    const QString source = PictureSource(m_photoPage);
    TDownloadHistory& history = *m_services.history;
    TDownloadHistory::Claim claim =
        history.ClaimPicturePath(m_userName, m_groupName, m_albumName, plainPath, source);
    if (!claim.known && FileOrLinkExists(claim.path)) {
        // A file the history does not give to this picture holds the name.
        // An earlier run may have saved the picture under a later number for
        // just that reason; then it is known there. The look ahead holds no
        // name: the numbers on the disk belong to the pictures that have them.
        const TDownloadHistory::Claim later = history.PeekPicturePath(
            m_userName, m_groupName, m_albumName, plainPath, source, {claim.path});
        if (later.known) {
            history.MoveClaim(m_userName, m_groupName, claim.path, later.path, source);
            claim = later;
        }
    }
    m_savedPath = claim.path;

    if (m_options.boolIgnoreDuplicated && claim.known && !m_options.boolFullWalk) {
        m_skippedDuplicate = true;
        m_knownWithoutSource = claim.sourceless;
        return;
    }
    // The full walk fetches a known picture again to see whether it changed
    // under the same photo page: the same bytes stay where they are and the
    // picture counts as known; other bytes are kept beside them under the
    // next number, as when known pictures are fetched again on purpose.
    const bool comparing =
        m_options.boolIgnoreDuplicated && claim.known && FileOrLinkExists(m_savedPath);
    const QString knownPath = m_savedPath;
    // A picture the history does not know may still lie under its name or a
    // numbered one (a run without the history, another run at once): the
    // file with its bytes is kept, and only a picture found nowhere takes a
    // name no file has.
    const TAdoptableFiles adoptable = claim.known ? TAdoptableFiles() : [this, plainPath, source] {
        return NamesOnDisk(plainPath, source);
    };
    QStringList taken;
    if (!claim.known && FileOrLinkExists(m_savedPath)) {
        taken = NamesOnDisk(plainPath, QString());
        m_savedPath = ClaimInstead(plainPath, source, taken);
    }
    if (m_options.dryRun) {
        m_wouldFetch = true;
        return;
    }
    while (!(m_saved = DownloadPicture(imageUrl, adoptable)) && m_nameTaken) {
        // A different file holds the name (the user's, a renamed picture,
        // one the history forgot) and keeps it: the picture takes the next
        // numbered name, as a second picture of that name would. The web
        // keeps no download past its call, so the picture is fetched again.
        taken << m_savedPath;
        m_savedPath = ClaimInstead(plainPath, source, taken);
    }
    // The file was there and is never replaced: saved under its name, the
    // download held its very bytes.
    if (comparing && m_saved && m_savedPath == knownPath) {
        m_saved = false;
        m_skippedDuplicate = true;
        m_knownWithoutSource = claim.sourceless;
        return;
    }
    if (m_saved && m_services.viewer)
        m_services.viewer->SendToViewer(m_savedPath);
}

QString TMSNDLItem::ClaimInstead(const QString& plainPath, const QString& source,
                                 const QStringList& taken)
{
    TDownloadHistory& history = *m_services.history;
    const QString path =
        history.ClaimPicturePath(m_userName, m_groupName, m_albumName, plainPath, source, taken)
            .path;
    // The name given up is free for the picture whose file holds it.
    history.MoveClaim(m_userName, m_groupName, m_savedPath, path, source);
    return path;
}

QStringList TMSNDLItem::NamesOnDisk(const QString& plainPath, const QString& source) const
{
    // A name the user deleted leaves a gap; a few gaps in a row end the names.
    constexpr int kGapsToEnd = 3;
    QStringList names;
    int gaps = 0;
    for (int n = 1; gaps < kGapsToEnd; ++n) {
        const QString path = n == 1 ? plainPath : NumberedPicturePath(plainPath, n);
        if (!FileOrLinkExists(path)) {
            ++gaps;
            continue;
        }
        gaps = 0;
        if (source.isEmpty() || !m_services.history->RecordedForAnother(m_userName, m_groupName,
                                                                        m_albumName, path, source))
            names << path;
    }
    return names;
}

QString TMSNDLItem::ReadPhotoPage()
{
    // A photo page always shows its picture (an image under "_Secure/"); one
    // without it, or a page that is recognisably something else, is asked for
    // once more before the picture counts as failed.
    IWebAccess& web = *m_services.web;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0 && m_services.stop && m_services.stop->AnyRequested())
            break;
        const TFetchResult page = web.FetchPage(m_photoPage, m_referer);
        const TPageFault fault = RecognisePageFault(page);
        if (page.tooLarge || !page.reason.isEmpty()) {
            // The same page would be as large again; a server that asked
            // for a longer pause than a run waits would ask again.
            m_lastError = page.status;
            m_failureReason = page.tooLarge ? TDownloadHistory::PageTooLargeReason() : page.reason;
            break;
        }
        if (fault == pfFailed) {
            m_lastError = page.status;
            continue;
        }
        if (fault != pfNone) {
            m_lastError = kErrorNoImage;
            continue;
        }
        web.SaveDebugText(QStringLiteral("msn.html"), page.text);
        const QString imageUrl = FindSecureImageUrl(web.ExtractImageSources(page.text));
        if (!imageUrl.isEmpty())
            return imageUrl;
        m_lastError = kErrorNoImage;
    }
    return {};
}

bool TMSNDLItem::DownloadPicture(const QString& imageUrl, const TAdoptableFiles& adoptable)
{
    // The web writes the transfer under a name of its own and gives it the
    // picture's name only when it is complete and really a picture, so
    // neither a broken transfer nor an error page ever sits under that name.
    // It never takes the name from another file: the same bytes there count
    // as this picture saved, other bytes leave the name taken.
    const TFetchResult result = m_services.web->FetchFile(
        imageUrl, m_photoPage, m_savedPath,
        [](const QByteArray& head, const QString& type) { return !IsNotAPicture(head, type); },
        adoptable);
    m_nameTaken = result.nameTaken;
    m_savedFacts = result;
    if (result.rejected) {
        m_lastError = kErrorNotAPicture;
        return false;
    }
    if (!result.ok) {
        m_lastError = result.status;
        if (result.tooLarge)
            m_failureReason = QStringLiteral("picture larger than intMaxPictureMB");
        else
            m_failureReason = result.reason;
        return false;
    }
    if (!result.savedPath.isEmpty() && result.savedPath != m_savedPath) {
        // Its bytes were already on the disk under another of its names.
        m_services.history->MoveClaim(m_userName, m_groupName, m_savedPath, result.savedPath,
                                      PictureSource(m_photoPage));
        m_savedPath = result.savedPath;
    }
    return true;
}

QString TMSNDLItem::PictureSource(const QString& photoPageAddress)
{
    // Scheme and host may change with the service's address; links to one
    // photo differ in letter case on the service's own pages.
    const qsizetype scheme = photoPageAddress.indexOf(QLatin1String("://"));
    const qsizetype path = scheme < 0 ? 0 : photoPageAddress.indexOf(QLatin1Char('/'), scheme + 3);
    return (path < 0 ? QString() : photoPageAddress.mid(path)).toLower();
}

QString TMSNDLItem::FindSecureImageUrl(const QStringList& imageSources)
{
    // The service promises the picture as an image under "_Secure/" on the photo page.
    for (const QString& source : imageSources)
        if (ContainsText(source, QStringLiteral("_Secure/")))
            return source;
    return {};
}

QString TMSNDLItem::FileNameFromImageUrl(const QString& address)
{
    const qsizetype slash = address.lastIndexOf(QLatin1Char('/'));
    const qsizetype query = address.lastIndexOf(QLatin1Char('?'));
    if (query <= slash)
        return {};
    const std::optional<QString> decoded =
        DecodeFormValue(address.mid(slash + 1, query - slash - 1));
    if (!decoded)
        return {};
    return SanitizeFileName(TrimControl(*decoded));
}

QString TMSNDLItem::SanitizeFileName(const QString& name)
{
    static const std::pair<QLatin1Char, QLatin1String> kReplacements[] = {
        {QLatin1Char('<'), QLatin1String("%3C")}, {QLatin1Char(':'), QLatin1String("_")},
        {QLatin1Char('\\'), QLatin1String("_")},  {QLatin1Char('>'), QLatin1String("%3E")},
        {QLatin1Char('*'), QLatin1String("%2A")}, {QLatin1Char('?'), QLatin1String("%3F")},
        {QLatin1Char('"'), QLatin1String("%22")},
    };
    QString out = name;
    for (const auto& [from, to] : kReplacements)
        out.replace(from, to);
    return out;
}

bool TMSNDLItem::IsNotAPicture(const QByteArray& firstBytes, const QString& contentType)
{
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed();
    return firstBytes.isEmpty() || StartsText(type, QStringLiteral("text/")) ||
           LooksLikeWebPage(firstBytes, contentType);
}

bool TMSNDLItem::LooksLikeWebPage(const QByteArray& firstBytes, const QString& contentType)
{
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed();
    if (SameText(type, QStringLiteral("text/html")) ||
        SameText(type, QStringLiteral("application/xhtml+xml")))
        return true;
    QByteArray head = firstBytes;
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    head = head.trimmed().left(16).toLower();
    static const char* const kMarkers[] = {"<!doctype html", "<html",   "<head", "<body",
                                           "<!--",           "<script", "<title"};
    for (const char* marker : kMarkers)
        if (head.startsWith(marker))
            return true;
    return false;
}
