// What the download engine reads out of the service's pages: the links of the
// picture-list and album pages, the picture address of a photo page, and the
// file name and local path made from it. The first line of the input is the
// group name, the rest the page. Whatever the page says, the path of a
// picture stays inside the save folder.

#include "archive/tdownloadhistory.h"
#include "core/safename.h"
#include "core/tmsndownloadoptions.h"
#include "core/tserviceconfig.h"
#include "core/tstoprequests.h"
#include "download/talbumwalker.h"
#include "download/tmsndlitem.h"
#include "download/trunprogress.h"
#include "tests/fuzz/fuzzcheck.h"
#include "web/tgeneralutils.h"
#include "web/tpageutilityweb.h"

#include <QDir>
#include <QString>

#include <cstdint>

namespace {

void CheckPictureName(const QString& saveDir, const QString& group, const QString& album,
                      const QString& imageUrl)
{
    const QString name = TMSNDLItem::FileNameFromImageUrl(imageUrl);
    const QString path = LocalPicturePath(saveDir, group, album, name);
    FUZZ_CHECK(QDir::cleanPath(path).startsWith(saveDir + QLatin1Char('/')));
    FUZZ_CHECK(path.count(QLatin1Char('/')) == saveDir.count(QLatin1Char('/')) + 3);
    const QString segment = SafePathSegment(name);
    FUZZ_CHECK(segment == SafePathSegment(segment));
    FUZZ_CHECK(!segment.isEmpty() && segment.toUtf8().size() <= 255);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype lineEnd = input.indexOf(QLatin1Char('\n'));
    const QString group = lineEnd < 0 ? QString() : input.left(lineEnd);
    const QString page = lineEnd < 0 ? input : input.mid(lineEnd + 1);

    static const TMSNDownloadOptions options;
    static const TServiceConfig service;
    const TGeneralUtils utils(options, service);
    QStringList list;
    utils.ExtractAbsoluteLinks(page, group, list);
    utils.ExtractImageSources(page, list);

    TPageUtilityWeb web(options, service);
    TDownloadHistory history(QStringLiteral("/nonexistent"));
    const TDownloadServices services{.web = &web, .history = &history, .service = service};
    TRunProgress progress;
    TAlbumWalker walker(options, services, progress);
    walker.CurrentGroup = group.trimmed();
    QStringList albums;
    walker.ExtractAlbumLinks(1, page, albums);
    const QString saveDir = QStringLiteral("/save");
    for (const QString& album : albums) {
        const QString albumName = TAlbumWalker::AlbumNameFromUrl(album);
        TAlbumWalker::AlbumSegmentFromUrl(album);
        QStringList photos;
        walker.ExtractPhotoLinks(1, albumName, photos, page);
        CheckPictureName(saveDir, group, albumName, album);
    }
    const QStringList images = web.ExtractImageSources(page);
    const QString secure = TMSNDLItem::FindSecureImageUrl(images);
    CheckPictureName(saveDir, group, group, secure);
    for (const QString& image : images)
        CheckPictureName(saveDir, group, QStringLiteral("album"), image);
    return 0;
}
