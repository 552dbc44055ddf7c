/*
 * Tests the TfrmMSNWebUpdate dialog against the group simulator: the control names and starting
 * texts, the check on first activation and on Check, and which address Update Site opens before
 * and after a check. The last test checks that closing the dialog ends a check that is still
 * running. RecordingShell records each address the dialog opens, and text() and button() find
 * controls by object name. closingEndsARunningCheck starts its own simulator whose update servers
 * trickle without end and closes the dialog as soon as a request arrives. A wrapping fetcher then
 * shows how many fetches ran and how each ended.
 */
#include "maintenance/window/tfrmmsnwebupdate.h"
#include "tests/maintenance/updateservers.h"
#include "tests/support/recordingshell.h"
#include "tools/groupsim/groupsimserver.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kWebSite = kUpdateTestWebSite;
// The news address the simulator announces in checksWhenActivatedAndOnCheck.
const QString kDownload = QStringLiteral("http://127.0.0.2:9/get/harvella");

} // namespace

class TestWebUpdateWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<GroupSimServer> m_sim;
    testsupport::RecordingShell m_shell;

    TServiceConfig config() const { return UpdateTestConfig(*m_sim); }

    // Tries a QLabel first, then falls back to the QPlainTextEdit; mmUpdateLog is read that way.
    static QString text(const TfrmMSNWebUpdate& dialog, const char* name)
    {
        const QString objectName = QString::fromLatin1(name);
        if (auto* label = dialog.findChild<QLabel*>(objectName))
            return label->text();
        return dialog.findChild<QPlainTextEdit*>(objectName)->toPlainText();
    }

    static QPushButton* button(const TfrmMSNWebUpdate& dialog, const char* name)
    {
        return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_sim = std::make_unique<GroupSimServer>(GroupSimCommunity::Generate({}));
        QVERIFY(m_sim->start());
    }

    // Each test expects opened to hold only the addresses it caused.
    void init() { m_shell.opened.clear(); }

    void controlsCarryTheirNames()
    {
        TfrmMSNWebUpdate dialog(m_shell, config());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Check Updates"));
        for (const char* name : {"lbHeading", "imgUpdate", "lbCurrentVersion", "lbInstalledVersion",
                                 "mmUpdateLog", "btOpenSite", "btCheck", "btClose"}) {
            auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(widget, name);
            QVERIFY2(!widget->accessibleName().isEmpty(), name);
        }
        // Before any check, the current label shows 0.0 and the installed label shows 1.
        QCOMPARE(text(dialog, "lbCurrentVersion"), QStringLiteral("0.0"));
        QCOMPARE(text(dialog, "lbInstalledVersion"), QStringLiteral("1"));
        QCOMPARE(button(dialog, "btOpenSite")->text(), QStringLiteral("Update Site"));
    }

    // The first activation checks; "Check" checks again; "Update Site"
    // follows the news address once one was announced.
    void checksWhenActivatedAndOnCheck()
    {
        m_sim->setUpdates({QStringLiteral("1.1"), QStringLiteral("New build"), kDownload, {}});
        TfrmMSNWebUpdate dialog(m_shell, config());
        dialog.show();
        dialog.activateWindow();
        // Activation starts the check, and QTRY_COMPARE keeps processing events until the three
        // log lines appear.
        QTRY_COMPARE(text(dialog, "mmUpdateLog"),
                     QStringLiteral("New Version Available : \n \nNew build"));
        // Waits until Check and Close are enabled before the clicks below.
        QTRY_VERIFY(button(dialog, "btCheck")->isEnabled() &&
                    button(dialog, "btClose")->isEnabled());
        auto* current = dialog.findChild<QLabel*>(QStringLiteral("lbCurrentVersion"));
        QCOMPARE(current->text(), QStringLiteral("1.1"));
        QVERIFY(current->font().bold());
        QCOMPARE(m_shell.opened, QStringList{kDownload});

        // Update Site now opens the announced address, which the check already opened once.
        QTest::mouseClick(button(dialog, "btOpenSite"), Qt::LeftButton);
        QCOMPARE(m_shell.opened, (QStringList{kDownload, kDownload}));

        m_sim->setUpdates({QStringLiteral("1.0"), QString(), QString(), {}});
        // Checking against 1.0 replaces the verdict, resets the label to the installed 1 without
        // bold, and opens nothing.
        QTest::mouseClick(button(dialog, "btCheck"), Qt::LeftButton);
        QCOMPARE(text(dialog, "mmUpdateLog"),
                 QStringLiteral("You are using the latest version : \n "));
        QCOMPARE(current->text(), QStringLiteral("1"));
        QVERIFY(!current->font().bold());
        QCOMPARE(m_shell.opened.size(), 2);
    }

    void aNewDialogStartsWithTheMakersSite()
    {
        TfrmMSNWebUpdate dialog(m_shell, config());
        // No check has run, so Update Site opens the configured web site.
        QTest::mouseClick(button(dialog, "btOpenSite"), Qt::LeftButton);
        QCOMPARE(m_shell.opened, QStringList{kWebSite});
    }

    // A server that trickles its file without end must not hold the modal
    // dialog: every way of closing it breaks the running fetch off, asks no
    // further server and closes the dialog. The fetch is given an hour, so a
    // fetch that closing did not break off would run past the test's limit.
    void closingEndsARunningCheck_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Close") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("the window's close button") << 2;
    }

    void closingEndsARunningCheck()
    {
        QFETCH(int, way);
        // A QPointer, so closeDialog does nothing once the dialog is gone or self has been
        // cleared.
        QPointer<TfrmMSNWebUpdate> self;
        // Way 0 clicks Close, way 1 presses Escape, and way 2 calls close() as the title bar
        // button would.
        const auto closeDialog = [&self, way] {
            if (!self)
                return;
            if (way == 0)
                QTest::mouseClick(button(*self, "btClose"), Qt::LeftButton);
            else if (way == 1)
                QTest::keyClick(self, Qt::Key_Escape);
            else
                self->close();
        };
        GroupSimOptions options;
        // All three servers trickle, so any server asked after server 1 would also hang and would
        // show up in asked.
        options.updates.trickling = {1, 2, 3};
        // Closes the dialog once the server has the request and trickles.
        options.onRequest = [&closeDialog](const GroupSimRequest& request) {
            // Only requests for an update server trigger the close, and it is queued to the
            // application's event loop, so it runs while the fetch is waiting rather than inside
            // the server's handler.
            if (GroupSimUpdates::ServerOf(request.target))
                QMetaObject::invokeMethod(qApp, closeDialog, Qt::QueuedConnection);
        };
        GroupSimServer trickling(GroupSimCommunity::Generate({}), options);
        QVERIFY(trickling.start());

        QStringList asked;
        int brokenOff = 0;
        bool ended = false;
        TfrmMSNWebUpdate dialog(m_shell, UpdateTestConfig(trickling), nullptr,
                                [&](const QString& address, const std::atomic_bool& abort) {
                                    asked << address;
                                    // The limits are 64 KiB and 3600 seconds, so within the test's
                                    // wait only an abort can end this fetch.
                                    const std::optional<QString> body =
                                        TMSNUpdateCheck::FetchOverHttp(address, abort,
                                                                       {64 * 1024, 3600});
                                    // Counts the fetches that returned with abort set.
                                    brokenOff += abort ? 1 : 0;
                                    ended = true;
                                    return body;
                                });
        self = &dialog;
        dialog.show();
        dialog.activateWindow();
        // Waits up to 30 seconds for the fetch to return and for the dialog to leave its checking
        // state.
        QTRY_VERIFY_WITH_TIMEOUT(ended && !dialog.IsChecking(), 30000);
        // Exactly one fetch ran, and it ended by abort.
        QCOMPARE(brokenOff, 1);
        // Only server 1 was asked; UpdateAddress builds the fetched address from the server base.
        QCOMPARE(asked, QStringList{TMSNUpdateCheck::UpdateAddress(trickling.updateServer(1))});
        QVERIFY(!dialog.isVisible());
        // Every way of closing ends as a rejection.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The log keeps only the first attempt line, since the aborted fetch is not logged as a
        // failure.
        QCOMPARE(text(dialog, "mmUpdateLog"), QStringLiteral("Trying Update Server - 1"));
        // Cleared before the dialog is destroyed, so a close that is still queued finds nothing to
        // act on.
        self = nullptr;
    }
};

// QTEST_MAIN gives the widgets a full application.
QTEST_MAIN(TestWebUpdateWindow)
#include "tst_webupdatewindow.moc"
