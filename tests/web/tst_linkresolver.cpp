/*
 * Checks TLinkResolver against a table of hrefs. The resolver is built from a service root and a
 * group address. Relative and empty links are joined to the group address with a slash, and
 * root-relative links are joined to the root. Links whose scheme is http or https, in any letter
 * case, come back unchanged, while other schemes are joined like relative links. A second case
 * builds the resolver on https and checks that the scheme is kept.
 */
#include "web/tlinkresolver.h"

#include <QtTest>

// The one resolver of the service's links, as the walker, the page utility
// and group discovery read them.
class TestLinkResolver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolve_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("resolved");
        // Rows go through this lambda so both text columns are made from UTF-8 literals in one
        // place.
        const auto row = [](const char* name, const char* href, const char* resolved) {
            QTest::newRow(name) << QString::fromUtf8(href) << QString::fromUtf8(resolved);
        };
        row("relative", "photo.msnw?id=1", "http://svc.test/grp/photo.msnw?id=1");
        row("root-relative", "/other/a.msnw?albumlist=1",
            "http://svc.test/other/a.msnw?albumlist=1");
        // A lone slash is the only root-relative link the table expects back unjoined.
        row("root alone stays", "/", "/");
        row("empty", "", "http://svc.test/grp/");
        row("http", "http://elsewhere/x", "http://elsewhere/x");
        row("https", "https://svc.test/grp/x", "https://svc.test/grp/x");
        row("scheme in capitals", "HTTPS://Svc.Test/X", "HTTPS://Svc.Test/X");
        row("scheme in mixed case", "hTtP://o/", "hTtP://o/");
        // Other schemes are no address of the web: readers drop what they give.
        row("mail", "mailto:a@b", "http://svc.test/grp/mailto:a@b");
        row("script", "javascript:go()", "http://svc.test/grp/javascript:go()");
    }

    void resolve()
    {
        QFETCH(QString, href);
        QFETCH(QString, resolved);
        const TLinkResolver resolver(QStringLiteral("http://svc.test"),
                                     QStringLiteral("http://svc.test/grp"));
        QCOMPARE(resolver.Resolve(href), resolved);
    }

    void anHttpsServiceResolvesItsOwnLinks()
    {
        const TLinkResolver resolver(QStringLiteral("https://svc.test"),
                                     QStringLiteral("https://svc.test/grp"));
        QCOMPARE(resolver.Resolve(QStringLiteral("/grp/a.msnw?albumlist=1")),
                 QStringLiteral("https://svc.test/grp/a.msnw?albumlist=1"));
        QCOMPARE(resolver.Resolve(QStringLiteral("https://svc.test/grp/p.msnw?action=ShowPhoto")),
                 QStringLiteral("https://svc.test/grp/p.msnw?action=ShowPhoto"));
    }
};

QTEST_GUILESS_MAIN(TestLinkResolver)
#include "tst_linkresolver.moc"
