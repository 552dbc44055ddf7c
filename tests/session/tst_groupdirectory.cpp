/*
 * Tests GroupNameOfLink, which turns a link into a group name or an empty string, and
 * ReadMyGroups, which fetches the my-groups page and fills a list with the group names it links
 * to. GroupNameOfLink is checked row by row against the plain-http service base from Service().
 * ReadMyGroups is driven through ScriptedPageSource, which serves one fixed page and records each
 * fetch and each debug file name. From those records a test can tell how often the page was asked
 * for and whether a copy was saved, besides what the list holds. Each test builds its own source,
 * so no state carries from one test to the next.
 */
#include "core/tserviceconfig.h"
#include "session/groupdirectory.h"
#include "web/iwebaccess.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// A web of one scripted page. Its link reader takes the href values as written.
class ScriptedPageSource : public IWebAccess
{
public:
    // The configuration is taken only so the source is built the way the real web access is;
    // nothing is read from it.
    explicit ScriptedPageSource(const TServiceConfig&) {}

    // Decides what FetchPage reports: success with status 200 and the page, or failure with status
    // 404 and an empty text.
    bool ok = true;
    QString page;
    // Each fetch adds two entries, the address and then the referer, so one read of the my-groups
    // page adds exactly two strings.
    QStringList fetched;
    // Keeps only the names passed to SaveDebugText; the saved text is dropped.
    QStringList debugNames;

    TFetchResult FetchPage(const QString& address, const QString& referer) override
    {
        // The order address, then referer, is what readMyGroups compares against its oneFetch
        // list.
        fetched << address << referer;
        TFetchResult result;
        result.ok = ok;
        result.status = ok ? 200 : 404;
        result.text = ok ? page : QString();
        return result;
    }
    TFetchResult FetchFile(const QString&, const QString&, const QString&, const TFileCheck&,
                           const TAdoptableFiles&) override
    {
        // No test expects a file download, so an empty result is enough.
        return {};
    }
    QStringList ExtractLinks(const QString& text) override
    {
        // Captures everything between href=" and the next double quote, so "/alpha" and "beta"
        // come back exactly as written. The tests still expect them to become group names, so
        // ReadMyGroups has to cope with relative links itself.
        static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
        QStringList hrefs;
        for (const auto& match : href.globalMatch(text))
            hrefs << match.captured(1);
        return hrefs;
    }
    QStringList ExtractImageSources(const QString&) override { return {}; }
    void SaveDebugText(const QString& name, const QString&) override { debugNames << name; }
};

// Plain http with a trailing slash. Every GroupNameOfLink row is judged against this scheme and
// host.
TServiceConfig Service()
{
    TServiceConfig config;
    config.strServiceBase = QStringLiteral("http://groups.example.test/");
    return config;
}

} // namespace

class TestGroupDirectory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only a link on the service host whose last path word is a plain name yields that name, for
    // example "/a/tea" gives "tea". A final slash, a sub-page, the reserved words in any case,
    // ";", a script, another host or another scheme all give an empty string.
    void groupNameOfLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("name");
        QTest::newRow("group home") << "http://groups.example.test/TeaLovers"
                                    << "TeaLovers";
        QTest::newRow("scheme in capitals") << "HTTP://GROUPS.example.test/tea"
                                            << "tea";
        QTest::newRow("last word below the host") << "http://groups.example.test/a/tea"
                                                  << "tea";
        QTest::newRow("final slash") << "http://groups.example.test/tea/"
                                     << "";
        QTest::newRow("sub-page") << "http://groups.example.test/tea/pictures.msnw?a=1"
                                  << "";
        QTest::newRow("my groups") << "http://groups.example.test/MyGroups"
                                   << "";
        QTest::newRow("home in any case") << "http://groups.example.test/hOmE"
                                          << "";
        QTest::newRow("del_favorite") << "http://groups.example.test/del_favorite"
                                      << "";
        QTest::newRow("search") << "http://groups.example.test/Search"
                                << "";
        QTest::newRow("contact") << "http://groups.example.test/contact"
                                 << "";
        QTest::newRow("semicolon") << "http://groups.example.test/tea;jsessionid=1"
                                   << "";
        QTest::newRow("script") << "http://groups.example.test/javascript:go()"
                                << "";
        QTest::newRow("other host") << "http://elsewhere.example.test/tea"
                                    << "";
        QTest::newRow("https") << "https://groups.example.test/tea"
                               << "";
        // What link extraction makes of "https://..." and "mailto:..." on the page.
        QTest::newRow("https made absolute")
            << "http://groups.example.test/https://groups.example.test/tea"
            << "";
        QTest::newRow("mailto made absolute") << "http://groups.example.test/mailto:a@b.c"
                                              << "";
    }

    // An expected empty string means the link is not taken for a group.
    void groupNameOfLink()
    {
        QFETCH(QString, link);
        QFETCH(QString, name);
        QCOMPARE(GroupNameOfLink(link, Service()), name);
    }

    // With an https base, https links on that host are groups, and relative links read from the
    // page are resolved against the https base too.
    void anHttpsServiceFindsItsGroups()
    {
        TServiceConfig https = Service();
        https.strServiceBase = QStringLiteral("https://groups.example.test/");
        QCOMPARE(GroupNameOfLink(QStringLiteral("https://groups.example.test/tea"), https),
                 QStringLiteral("tea"));
        ScriptedPageSource source(https);
        source.page = QStringLiteral("<a href=\"/alpha\"></a><a href=\"beta\"></a>"
                                     "<a href=\"https://groups.example.test/gamma\"></a>");
        QStringList list;
        // An empty sign-in address is passed on as the referer; it does not stop the read.
        ReadMyGroups(source, https, QString(), list);
        QCOMPARE(list, (QStringList{QStringLiteral("alpha"), QStringLiteral("beta"),
                                    QStringLiteral("gamma")}));
    }

    // A page without a group is an empty list unless it is recognisably not
    // the my-groups page (an empty answer, the sign-in form), which is asked
    // for once more, then left unread.
    void readMyGroups_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<bool>("read");
        // The bare "/" link points to the root, not a group, so it is dropped.
        QTest::newRow("relative links")
            << "<a href=\"/alpha\">a</a><a href=\"beta\">b</a><a href=\"/\">root</a>"
            << QStringList{QStringLiteral("alpha"), QStringLiteral("beta")} << true;
        // Only "zeta" and "eta" pass the filter. They keep the order in which they appear on the
        // page.
        QTest::newRow("noise and order")
            << "<a href=\"http://groups.example.test/zeta\"></a><a href=\"/Home\"></a>"
               "<a href=\"/mygroups\"></a><a href=\"/zeta/Pictures.msnw\"></a>"
               "<a href=\"https://groups.example.test/x\"></a><a href=\"mailto:a@b.c\"></a>"
               "<a href=\"/alpha;x\"></a><a href=\"javascript:void(0)\"></a><a href=\"/eta\"></a>"
            << QStringList{QStringLiteral("zeta"), QStringLiteral("eta")} << true;
        // Duplicates are not removed: the relative link and the absolute link to the same group
        // each add "tea".
        QTest::newRow("group linked twice")
            << "<a href=\"/tea\"></a><a href=\"http://groups.example.test/tea\"></a>"
            << QStringList{QStringLiteral("tea"), QStringLiteral("tea")} << true;
        // An ordinary page without any group counts as read: the list is replaced by an empty one.
        QTest::newRow("no groups, no sign-out address")
            << "<a href=\"/Home\"></a>" << QStringList() << true;
        // A sign-in form instead of the page means the read fails, and the old "stale" entry is
        // kept.
        QTest::newRow("sign-in form instead")
            << "<form><input name=\"LOGIN\"><input type=\"password\" name=\"passwd\"></form>"
            << QStringList{QStringLiteral("stale")} << false;
        QTest::newRow("empty body") << "" << QStringList{QStringLiteral("stale")} << false;
    }

    // The list starts with "stale", so a successful read visibly replaces it while a failed one
    // leaves it as it was.
    void readMyGroups()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, groups);
        QFETCH(bool, read);
        ScriptedPageSource source(Service());
        source.page = page;
        QStringList list{QStringLiteral("stale")};
        QCOMPARE(ReadMyGroups(source, Service(), QStringLiteral("http://signin.test/done"), list),
                 read);
        QCOMPARE(list, groups);
        // One fetch is the my-groups address under the service base, followed by the sign-in
        // address, which serves as the referer.
        const QStringList oneFetch{QStringLiteral("http://groups.example.test/mygroups"),
                                   QStringLiteral("http://signin.test/done")};
        // A page that is not the my-groups page is fetched a second time, then given up on.
        QCOMPARE(source.fetched, read ? oneFetch : oneFetch + oneFetch);
        // Each fetched page is saved as a debug copy, and the first of them is named
        // "myGroups.html".
        QCOMPARE(source.debugNames.size(), read ? 1 : 2);
        QCOMPARE(source.debugNames.first(), QStringLiteral("myGroups.html"));
    }

    // A failed fetch returns false, keeps the caller's list untouched and saves no debug copy.
    void failedFetchLeavesListAlone()
    {
        ScriptedPageSource source(Service());
        source.ok = false;
        QStringList list{QStringLiteral("kept")};
        QVERIFY(!ReadMyGroups(source, Service(), QString(), list));
        QCOMPARE(list, QStringList{QStringLiteral("kept")});
        QVERIFY(source.debugNames.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGroupDirectory)
#include "tst_groupdirectory.moc"
