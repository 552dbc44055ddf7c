/*
 * Tests the TfrmMSNWebUpdate dialog against the group simulator, with RecordingShell catching each
 * address the dialog opens. The helpers text() and button() find controls by object name. The
 * tests cover the named controls and their starting texts, the check that runs on first activation
 * and on Check, and which address Update Site opens before and after a check. They also check that
 * the dialog stays open while a check runs inside its own event handling. One simulator serves all
 * tests, and each test sets its announcement before building a dialog.
 */
#include "maintenance/window/tfrmmsnwebupdate.h"
#include "tests/maintenance/updateservers.h"
#include "tests/support/recordingshell.h"
#include "tools/groupsim/groupsimserver.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kWebSite = kUpdateTestWebSite;
// The news address announced in checksWhenActivatedAndOnCheck: the check opens it, and Update Site
// opens it again.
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
            // Each control must also carry an accessible name.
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
        // Showing and activating the dialog starts the first check, and QTRY_COMPARE keeps
        // processing events until the log matches.
        dialog.show();
        dialog.activateWindow();
        // The log's lines are joined with newlines: heading, spacer, news.
        QTRY_COMPARE(text(dialog, "mmUpdateLog"),
                     QStringLiteral("New Version Available : \n \nNew build"));
        // Waits until Check and Close are enabled before the clicks below.
        QTRY_VERIFY(button(dialog, "btCheck")->isEnabled() &&
                    button(dialog, "btClose")->isEnabled());
        auto* current = dialog.findChild<QLabel*>(QStringLiteral("lbCurrentVersion"));
        QCOMPARE(current->text(), QStringLiteral("1.1"));
        QVERIFY(current->font().bold());
        // The check itself opened the announced address once.
        QCOMPARE(m_shell.opened, QStringList{kDownload});

        QTest::mouseClick(button(dialog, "btOpenSite"), Qt::LeftButton);
        QCOMPARE(m_shell.opened, (QStringList{kDownload, kDownload}));

        m_sim->setUpdates({QStringLiteral("1.0"), QString(), QString(), {}});
        // A second check against 1.0 replaces the verdict, returns the label to the installed 1
        // without bold, and opens nothing new.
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

    // The check runs inside the dialog's own event handling, so the dialog
    // must not go away under it.
    void cannotBeClosedWhileChecking()
    {
        TfrmMSNWebUpdate* self = nullptr;
        QList<bool> visibleAfterClose;
        // The fetcher tries to close and reject the dialog from inside the check and records
        // whether it is still visible; it returns a 0.9 file itself, so no server is asked.
        TfrmMSNWebUpdate dialog(m_shell, config(), nullptr, [&](const QString&) {
            self->close();
            self->reject();
            visibleAfterClose << self->isVisible();
            return std::optional<QString>(QStringLiteral("[Update]\r\nversion=0.9\r\n"));
        });
        // Set after construction but before the check, which is the only time the fetcher uses it.
        self = &dialog;
        dialog.show();
        dialog.RunUpdateCheck();
        // One fetch ran, and the dialog was still visible after both close and reject.
        QCOMPARE(visibleAfterClose, QList<bool>{true});
        QVERIFY(!dialog.IsChecking());
        // Once the check is over, Close hides the dialog as usual.
        QTest::mouseClick(button(dialog, "btClose"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }
};

// QTEST_MAIN gives the widgets a full application.
QTEST_MAIN(TestWebUpdateWindow)
#include "tst_webupdatewindow.moc"
