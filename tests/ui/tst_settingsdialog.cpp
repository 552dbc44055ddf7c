/*
 * Tests the options dialog, TfrmMSNOptions. Each dialog is built by Dialog() over a shared
 * registry store, scripted prompts, a fixed file chooser and a recording browser-data fake. init
 * removes the options file and the dialog's stored key before each test, so every test starts from
 * default options and the first page. Tests write the options file with WriteOptions, work the
 * controls, call StoreSettingsControls for OK, and then read the file back with StoredOptions.
 * They also check m_program, the in-memory options the dialog was given, to see what the program
 * itself now holds.
 */
#include "core/datafolders.h"
#include "core/tmsndownloadoptions.h"
#include "core/tserviceconfig.h"
#include "session/tregistrystore.h"
#include "tests/support/sandbox.h"
#include "tests/support/scriptedprompts.h"
#include "tests/ui/control.h"
#include "ui/ifilechooser.h"
#include "ui/tfrmmsnoptions.h"
#include "ui/tnumedit.h"
#include "web/ibrowserdata.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Returns answer for every directory or open-file request. Each open-file request also records its
// filter and proposal, joined by a space, such as "Wave Files|*.wav /sounds/old.wav". init resets
// neither member, so an answer set in one test stays for the next.
class FixedChooser : public IFileChooser
{
public:
    QString answer;
    QStringList proposals;
    QString ChooseDirectory(QWidget*, const QString&, const QString&) override { return answer; }
    QString ChooseOpenFile(QWidget*, const QString& filter, const QString& proposal) override
    {
        proposals << filter + QLatin1Char(' ') + proposal;
        return answer;
    }
};

// Records one entry per call, "cache" or "history", so a test can check which clear ran and that
// it ran only once.
class RecordingBrowserData : public IBrowserData
{
public:
    QStringList calls;
    void ClearCache() override { calls << QStringLiteral("cache"); }
    void ClearHistory() override { calls << QStringLiteral("history"); }
};

// Loads into a freshly built options object, so the result is what the file holds when this is
// called, not any copy kept in memory.
TMSNDownloadOptions StoredOptions()
{
    TMSNDownloadOptions options;
    options.Load();
    return options;
}

} // namespace

class TestSettingsDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<TRegistryStore> m_store;
    // init clears the queued answers and recorded messages before each test.
    testsupport::ScriptedPrompts m_prompts;
    FixedChooser m_chooser;
    RecordingBrowserData m_browser;
    // The program's options, as it loaded them at its start.
    TMSNDownloadOptions m_program;

    // Reloads m_program from the file on every call and returns the member itself, so the tests
    // can inspect the same object the dialog changes. Each Dialog() call overwrites whatever an
    // earlier dialog left in m_program.
    TMSNDownloadOptions& Program()
    {
        m_program = StoredOptions();
        return m_program;
    }
    // LoadSettingsControls is what fills the controls from the file.
    // showsTheFileAndDefaultsBeforeLoading shows that, without it, the controls keep their
    // built-in defaults.
    std::unique_ptr<TfrmMSNOptions> Dialog()
    {
        auto dialog =
            std::make_unique<TfrmMSNOptions>(Program(), *m_store, m_prompts, m_chooser, &m_browser);
        dialog->LoadSettingsControls();
        return dialog;
    }
    // Sets the inner line edit's text directly, bypassing TNumEdit's key filtering, then sends a
    // focus-out event so the field applies its own range correction.
    static void Type(TNumEdit* field, const QString& text)
    {
        field->setFocus();
        field->findChild<QLineEdit*>()->setText(text);
        // Leaving the field brings its text into range.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
    // Overwrites the whole file under a "[Download]" section, so callers pass only key=value
    // lines.
    static void WriteOptions(const QByteArray& text)
    {
        testsupport::WriteFile(OptionsFilePath(), "[Download]\n" + text);
    }

private Q_SLOTS:
    // One store serves the whole run; init only deletes the dialog's key in it.
    void initTestCase()
    {
        m_store = std::make_unique<TRegistryStore>(
            testsupport::FreshFolder(QStringLiteral("store")) + QStringLiteral("/profiles.sqlite"));
    }

    // Without the file, StoredOptions returns defaults. Deleting the form's key makes the dialog
    // open on page 0.
    void init()
    {
        QFile::remove(OptionsFilePath());
        m_store->DeleteKey(TfrmMSNOptions::FormStorageKey());
        m_prompts.Clear();
        m_browser.calls.clear();
    }

    // Built without LoadSettingsControls, the dialog shows the defaults: 3 transfers, a 10
    // time-out and OnOk.wav.
    void showsTheFileAndDefaultsBeforeLoading()
    {
        TfrmMSNOptions fresh(Program(), *m_store, m_prompts, m_chooser, &m_browser);
        QCOMPARE(testsupport::Control<TNumEdit>(fresh, "txtDownloadThreads")->text(),
                 QStringLiteral("3"));
        QCOMPARE(testsupport::Control<TNumEdit>(fresh, "txtDownloadTimeOut")->text(),
                 QStringLiteral("10"));
        QCOMPARE(testsupport::Control<QLineEdit>(fresh, "txtSucessfulDownload")->text(),
                 QStringLiteral("OnOk.wav"));
        // Qt appends the program's name to every title: the dialog's own
        // title must not name it again.
        QCOMPARE(fresh.windowTitle(), QStringLiteral("Options"));
        // The design's width; taller where the General page's rows need it
        // at the desktop's font, since a squeezed page overlaps its rows.
        QCOMPARE(fresh.width(), 496);
        // A minimum only, because the height depends on the desktop font.
        QVERIFY(fresh.height() >= 330);

        // boolEnableSoundEvents drives cbPlayWaveFiles, so 0 here must leave that box unchecked.
        WriteOptions("intThreadCount=4\nintTimeOut=30\nboolEnableSoundEvents=0\n"
                     "strSucessWaveFile=/w/ok.wav\nboolDebugDownloads=1\n"
                     "boolRemoteTime=0\nboolIndexPage=1\n");
        const auto dialog = Dialog();
        QCOMPARE(testsupport::Control<TNumEdit>(*dialog, "txtDownloadThreads")->text(),
                 QStringLiteral("4"));
        QCOMPARE(testsupport::Control<TNumEdit>(*dialog, "txtDownloadTimeOut")->text(),
                 QStringLiteral("30"));
        QVERIFY(!testsupport::Control<QCheckBox>(*dialog, "cbPlayWaveFiles")->isChecked());
        QVERIFY(testsupport::Control<QCheckBox>(*dialog, "cbDebugDownloads")->isChecked());
        QVERIFY(!testsupport::Control<QCheckBox>(*dialog, "cbRemoteTime")->isChecked());
        QVERIFY(testsupport::Control<QCheckBox>(*dialog, "cbIndexPage")->isChecked());
        QCOMPARE(testsupport::Control<QLineEdit>(*dialog, "txtSucessfulDownload")->text(),
                 QStringLiteral("/w/ok.wav"));
    }

    // QVERIFY2 names the failing control, so one missing name does not hide the others.
    void everyControlIsNamedForAssistiveTechnology()
    {
        const auto dialog = Dialog();
        for (const char* name : {"tvOptionSelector",
                                 "txtDownloadThreads",
                                 "txtDownloadTimeOut",
                                 "cbDebugDownloads",
                                 "cbRemoteTime",
                                 "cbIndexPage",
                                 "cbPlayWaveFiles",
                                 "txtSucessfulDownload",
                                 "btOpenOnSuccessfulFile",
                                 "txtErrorDownload",
                                 "btErrorDownloadFile",
                                 "btIEClearCache",
                                 "btIEClearHistory",
                                 "btOk",
                                 "btReset",
                                 "btCancel",
                                 "txtServiceBase",
                                 "txtSignInAddress",
                                 "txtLogoutHost",
                                 "txtHelpPage",
                                 "txtUpdateServer1",
                                 "btServiceDefaults",
                                 "txtWait",
                                 "txtLimitRate",
                                 "txtRetries",
                                 "txtProxy"})
            QVERIFY2(!testsupport::Control<QWidget>(*dialog, name)->accessibleName().isEmpty(),
                     name);
    }

    // StoreSettingsControls must write back the values it read, including keys with no control
    // such as strSaveDir and boolIgnoreDuplicated.
    void okWithoutChangesKeepsWhatTheDialogDoesNotShow()
    {
        WriteOptions("strSaveDir=/pictures/here/\nboolIgnoreDuplicated=0\nintThreadCount=5\n"
                     "intTimeOut=45\n");
        Dialog()->StoreSettingsControls();
        const TMSNDownloadOptions stored = StoredOptions();
        QCOMPARE(stored.strSaveDir, QStringLiteral("/pictures/here/"));
        QVERIFY(!stored.boolIgnoreDuplicated);
        QCOMPARE(stored.intThreadCount, 5);
        QCOMPARE(stored.intTimeOut, 45);
    }

    // The columns are what is typed, what the field shows after losing focus, what is stored, and
    // what a new dialog shows. The rows show the time-out field accepting 2 to 100 while storing
    // at least 10, and the transfer field keeping 1 to 9.
    void numberFields_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shownAfterReopening");
        // The field allows 5, so "5" stays on screen, but the stored time-out becomes 10, and a
        // reopened dialog shows 10.
        QTest::newRow("a time-out of 5 is stored as 10") << QByteArray("txtDownloadTimeOut") << "5"
                                                         << "5" << 10 << "10";
        QTest::newRow("a time-out above the field's range")
            << QByteArray("txtDownloadTimeOut") << "150"
            << "100" << 100 << "100";
        // An empty field falls to the field's minimum of 2, which is then stored as 10.
        QTest::newRow("an empty time-out") << QByteArray("txtDownloadTimeOut") << ""
                                           << "2" << 10 << "10";
        QTest::newRow("no transfers") << QByteArray("txtDownloadThreads") << "0"
                                      << "1" << 1 << "1";
        QTest::newRow("a minus sign alone") << QByteArray("txtDownloadThreads") << "-"
                                            << "1" << 1 << "1";
        QTest::newRow("too many transfers") << QByteArray("txtDownloadThreads") << "12"
                                            << "9" << 9 << "9";
    }

    // The inner block destroys the first dialog before the file is read back.
    void numberFields()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, stored);
        QFETCH(QString, shownAfterReopening);
        {
            const auto dialog = Dialog();
            dialog->show();
            auto* edit = testsupport::Control<TNumEdit>(*dialog, field.constData());
            Type(edit, typed);
            QCOMPARE(edit->text(), shown);
            dialog->StoreSettingsControls();
        }
        const TMSNDownloadOptions options = StoredOptions();
        // The field's name picks which stored member the row checks.
        QCOMPARE(field == "txtDownloadTimeOut" ? options.intTimeOut : options.intThreadCount,
                 stored);
        // The program uses what was stored at once.
        QCOMPARE(field == "txtDownloadTimeOut" ? m_program.intTimeOut : m_program.intThreadCount,
                 stored);
        // Dialog() reloads m_program through Program(), so the m_program check must come before
        // this line.
        QCOMPARE(testsupport::Control<TNumEdit>(*Dialog(), field.constData())->text(),
                 shownAfterReopening);
    }

    // Key presses go through TNumEdit's filter: "4a.5" loses the letter and the dot and becomes
    // 45, and the Up key steps it by one to 46.
    void numberFieldsTakeOnlyDigitsAndMinus()
    {
        const auto dialog = Dialog();
        dialog->show();
        auto* edit = testsupport::Control<TNumEdit>(*dialog, "txtDownloadTimeOut");
        edit->findChild<QLineEdit*>()->clear();
        QTest::keyClicks(edit, QStringLiteral("4a.5"));
        QCOMPARE(edit->text(), QStringLiteral("45"));
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(edit->text(), QStringLiteral("46"));
    }

    // An accepted reset clears the file at once, and rejecting the dialog afterwards does not
    // bring the old values back.
    void resetThenCancel()
    {
        WriteOptions("strSaveDir=/mine/\nintThreadCount=7\n");
        {
            const auto dialog = Dialog();
            // The answer is queued before the click because the reset's question takes it from the
            // queue.
            m_prompts.QueueMessageAnswer(true);
            dialog->btResetClick();
            QCOMPARE(m_prompts.Messages().size(), 1);
            QCOMPARE(m_prompts.Messages().first().text,
                     QStringLiteral("Do you really want to clear the options ?"));
            QCOMPARE(m_prompts.Messages().first().kind, IPrompts::mkInformation);
            QCOMPARE(testsupport::Control<TNumEdit>(*dialog, "txtDownloadThreads")->text(),
                     QStringLiteral("1"));
            dialog->reject();
        }
        // strSaveDir is compared with a default-built options object, so the test holds whatever
        // that default is.
        QCOMPARE(StoredOptions().strSaveDir, TMSNDownloadOptions().strSaveDir);
        QCOMPARE(StoredOptions().intThreadCount, 1);
        // The program's options went back to the defaults with the file: its
        // next save keeps them.
        QCOMPARE(m_program.intThreadCount, 1);
        m_program.Save();
        QCOMPARE(StoredOptions().strSaveDir, TMSNDownloadOptions().strSaveDir);
    }

    // A "no" to the reset question leaves both the file and the unsaved edit in the control as
    // they were.
    void aDeclinedResetChangesNothingAndKeepsTheEdits()
    {
        WriteOptions("intThreadCount=7\n");
        const auto dialog = Dialog();
        auto* threads = testsupport::Control<TNumEdit>(*dialog, "txtDownloadThreads");
        threads->SetValue(2);
        m_prompts.QueueMessageAnswer(false);
        dialog->btResetClick();
        QCOMPARE(StoredOptions().intThreadCount, 7);
        QCOMPARE(threads->text(), QStringLiteral("2"));
    }

    // The controls come from the file when the dialog opens; switching to
    // another window and back keeps what was typed.
    void editsSurviveAnActivationChange()
    {
        WriteOptions("intThreadCount=4\n");
        TfrmMSNOptions dialog(Program(), *m_store, m_prompts, m_chooser, &m_browser);
        auto* threads = testsupport::Control<TNumEdit>(dialog, "txtDownloadThreads");
        auto* debug = testsupport::Control<QCheckBox>(dialog, "cbDebugDownloads");
        dialog.show();
        dialog.activateWindow();
        QTRY_VERIFY(dialog.isActiveWindow());
        QCOMPARE(threads->text(), QStringLiteral("4"));
        Type(threads, QStringLiteral("6"));
        debug->setChecked(true);

        QWidget elsewhere;
        elsewhere.setObjectName(QStringLiteral("elsewhere"));
        elsewhere.setAccessibleName(QStringLiteral("Another window"));
        elsewhere.show();
        elsewhere.activateWindow();
        QTRY_VERIFY(elsewhere.isActiveWindow());
        dialog.activateWindow();
        QTRY_VERIFY(dialog.isActiveWindow());
        // A WindowActivate event is also sent directly, so the dialog's activation handling surely
        // runs once before the checks.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&dialog, &activate);

        QCOMPARE(threads->text(), QStringLiteral("6"));
        QVERIFY(debug->isChecked());
        // Activation neither reloads the controls nor stores them.
        QCOMPARE(StoredOptions().intThreadCount, 4);
    }

    // The chooser is proposed the field's current path. The picked path reaches the file only
    // through StoreSettingsControls.
    void aPickedWaveFileIsStoredOnlyWithOk()
    {
        WriteOptions("strSucessWaveFile=/sounds/old.wav\n");
        m_chooser.answer = QStringLiteral("/sounds/new.wav");
        {
            const auto dialog = Dialog();
            dialog->btOpenOnSuccessfulFileClick();
            QCOMPARE(testsupport::Control<QLineEdit>(*dialog, "txtSucessfulDownload")->text(),
                     QStringLiteral("/sounds/new.wav"));
            dialog->reject();
        }
        QCOMPARE(m_chooser.proposals,
                 QStringList{QStringLiteral("Wave Files|*.wav /sounds/old.wav")});
        QCOMPARE(StoredOptions().strSucessWaveFile, QStringLiteral("/sounds/old.wav"));
        m_chooser.proposals.clear();

        // The chooser still answers /sounds/new.wav, so the error-sound button fills its field
        // with that path, and OK stores it.
        const auto dialog = Dialog();
        dialog->btErrorDownloadFileClick();
        dialog->StoreSettingsControls();
        QCOMPARE(StoredOptions().strErrorWaveFile, QStringLiteral("/sounds/new.wav"));
    }

    // The service's addresses: shown from the file, changed and stored on
    // OK beside the download options, and brought back to their defaults.
    void serviceAddresses()
    {
        // The Service section sets only two addresses. Every other address must show and stay at
        // TServiceConfig's defaults, and the Download section must survive the store.
        testsupport::WriteFile(OptionsFilePath(),
                               "[Download]\nintThreadCount=4\n[Service]\n"
                               "strSignInAddress=http://127.0.0.1:9000/login.srf\n"
                               "strUpdateServer2=http://updates.test/two/\n");
        const auto dialog = Dialog();
        auto* selector = testsupport::Control<QTreeWidget>(*dialog, "tvOptionSelector");
        // Five pages. Selecting item 3 makes page 3, the service page, current.
        QCOMPARE(selector->topLevelItemCount(), 5);
        selector->setCurrentItem(selector->topLevelItem(3));
        QCOMPARE(dialog->CurrentPage(), 3);
        const auto field = [&](const char* name) {
            return testsupport::Control<QLineEdit>(*dialog, name);
        };
        const TServiceConfig defaults;
        QCOMPARE(field("txtSignInAddress")->text(),
                 QStringLiteral("http://127.0.0.1:9000/login.srf"));
        QCOMPARE(field("txtUpdateServer2")->text(), QStringLiteral("http://updates.test/two/"));
        QCOMPARE(field("txtServiceBase")->text(), defaults.strServiceBase);

        field("txtServiceBase")->setText(QStringLiteral("  http://groups.test  "));
        field("txtHelpPage")->clear(); // an emptied field is the default
        dialog->StoreSettingsControls();
        TServiceConfig stored = TServiceConfig::Load();
        QCOMPARE(stored.strServiceBase, QStringLiteral("http://groups.test/"));
        QCOMPARE(stored.strSignInAddress, QStringLiteral("http://127.0.0.1:9000/login.srf"));
        QCOMPARE(stored.strHelpPage, defaults.strHelpPage);
        QCOMPARE(stored.strUpdateServers.at(1), QStringLiteral("http://updates.test/two/"));
        QCOMPARE(StoredOptions().intThreadCount, 4);

        // The defaults button changes only the fields. The check after it proves the file keeps
        // the earlier value until the next store.
        testsupport::Control<QPushButton>(*dialog, "btServiceDefaults")->click();
        QCOMPARE(field("txtSignInAddress")->text(), defaults.strSignInAddress);
        // Nothing is stored before OK.
        QCOMPARE(TServiceConfig::Load().strServiceBase, QStringLiteral("http://groups.test/"));
        dialog->StoreSettingsControls();
        stored = TServiceConfig::Load();
        QCOMPARE(stored.strServiceBase, defaults.strServiceBase);
        QCOMPARE(stored.strSignInAddress, defaults.strSignInAddress);
        QCOMPARE(stored.strUpdateServers, defaults.strUpdateServers);
        // No step here may show a message, not even the defaults button.
        QVERIFY(m_prompts.Messages().isEmpty());
    }

    // The page last shown is saved in the store when the dialog goes. Because init deleted the
    // key, the first dialog opens on page 0.
    void theLastPageShownComesBack()
    {
        {
            const auto dialog = Dialog();
            QCOMPARE(dialog->CurrentPage(), 0);
            auto* selector = testsupport::Control<QTreeWidget>(*dialog, "tvOptionSelector");
            selector->setCurrentItem(selector->topLevelItem(2));
            QCOMPARE(dialog->CurrentPage(), 2);
        }
        QVERIFY(m_store->KeyExists(QStringLiteral("Software\\Corvane")));
        QCOMPARE(Dialog()->CurrentPage(), 2);
        {
            const auto dialog = Dialog();
            auto* selector = testsupport::Control<QTreeWidget>(*dialog, "tvOptionSelector");
            // A dialog that only changes the page still saves it, with no OK.
            selector->setCurrentItem(selector->topLevelItem(1));
        }
        QCOMPARE(Dialog()->CurrentPage(), 1);
    }

    // Each row lists what ScriptedPrompts logs for the progress window, in order: show, caption,
    // status, then reset.
    void clearingTheBrowserData_data()
    {
        QTest::addColumn<bool>("cache");
        QTest::addColumn<QStringList>("progress");
        QTest::newRow("cache") << true
                               << QStringList{QStringLiteral("show:Browser Cache"),
                                              QStringLiteral("caption:Clearing Browser Cache"),
                                              QStringLiteral("status:Please wait while the Browser "
                                                             "Cache is being cleared..."),
                                              QStringLiteral("reset")};
        QTest::newRow("history") << false
                                 << QStringList{QStringLiteral("show:Browser History"),
                                                QStringLiteral("caption:Clearing Browser History"),
                                                QStringLiteral("status:Please wait while the "
                                                               "Browser History is being "
                                                               "cleared..."),
                                                QStringLiteral("reset")};
    }

    // Clearing works at once through the browser-data fake and a progress window. It stores
    // nothing and keeps the unsaved edit on the General page.
    void clearingTheBrowserData()
    {
        QFETCH(bool, cache);
        QFETCH(QStringList, progress);
        WriteOptions("intThreadCount=4\n");
        const auto dialog = Dialog();
        // Edits on the dialog's other page are not stored yet; clearing keeps them.
        auto* threads = testsupport::Control<TNumEdit>(*dialog, "txtDownloadThreads");
        Type(threads, QStringLiteral("5"));
        // The button handlers are called directly instead of clicking the buttons.
        if (cache)
            dialog->btIEClearCacheClick();
        else
            dialog->btIEClearHistoryClick();
        QCOMPARE(m_browser.calls,
                 QStringList{cache ? QStringLiteral("cache") : QStringLiteral("history")});
        QCOMPARE(m_prompts.ProgressLog(), progress);
        QVERIFY(m_prompts.Messages().isEmpty());
        QCOMPARE(threads->text(), QStringLiteral("5"));
        QCOMPARE(StoredOptions().intThreadCount, 4);
    }
};

// QTEST_MAIN supplies main, which creates the application object and runs every private slot above
// as a test.
QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
