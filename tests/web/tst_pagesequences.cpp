/*
 * Tests TPageSequences against a ScriptedConsole whose pages are scripted by address.
 * RecordingSequences overrides Settle to record its limits instead of waiting, and TraceRecorder
 * collects the trace texts. Each test runs one sequence and then checks the captured lines, the
 * order of console calls, the number of loads, the numbered step traces and the recorded settle
 * limits. QuickPauses keeps the wait limit and polling short, so the failing rows end soon.
 */
#include "tests/web/scriptedconsole.h"
#include "tests/web/tracerecorder.h"
#include "web/tpagesequences.h"

#include <QtTest>

namespace {

// Records the settles' limits instead of waiting.
class RecordingSequences : public TPageSequences
{
public:
    using TPageSequences::TPageSequences;
    // The Settle limits in call order; an empty list means the sequence never reached Settle.
    QList<int> pauses;

protected:
    void Settle(int limitMs) override { pauses << limitMs; }
};

// A 200 ms wait limit polled every 1 ms, so rows that never finish give up after a short time.
TPagePauses QuickPauses()
{
    TPagePauses pauses;
    pauses.waitLimitMs = 200;
    pauses.pollMs = 1;
    return pauses;
}

// Keeps, in order, the traces that start with the prefix, plus the "Tries Exceeded..." trace. A
// test can then compare a sequence's full step trail, including where it gave up, while ignoring
// other traces.
QStringList Steps(const QStringList& traces, const QString& prefix)
{
    QStringList found;
    for (const QString& text : traces)
        if (text.startsWith(prefix) || text == QStringLiteral("Tries Exceeded..."))
            found << text;
    return found;
}

// Builds prefix1 up to prefix plus last, so ("Step", 3) gives Step1, Step2, Step3; a last below 1
// gives an empty list.
QStringList Numbered(const QString& prefix, int last)
{
    QStringList texts;
    for (int i = 1; i <= last; ++i)
        texts << prefix + QString::number(i);
    return texts;
}

// kPage is the address each test opens; kOther is where a redirect or a click lands.
const QString kPage = QStringLiteral("http://127.0.0.1/g/page");
const QString kOther = QStringLiteral("http://127.0.0.1/g/other");

} // namespace

class TestPageSequences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openPage_data()
    {
        QTest::addColumn<ScriptedPage>("page");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("loads");
        QTest::addColumn<QStringList>("lines");

        const QStringList doc{QStringLiteral("<html>"), QStringLiteral("loaded</html>")};
        const QStringList other{QStringLiteral("<html>moved on</html>")};
        QTest::newRow("completes")
            << ScriptedPage{doc, ScriptedPage::cpCompletes, {}} << true << 1 << doc;
        // A redirect is seen in the address alone: no reload, the new page is captured.
        QTest::newRow("redirects at once")
            << ScriptedPage{{}, ScriptedPage::cpNeverCompletes, kOther} << true << 1 << other;
        // Seven loads against one in the other rows: the page neither completes nor changes
        // address, so it is loaded again until the sequence fails.
        QTest::newRow("never completes")
            << ScriptedPage{{}, ScriptedPage::cpNeverCompletes, {}} << false << 7 << QStringList{};
        // An address that differs only in letter case counts as the same page, not as a redirect,
        // so this row fails like the one above.
        QTest::newRow("address differs in case only")
            << ScriptedPage{{}, ScriptedPage::cpNeverCompletes, kPage.toUpper()} << false << 7
            << QStringList{};
        // A page that stays busy is loaded once and fails without a reload.
        QTest::newRow("stays busy past the limit")
            << ScriptedPage{{}, ScriptedPage::cpStaysBusy, {}} << false << 1 << QStringList{};
    }

    void openPage()
    {
        QFETCH(ScriptedPage, page);
        QFETCH(bool, result);
        QFETCH(int, loads);
        QFETCH(QStringList, lines);

        ScriptedConsole console;
        console.pages[kPage] = page;
        console.pages[kOther] = ScriptedPage{{QStringLiteral("<html>moved on</html>")}};
        TraceRecorder traces;
        RecordingSequences sequences(console, QuickPauses());
        // The stale line shows that OpenPage replaces what it is given, and leaves the list empty
        // on failure.
        QStringList captured{QStringLiteral("stale")};

        QCOMPARE(sequences.OpenPage(kPage, captured), result);
        QCOMPARE(console.loadsOf(kPage), loads);
        QCOMPARE(captured, lines);
        // Every open begins with two Stops, the silent switch set to 0 and then the navigation.
        // Only the first four calls are compared, since reloads add more.
        QCOMPARE(console.calls.mid(0, 4),
                 (QStringList{QStringLiteral("Stop"), QStringLiteral("Stop"),
                              QStringLiteral("Silent 0"), QStringLiteral("Navigate ") + kPage}));
        if (result) {
            QCOMPARE(Steps(traces.texts(), QStringLiteral("OpenStep")),
                     Numbered(QStringLiteral("OpenStep"), 6));
            // A successful open settles once with a 2000 ms limit, whatever QuickPauses holds.
            QCOMPARE(sequences.pauses, QList<int>{2000});
        } else {
            QCOMPARE(Steps(traces.texts(), QStringLiteral("OpenStep")),
                     QStringList{QStringLiteral("Tries Exceeded...")});
            QVERIFY(sequences.pauses.isEmpty());
        }
    }

    void openSignInPage()
    {
        ScriptedConsole console;
        const QStringList doc{QStringLiteral("<form name=f1>")};
        console.pages[kPage] = ScriptedPage{doc};
        TraceRecorder traces;
        RecordingSequences sequences(console, QuickPauses());
        QStringList captured;

        // Unlike OpenPage, the sign-in open sends one Stop, leaves the silent switch alone and
        // traces LoginStep steps.
        sequences.OpenSignInPage(kPage, captured);
        QCOMPARE(captured, doc);
        // One Stop and the silent switch left alone.
        QCOMPARE(console.calls.mid(0, 2),
                 (QStringList{QStringLiteral("Stop"), QStringLiteral("Navigate ") + kPage}));
        QCOMPARE(Steps(traces.texts(), QStringLiteral("LoginStep")),
                 Numbered(QStringLiteral("LoginStep"), 6));

        // The same sequences and captured list are reused, so this shows that a failed sign-in
        // open clears lines left by the earlier success.
        console.pages[kPage] = ScriptedPage{{}, ScriptedPage::cpNeverCompletes};
        traces.clear();
        sequences.OpenSignInPage(kPage, captured);
        QVERIFY(captured.isEmpty());
        QCOMPARE(Steps(traces.texts(), QStringLiteral("LoginStep")),
                 QStringList{QStringLiteral("Tries Exceeded...")});
    }

    void openPageWithRetry_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("attempts");
        QTest::newRow("first works") << 0 << true << 1;
        QTest::newRow("second works") << 1 << true << 2;
        QTest::newRow("both raise") << 2 << false << 2;
    }

    void openPageWithRetry()
    {
        QFETCH(int, failures);
        QFETCH(bool, result);
        QFETCH(int, attempts);

        ScriptedConsole console;
        console.pages[kPage] = ScriptedPage{{QStringLiteral("<html>")}};
        // Navigate throws for the first number of calls given here. OpenPageWithRetry loads at
        // most twice, so two failures give false after two loads.
        console.throwOnNavigate = failures;
        RecordingSequences sequences(console, QuickPauses());
        QStringList captured;
        QCOMPARE(sequences.OpenPageWithRetry(kPage, captured), result);
        QCOMPARE(console.loadsOf(kPage), attempts);
    }

    void clickAndCapture_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QList<int>>("pauses");
        const QList<int> plain{2000, 2000};
        const QList<int> refresh{2000, 2000, 2000};
        // Only a quoted http-equiv refresh, in either letter case, adds a third 2000 ms settle; an
        // unquoted one or a name attribute does not.
        QTest::newRow("no refresh") << QStringLiteral("<head><title>x</title>") << plain;
        QTest::newRow("refresh upper case")
            << QStringLiteral("<META HTTP-EQUIV=\"REFRESH\" CONTENT=\"0;url=/x\">") << refresh;
        QTest::newRow("refresh lower case")
            << QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=/x\">") << refresh;
        QTest::newRow("refresh without quotes")
            << QStringLiteral("<meta http-equiv=refresh content=0>") << plain;
        QTest::newRow("quoted word without http-equiv")
            << QStringLiteral("<meta name=\"refresh\">") << plain;
    }

    void clickAndCapture()
    {
        QFETCH(QString, head);
        QFETCH(QList<int>, pauses);

        ScriptedConsole console;
        const QStringList doc{QStringLiteral("<html>"), head, QStringLiteral("</html>")};
        console.pages[kOther] = ScriptedPage{doc};
        console.clickLeadsTo = kOther;
        TraceRecorder traces;
        RecordingSequences sequences(console, QuickPauses());
        QStringList captured{QStringLiteral("stale")};

        sequences.ClickAndCapture(QStringLiteral("SI"), QStringLiteral("Sign In"), captured);
        QCOMPARE(captured, doc);
        // After one Stop the click goes out as id and caption joined by a bar; no other call
        // reaches the console.
        QCOMPARE(console.calls,
                 (QStringList{QStringLiteral("Stop"), QStringLiteral("Click SI|Sign In")}));
        QCOMPARE(sequences.pauses, pauses);
        QCOMPARE(Steps(traces.texts(), QStringLiteral("Step")),
                 Numbered(QStringLiteral("Step"), 14));
    }

    void clickThatNeverSettles()
    {
        ScriptedConsole console;
        console.pages[kOther] = ScriptedPage{{}, ScriptedPage::cpStaysBusy};
        console.clickLeadsTo = kOther;
        TraceRecorder traces;
        RecordingSequences sequences(console, QuickPauses());
        QStringList captured{QStringLiteral("stale")};

        // An empty caption still clicks by id alone.
        sequences.ClickAndCapture(QStringLiteral("SI"), QString(), captured);
        QVERIFY(captured.isEmpty());
        QVERIFY(traces.texts().contains(QStringLiteral("Tries Exceeded...")));
        // When the clicked page never settles, the sequence ends on a Stop and the captured list
        // is empty.
        QCOMPARE(console.calls.last(), QStringLiteral("Stop"));
    }
};

QTEST_GUILESS_MAIN(TestPageSequences)
#include "tst_pagesequences.moc"
