/*
 * Checks the model the emulator serves from: a GroupSimCommunity read from a JSON description or
 * generated from sizes. It also covers how albums split into album pages and list pages, how ids
 * are assigned, and how GroupSimUrls encodes names and builds each kind of address. A faulty
 * description must leave an error text and an empty community.
 */
#include "tools/groupsim/groupsimcommunity.h"
#include "tools/groupsim/groupsimurls.h"

#include <QSet>
#include <QtTest>

class TestGroupSimCommunity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Reads the bundled sample under the source tree and checks what other tests rely on. That is
    // one account, three or four groups with exactly one adult group, and 200 to 400 photos of 10
    // 000 to 30 000 bytes each. It also needs at least one group with several list pages and one
    // album with several pages.
    void sampleDescription()
    {
        QString error;
        const GroupSimCommunity community = GroupSimCommunity::FromFile(
            QStringLiteral(HARVELLA_SOURCE_DIR "/tools/demo-community/sample.json"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(community.accounts.size(), 1);
        QCOMPARE(community.accounts.first().login, QStringLiteral("demo@harvella.example"));
        QCOMPARE(community.accounts.first().password, QStringLiteral("demo-pass"));
        QVERIFY(community.groups.size() >= 3 && community.groups.size() <= 4);
        QCOMPARE(std::count_if(community.groups.cbegin(), community.groups.cend(),
                               [](const GroupSimGroup& group) { return group.adult; }),
                 1);
        QVERIFY(community.photoCount() >= 200 && community.photoCount() <= 400);
        bool severalListPages = false;
        bool severalAlbumPages = false;
        for (const GroupSimGroup& group : community.groups) {
            severalListPages = severalListPages || group.listPages > 1;
            for (const GroupSimAlbum& album : group.albums) {
                severalAlbumPages = severalAlbumPages || album.pageCount() > 1;
                for (const GroupSimPhoto& photo : album.photos)
                    QVERIFY(photo.bytes >= 10000 && photo.bytes <= 30000);
            }
        }
        QVERIFY(severalListPages && severalAlbumPages);
    }

    // Each row breaks one rule of the description format. "group twice" uses "g" and "G", so group
    // names clash regardless of letter case; "unknown kind" names an image kind the reader
    // refuses.
    void faultyDescriptions_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("{\"accounts\": [");
        QTest::newRow("not an object") << QByteArray("[1, 2]");
        QTest::newRow("no account") << QByteArray(R"({"groups": [{"name": "g"}]})");
        QTest::newRow("account without login")
            << QByteArray(R"({"accounts": [{"password": "p"}]})");
        QTest::newRow("group twice") << QByteArray(
            R"({"accounts": [{"login": "a@b.c"}], "groups": [{"name": "g"}, {"name": "G"}]})");
        QTest::newRow("album without name") << QByteArray(
            R"({"accounts": [{"login": "a@b.c"}], "groups": [{"name": "g", "albums": [{}]}]})");
        QTest::newRow("unknown kind") << QByteArray(
            R"({"accounts": [{"login": "a@b.c"}], "groups": [{"name": "g", "albums": [{"name": "a", "kind": "gif"}]}]})");
    }

    void faultyDescriptions()
    {
        QFETCH(QByteArray, json);
        QString error;
        const GroupSimCommunity community = GroupSimCommunity::FromJson(json, &error);
        QVERIFY(!error.isEmpty());
        // There is no partial result: even when the error comes after a valid account, both lists
        // come back empty.
        QVERIFY(community.accounts.isEmpty() && community.groups.isEmpty());
    }

    // Uses one album for each way of describing photos: generated from pages and photosPerPage,
    // listed by file names, and listed as photo objects. The account names "two", which matches
    // group "Two" without regard to case, and "missing", which matches no group.
    void albumsFromDescription()
    {
        const QByteArray json = R"({
          "accounts": [{"login": "a@b.c", "password": "p", "groups": ["two", "missing"]}],
          "groups": [
            {"name": "one", "albums": [{"name": "gen", "pages": 2, "photosPerPage": 3, "kind": "mixed", "bytes": 900}]},
            {"name": "Two", "adult": true, "listPages": 2, "albums": [
              {"name": "named", "pages": 2, "files": ["a.png", "b.JPG", "c", "d b+%.jpg", "e"], "kind": "png"},
              {"name": "explicit", "photos": [{"file": "x.jpg", "kind": "png", "bytes": 123}, {"file": "y.png"}]}
            ]}
          ]})";
        QString error;
        const GroupSimCommunity community = GroupSimCommunity::FromJson(json, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        const GroupSimAlbum& generated = community.groups.at(0).albums.at(0);
        // pages 2 × photosPerPage 3 gives 6 generated photos, numbered from Picture001. "mixed"
        // makes the third a PNG while the first stays a JPEG, and generated photos take the
        // album's bytes.
        QCOMPARE(generated.photos.size(), 6);
        QCOMPARE(generated.pageCount(), 2);
        QCOMPARE(generated.photos.at(2).kind, GroupSimImageKind::Png);
        QCOMPARE(generated.photos.at(2).fileName, QStringLiteral("Picture003.png"));
        QCOMPARE(generated.photos.at(0).fileName, QStringLiteral("Picture001.jpg"));
        QCOMPARE(generated.photos.at(0).bytes, 900);

        const GroupSimAlbum& named = community.groups.at(1).albums.at(0);
        // Five file names over 2 pages give 3 per page, so page 2 holds the remaining 2.
        QCOMPARE(named.photosPerPage, 3);
        QCOMPARE(named.photosOnPage(2).size(), 2);
        QCOMPARE(named.photos.at(1).kind, GroupSimImageKind::Jpeg); // from ".JPG"
        QCOMPARE(named.photos.at(2).kind, GroupSimImageKind::Png);  // the album's kind
        // File names are stored as written, with the blank, '+' and '%' kept; encoding happens
        // only in addresses.
        QCOMPARE(named.photos.at(3).fileName, QStringLiteral("d b+%.jpg"));

        const GroupSimAlbum& explicitPhotos = community.groups.at(1).albums.at(1);
        // A photo's own kind wins over its extension, so "x.jpg" is a PNG here; without a kind,
        // "y.png" takes its kind from the extension.
        QCOMPARE(explicitPhotos.photos.at(0).kind, GroupSimImageKind::Png);
        QCOMPARE(explicitPhotos.photos.at(0).bytes, 123);
        QCOMPARE(explicitPhotos.photos.at(1).kind, GroupSimImageKind::Png);

        // Ids number albums and photos through the whole community.
        QCOMPARE(explicitPhotos.id, 3);
        // Albums gen, named and explicit get ids 1, 2 and 3. The last photo of the last album gets
        // the id equal to the photo count.
        QCOMPARE(explicitPhotos.photos.at(1).id, community.photoCount());

        // Logins are looked up without regard to case. groupsOf yields only the named groups that
        // exist, here just "Two".
        const GroupSimAccount* account = community.account(QStringLiteral("A@B.C"));
        QVERIFY(account);
        const QList<const GroupSimGroup*> groups = community.groupsOf(*account);
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups.first()->name, QStringLiteral("Two"));
        QVERIFY(groups.first()->adult);
    }

    // With 3 groups of which 1 is adult, the adult group is the last one. 3 groups × 4 albums × 2
    // pages × 5 photos gives 120 photos, each of 7777 bytes. The id set shows that each photo id
    // is unique and non-zero.
    void generatedCommunity()
    {
        GroupSimSizes sizes;
        sizes.groups = 3;
        sizes.adultGroups = 1;
        sizes.albums = 4;
        sizes.albumPages = 2;
        sizes.photosPerPage = 5;
        sizes.imageBytes = 7777;
        const GroupSimCommunity community = GroupSimCommunity::Generate(sizes);
        QCOMPARE(community.accounts.first().login, QStringLiteral("user@example.com"));
        QCOMPARE(community.groups.size(), 3);
        QCOMPARE(community.groups.at(1).adult, false);
        QCOMPARE(community.groups.at(2).adult, true);
        QCOMPARE(community.photoCount(), 3 * 4 * 2 * 5);
        QSet<int> ids;
        for (const GroupSimGroup& group : community.groups) {
            for (const GroupSimAlbum& album : group.albums) {
                QCOMPARE(album.pageCount(), 2);
                for (const GroupSimPhoto& photo : album.photos) {
                    QCOMPARE(photo.bytes, 7777);
                    ids.insert(photo.id);
                }
            }
        }
        QCOMPARE(ids.size(), community.photoCount());
        QVERIFY(!ids.contains(0));
    }

    // Covers more albums than list pages, fewer albums than list pages, and no albums at all, so
    // some list pages come out empty.
    void albumsSpreadOverListPages_data()
    {
        QTest::addColumn<int>("albums");
        QTest::addColumn<int>("listPages");
        QTest::newRow("5 over 2") << 5 << 2;
        QTest::newRow("2 over 5") << 2 << 5;
        QTest::newRow("none over 3") << 0 << 3;
    }

    // Reading albumsOnListPage for pages 1..listPages in turn must give each album once, in stored
    // order, and the page after the last must be empty.
    void albumsSpreadOverListPages()
    {
        QFETCH(int, albums);
        QFETCH(int, listPages);
        GroupSimGroup group;
        group.listPages = listPages;
        for (int i = 0; i < albums; ++i)
            group.albums.append(GroupSimAlbum{QString::number(i), 1, {}, 0});
        QStringList order;
        for (int page = 1; page <= listPages; ++page) {
            for (const GroupSimAlbum& album : group.albumsOnListPage(page))
                order.append(album.name);
        }
        QStringList all;
        for (const GroupSimAlbum& album : group.albums)
            all.append(album.name);
        QCOMPARE(order, all);
        QVERIFY(group.albumsOnListPage(listPages + 1).isEmpty());
        // An album with no photos still counts one page.
        QCOMPARE(GroupSimAlbum{}.pageCount(), 1);
    }

    // Segment encodes a blank as "%20" and '+' as "%2B", while FileSegment writes a blank as '+'.
    // Dots inside a longer name stay, but ".." is encoded as a whole. '/' becomes "%2F" in both,
    // so these names cannot act as path steps.
    void encodedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("fileSegment");
        QTest::newRow("plain") << "Summer-2004_a.b~"
                               << "Summer-2004_a.b~"
                               << "Summer-2004_a.b~";
        QTest::newRow("blank and plus") << "a b+c"
                                        << "a%20b%2Bc"
                                        << "a+b%2Bc";
        QTest::newRow("percent") << "100%"
                                 << "100%25"
                                 << "100%25";
        QTest::newRow("separators") << "../../x.jpg"
                                    << "..%2F..%2Fx.jpg"
                                    << "..%2F..%2Fx.jpg";
        QTest::newRow("dots only") << ".."
                                   << "%2E%2E"
                                   << "%2E%2E";
        QTest::newRow("query marks") << "q?x&y=1#z"
                                     << "q%3Fx%26y%3D1%23z"
                                     << "q%3Fx%26y%3D1%23z";
        QTest::newRow("non-ASCII") << "Café"
                                   << "Caf%C3%A9"
                                   << "Caf%C3%A9";
        QTest::newRow("control") << QStringLiteral("a\x01\x7f") << "a%01%7F"
                                 << "a%01%7F";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    // Each name must survive a round trip: Decode undoes Segment, and Decode with true, which also
    // reads '+' as a blank, undoes FileSegment.
    void encodedNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, segment);
        QFETCH(QString, fileSegment);
        QCOMPARE(GroupSimUrls::Segment(name), segment);
        QCOMPARE(GroupSimUrls::FileSegment(name), fileSegment);
        QCOMPARE(GroupSimUrls::Decode(segment), name);
        QCOMPARE(GroupSimUrls::Decode(fileSegment, true), name);
    }

    // Builds each kind of address for group "My Group", album "a b" with id 4, and photo "x y.jpg"
    // with id 9. root drops the trailing slash of the base. Album page 1 is the "?albumlist=<id>"
    // link and later pages use "?Page=n". The image sits under "/_Secure/" with the file segment
    // and "?dc=<photo id>"; the shoebox link uses albumlist=0.
    void addresses()
    {
        GroupSimGroup group{QStringLiteral("My Group"), false, 1, {}};
        GroupSimAlbum album{QStringLiteral("a b"),
                            10,
                            {{QStringLiteral("x y.jpg"), GroupSimImageKind::Jpeg, 1, 9}},
                            4};
        const GroupSimUrls urls(QStringLiteral("http://127.0.0.2:1/"));
        QCOMPARE(urls.root(), QStringLiteral("http://127.0.0.2:1"));
        QCOMPARE(urls.myGroups(), QStringLiteral("http://127.0.0.2:1/mygroups"));
        QCOMPARE(urls.group(group), QStringLiteral("http://127.0.0.2:1/My%20Group"));
        QCOMPARE(urls.pictures(group), QStringLiteral("http://127.0.0.2:1/My%20Group/pictures"));
        QCOMPARE(urls.pictures(group, 3),
                 QStringLiteral("http://127.0.0.2:1/My%20Group/pictures?Page=3"));
        QCOMPARE(urls.albumLink(group, album),
                 QStringLiteral("http://127.0.0.2:1/My%20Group/a%20b.msnw?albumlist=4"));
        QCOMPARE(urls.albumPage(group, album, 1), urls.albumLink(group, album));
        QCOMPARE(urls.albumPage(group, album, 2),
                 QStringLiteral("http://127.0.0.2:1/My%20Group/a%20b.msnw?Page=2"));
        QCOMPARE(
            urls.photoPage(group, album, album.photos.first()),
            QStringLiteral("http://127.0.0.2:1/My%20Group/a%20b.msnw?action=ShowPhoto&PhotoID=9"));
        QCOMPARE(urls.image(group, album, album.photos.first()),
                 QStringLiteral("http://127.0.0.2:1/_Secure/My%20Group/a%20b/x+y.jpg?dc=9"));
        QCOMPARE(urls.shoebox(group),
                 QStringLiteral("http://127.0.0.2:1/My%20Group/shoebox.msnw?albumlist=0"));
    }
};

QTEST_GUILESS_MAIN(TestGroupSimCommunity)
#include "tst_groupsimcommunity.moc"
