/*
 * Builds the emulator's community of accounts, groups, albums and photos, either generated from
 * size switches or read from a JSON description, and answers the paging and lookup questions asked
 * of it afterwards. FromFile reads the bytes and hands them to FromJson, which parses them and
 * lets DescriptionReader walk the accounts, then the groups, then each group's albums, keeping
 * only the first fault. Generate and a successful FromJson both end with assignIds, so ids follow
 * document order. Sizes of described photos come from spreadSize with one position counter running
 * across every album of a reader, so equal descriptions give equal sizes.
 */
#include "tools/groupsim/groupsimcommunity.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace {

// The extension test ignores case; a name with none of the three extensions, an empty one
// included, keeps the fallback.
GroupSimImageKind kindForName(const QString& fileName, GroupSimImageKind fallback)
{
    if (fileName.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return GroupSimImageKind::Png;
    if (fileName.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
        fileName.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive))
        return GroupSimImageKind::Jpeg;
    return fallback;
}

QString generatedFileName(int number, GroupSimImageKind kind)
{
    // The number is padded to three digits, so 7 with Png gives "Picture007.png"; 1000 simply
    // grows to four digits.
    return QStringLiteral("Picture%1.%2")
        .arg(number, 3, 10, QLatin1Char('0'))
        .arg(kind == GroupSimImageKind::Png ? QLatin1String("png") : QLatin1String("jpg"));
}

// Sizes spread over [low, high] by position, so a demo shows varied files while
// every run of the same description gives the same bytes.
qint64 spreadSize(qint64 low, qint64 high, int position)
{
    // A maximum below the minimum gives every photo the minimum.
    if (high <= low)
        return low;
    const qint64 range = high - low + 1;
    // Worked example: low 1000, high 1009 gives range 10; position 1 gives 112648 % 10 = 8, so
    // 1008, and position 2 gives 120567 % 10 = 7, so 1007.
    return low + (static_cast<qint64>(position) * 7919 + 104729) % range;
}

// Reading state of one description; the first fault wins.
class DescriptionReader
{
public:
    // Missing "accounts" or "groups" arrays just give empty loops; no accounts at all is a fault.
    // Group names clash case-folded, so "Cats" and "cats" are a duplicate; the duplicate is still
    // appended, but FromJson discards the whole result once error is set.
    GroupSimCommunity read(const QJsonObject& root)
    {
        GroupSimCommunity community;
        for (const QJsonValue& value : root.value(QLatin1String("accounts")).toArray())
            community.accounts.append(readAccount(value.toObject()));
        QSet<QString> names;
        for (const QJsonValue& value : root.value(QLatin1String("groups")).toArray()) {
            GroupSimGroup group = readGroup(value.toObject());
            if (names.contains(group.name.toCaseFolded()))
                fail(QStringLiteral("group \"%1\" is described twice").arg(group.name));
            names.insert(group.name.toCaseFolded());
            community.groups.append(group);
        }
        if (community.accounts.isEmpty())
            fail(QStringLiteral("no account"));
        return community;
    }

    // Stays empty while the description is valid.
    QString error;

private:
    // Later faults are dropped, so the message names the earliest problem in reading order.
    void fail(const QString& text)
    {
        if (error.isEmpty())
            error = text;
    }

    GroupSimAccount readAccount(const QJsonObject& object)
    {
        GroupSimAccount account;
        account.login = object.value(QLatin1String("login")).toString();
        account.password = object.value(QLatin1String("password")).toString();
        for (const QJsonValue& name : object.value(QLatin1String("groups")).toArray())
            account.groups.append(name.toString());
        if (account.login.isEmpty())
            fail(QStringLiteral("an account without login"));
        return account;
    }

    GroupSimGroup readGroup(const QJsonObject& object)
    {
        GroupSimGroup group;
        group.name = object.value(QLatin1String("name")).toString();
        group.adult = object.value(QLatin1String("adult")).toBool(false);
        // An absent, zero or negative value becomes one page.
        group.listPages = std::max(1, object.value(QLatin1String("listPages")).toInt(1));
        if (group.name.isEmpty())
            fail(QStringLiteral("a group without name"));
        // Album names need only be unique inside their group.
        QSet<QString> names;
        for (const QJsonValue& value : object.value(QLatin1String("albums")).toArray()) {
            GroupSimAlbum album = readAlbum(value.toObject());
            if (names.contains(album.name.toCaseFolded()))
                fail(QStringLiteral("album \"%1\" is described twice in group \"%2\"")
                         .arg(album.name, group.name));
            names.insert(album.name.toCaseFolded());
            group.albums.append(album);
        }
        return group;
    }

    GroupSimAlbum readAlbum(const QJsonObject& object)
    {
        GroupSimAlbum album;
        album.name = object.value(QLatin1String("name")).toString();
        if (album.name.isEmpty())
            fail(QStringLiteral("an album without name"));
        // The kind must match exactly, so "PNG" counts as unknown; after that fault reading
        // continues as if it were "jpeg".
        const QString kindText =
            object.value(QLatin1String("kind")).toString(QStringLiteral("jpeg"));
        const bool mixed = kindText == QLatin1String("mixed");
        const GroupSimImageKind kind =
            kindText == QLatin1String("png") ? GroupSimImageKind::Png : GroupSimImageKind::Jpeg;
        if (!mixed && kindText != QLatin1String("png") && kindText != QLatin1String("jpeg"))
            fail(QStringLiteral("unknown image kind \"%1\"").arg(kindText));
        const qint64 bytes = object.value(QLatin1String("bytes")).toInteger(4096);
        // Without "bytesMax" every photo gets the same "bytes" size.
        const qint64 bytesMax = object.value(QLatin1String("bytesMax")).toInteger(bytes);
        album.photosPerPage = std::max(1, object.value(QLatin1String("photosPerPage")).toInt(10));
        const int pages = object.value(QLatin1String("pages")).toInt(0);

        // With "mixed", indices 2, 5, 8 and so on, every third picture, are PNG.
        auto kindAt = [&](int index) {
            return mixed ? (index % 3 == 2 ? GroupSimImageKind::Png : GroupSimImageKind::Jpeg)
                         : kind;
        };
        const QJsonArray photos = object.value(QLatin1String("photos")).toArray();
        const QJsonArray files = object.value(QLatin1String("files")).toArray();
        // Only the first non-empty source is used: "photos" objects, then "files" names, then
        // generated names.
        if (!photos.isEmpty()) {
            for (const QJsonValue& value : photos) {
                const QJsonObject photo = value.toObject();
                GroupSimPhoto item;
                item.fileName = photo.value(QLatin1String("file")).toString();
                const QString itemKind = photo.value(QLatin1String("kind")).toString();
                // An explicit "png" gives Png and any other non-empty kind gives Jpeg without a
                // fault; an empty kind falls back to the extension, then to the album's kind at
                // this index.
                item.kind = itemKind.isEmpty()
                                ? kindForName(item.fileName, kindAt(album.photos.size()))
                            : itemKind == QLatin1String("png") ? GroupSimImageKind::Png
                                                               : GroupSimImageKind::Jpeg;
                // The default argument is evaluated before the call, so m_position advances even
                // when a photo gives its own bytes, and later photos keep the same sizes.
                item.bytes = photo.value(QLatin1String("bytes"))
                                 .toInteger(spreadSize(bytes, bytesMax, ++m_position));
                album.photos.append(item);
            }
        } else if (!files.isEmpty()) {
            for (const QJsonValue& value : files) {
                GroupSimPhoto item;
                item.fileName = value.toString();
                item.kind = kindForName(item.fileName, kindAt(album.photos.size()));
                item.bytes = spreadSize(bytes, bytesMax, ++m_position);
                album.photos.append(item);
            }
        } else {
            // Zero or absent pages still yield one page: pages 0 with 10 per page gives Picture001
            // to Picture010.
            const int count = std::max(1, pages) * album.photosPerPage;
            for (int i = 0; i < count; ++i) {
                GroupSimPhoto item;
                item.kind = kindAt(i);
                item.fileName = generatedFileName(i + 1, item.kind);
                item.bytes = spreadSize(bytes, bytesMax, ++m_position);
                album.photos.append(item);
            }
        }
        // Explicit names with an explicit page count: spread them over the pages.
        if (pages > 0 && (!photos.isEmpty() || !files.isEmpty()))
            album.photosPerPage = std::max<int>(1, (album.photos.size() + pages - 1) / pages);
        return album;
    }

    int m_position = 0;
};

} // namespace

int GroupSimAlbum::pageCount() const
{
    // Ceiling division with at least one page: 7 photos at 3 per page gives 9 / 3 = 3, and an
    // empty album gives 0, raised to 1.
    return std::max<int>(1, (photos.size() + photosPerPage - 1) / std::max(1, photosPerPage));
}

QList<GroupSimPhoto> GroupSimAlbum::photosOnPage(int page) const
{
    const int per = std::max(1, photosPerPage);
    if (page < 1)
        return {};
    // A page past the end starts beyond the list and yields nothing; page 3 of 7 photos at 3 per
    // page is mid(6, 3), one photo.
    return photos.mid(static_cast<qsizetype>(page - 1) * per, per);
}

QList<GroupSimAlbum> GroupSimGroup::albumsOnListPage(int page) const
{
    QList<GroupSimAlbum> result;
    const int pages = std::max(1, listPages);
    for (int i = 0; i < albums.size(); ++i) {
        // Album i lands on page i * pages / count + 1, keeping order: 5 albums over 2 pages give i
        // = 0..2 on page 1 and i = 3..4 on page 2. The 64-bit product avoids overflow, and pages
        // beyond the albums come out empty.
        if (static_cast<qint64>(i) * pages / albums.size() + 1 == page)
            result.append(albums.at(i));
    }
    return result;
}

// Counters run across all groups, so ids are unique in the community; calling again renumbers from
// 1.
void GroupSimCommunity::assignIds()
{
    int albumId = 0;
    int photoId = 0;
    for (GroupSimGroup& group : groups) {
        for (GroupSimAlbum& album : group.albums) {
            album.id = ++albumId;
            for (GroupSimPhoto& photo : album.photos)
                photo.id = ++photoId;
        }
    }
}

int GroupSimCommunity::photoCount() const
{
    int count = 0;
    for (const GroupSimGroup& group : groups) {
        for (const GroupSimAlbum& album : group.albums)
            count += album.photos.size();
    }
    return count;
}

// Logins match without case and the first match wins; the pointer points into accounts and stays
// valid only while that list is unchanged.
const GroupSimAccount* GroupSimCommunity::account(const QString& login) const
{
    for (const GroupSimAccount& candidate : accounts) {
        if (candidate.login.compare(login, Qt::CaseInsensitive) == 0)
            return &candidate;
    }
    return nullptr;
}

QList<const GroupSimGroup*> GroupSimCommunity::groupsOf(const GroupSimAccount& account) const
{
    QList<const GroupSimGroup*> result;
    // An empty list means every group, in community order.
    if (account.groups.isEmpty()) {
        for (const GroupSimGroup& group : groups)
            result.append(&group);
        return result;
    }
    // Otherwise the account's order is kept; an unknown name adds nothing and a name listed twice
    // adds its group twice.
    for (const QString& name : account.groups) {
        for (const GroupSimGroup& group : groups) {
            if (group.name.compare(name, Qt::CaseInsensitive) == 0)
                result.append(&group);
        }
    }
    return result;
}

GroupSimCommunity GroupSimCommunity::Generate(const GroupSimSizes& sizes)
{
    GroupSimCommunity community;
    // The only account lists no groups, so it sees every group.
    community.accounts.append({sizes.login, sizes.password, {}});
    for (int g = 0; g < sizes.groups; ++g) {
        GroupSimGroup group;
        group.name = QStringLiteral("Group%1").arg(g + 1);
        // Groups 4 with adultGroups 1 makes only Group4 adult; a count at or above groups makes
        // all adult, zero none.
        group.adult = g >= sizes.groups - sizes.adultGroups;
        group.listPages = std::max(1, sizes.listPages);
        for (int a = 0; a < sizes.albums; ++a) {
            GroupSimAlbum album;
            album.name = QStringLiteral("Album%1").arg(a + 1);
            album.photosPerPage = std::max(1, sizes.photosPerPage);
            const int count = std::max(1, sizes.albumPages) * album.photosPerPage;
            for (int p = 0; p < count; ++p) {
                GroupSimPhoto photo;
                photo.kind = sizes.mixedKinds && p % 3 == 2 ? GroupSimImageKind::Png
                                                            : GroupSimImageKind::Jpeg;
                photo.fileName = generatedFileName(p + 1, photo.kind);
                // Generated photos all share one size, with no spreading.
                photo.bytes = sizes.imageBytes;
                album.photos.append(photo);
            }
            group.albums.append(album);
        }
        community.groups.append(group);
    }
    community.assignIds();
    return community;
}

GroupSimCommunity GroupSimCommunity::FromJson(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject()) {
        // A null document means parsing failed and the parser's text is reported; valid JSON that
        // is not an object gets its own message.
        if (error)
            *error = document.isNull() ? parseError.errorString()
                                       : QStringLiteral("the description is not a JSON object");
        return {};
    }
    DescriptionReader reader;
    GroupSimCommunity community = reader.read(document.object());
    if (!reader.error.isEmpty()) {
        if (error)
            *error = reader.error;
        return {};
    }
    // Ids are assigned only once the description has passed every check.
    community.assignIds();
    return community;
}

GroupSimCommunity GroupSimCommunity::FromFile(const QString& path, QString* error)
{
    QFile file(path);
    // When the file cannot be opened, QFile's error text is reported and nothing is parsed.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    return FromJson(file.readAll(), error);
}
