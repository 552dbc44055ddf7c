#include "download/tmsndlitem.h"

#include "core/tfileerror.h"

#include "core/iviewerhandoff.h"
#include "core/safename.h"
#include "core/textutil.h"
#include "core/tmsndownloadoptions.h"
#include "core/tstoprequests.h"
#include "download/tdownloadhistory.h"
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
    if (!m_saved && !m_skippedDuplicate && !stopped)
        m_failedAddress = m_imageUrl.isEmpty() ? m_photoPage : m_imageUrl;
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
    TDownloadHistory::Claim claim = m_services.history->ClaimPicturePath(
        m_userName, m_groupName, m_albumName, plainPath, source);
    if (!claim.known && FileOrLinkExists(claim.path)) {
        // A file the history does not give to this picture holds the name.
        // An earlier run may have saved the picture under a later number for
        // just that reason; then it is known there.
        const TDownloadHistory::Claim later = m_services.history->ClaimPicturePath(
            m_userName, m_groupName, m_albumName, plainPath, source, {claim.path});
        if (later.known)
            claim = later;
    }
    m_savedPath = claim.path;

    if (m_options.boolIgnoreDuplicated && claim.known) {
        m_skippedDuplicate = true;
        return;
    }
    QStringList taken;
    while (!(m_saved = DownloadPicture(imageUrl)) && m_nameTaken) {
        // A different file holds the name (the user's, a renamed picture,
        // one the history forgot) and keeps it: the picture takes the next
        // numbered name, as a second picture of that name would. The web
        // keeps no download past its call, so the picture is fetched again.
        taken << m_savedPath;
        m_savedPath =
            m_services.history
                ->ClaimPicturePath(m_userName, m_groupName, m_albumName, plainPath, source, taken)
                .path;
    }
    if (m_saved && m_services.viewer)
        m_services.viewer->SendToViewer(m_savedPath);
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

bool TMSNDLItem::DownloadPicture(const QString& imageUrl)
{
    // The web writes the transfer under a name of its own and gives it the
    // picture's name only when it is complete and really a picture, so
    // neither a broken transfer nor an error page ever sits under that name.
    // It never takes the name from another file: the same bytes there count
    // as this picture saved, other bytes leave the name taken.
    const TFetchResult result = m_services.web->FetchFile(
        imageUrl, m_photoPage, m_savedPath,
        [](const QByteArray& head, const QString& type) { return !IsNotAPicture(head, type); });
    m_nameTaken = result.nameTaken;
    if (result.rejected) {
        m_lastError = kErrorNotAPicture;
        return false;
    }
    if (!result.ok) {
        m_lastError = result.status;
        return false;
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
