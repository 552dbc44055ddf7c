/*
 * Checks the main window outside any real service: its first appearance, which commands are
 * enabled signed out or signed in, the status panels and group tool bar, shortcuts, object and
 * accessible names, the close question, folder and web openers, mail links, help, window size and
 * raising from the task bar. Each test gets a new MainWindowFixture in init. The window is not
 * shown there, so tests that need geometry, visibility or activation call show themselves. Dialogs
 * are answered by queued expectations followed by WaitForAnswers. The fixture's shell lists every
 * address or folder the window asks it to open, and setting its answer to false makes that request
 * fail.
 */
#include "core/datafolders.h"
#include "model/tgrouptreemodel.h"
#include "tests/ui/windowfixture.h"
#include "ui/tfrmprogress.h"
#include "ui/tgrouptreewidget.h"
#include "ui/tmainactions.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <QUrlQuery>
#include <QtTest>

using namespace uitest;

namespace {

// Store state is keyed by this user, so signIn and every store lookup must use the same value.
const QString kUser = QStringLiteral("ann@example.com");

// Looks a command up by object name in the window's action registry. A misspelt name aborts the
// whole run with qFatal rather than passing quietly as a disabled command.
bool Enabled(TfrmMSNMain& main, const QString& name)
{
    QAction* action = main.Actions().Action(name);
    if (!action)
        qFatal("no command %s", qPrintable(name));
    return action->isEnabled();
}

// Turns literal names into the QStringList that the data tables hold.
QStringList Names(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* name : list)
        result << QString::fromLatin1(name);
    return result;
}

// The query is split while still percent-encoded, so an encoded "&" or "=" inside a value cannot
// start a new item. Only the value found is decoded. For example, a body holding "Tom & Jerry"
// stays one item.
QString QueryValue(const QString& link, const QString& key)
{
    return QUrlQuery(QUrl(link).query(QUrl::FullyEncoded)).queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> m_f;

    // The tree as a sign-in leaves it, without the service.
    void signIn(const QStringList& groups)
    {
        m_f->main->Tree().SetUserName(kUser);
        m_f->main->SetGroupCount(int(groups.size()));
        m_f->main->EnterSignedInState();
        m_f->main->LoadGroupTree(groups);
    }

private Q_SLOTS:
    // The window is only built, not shown; tests that need it on screen call show.
    void init() { m_f = std::make_unique<MainWindowFixture>(); }
    void cleanup() { m_f.reset(); }

    // A new window starts signed out, with a single tree line showing the login hint.
    void createdSignedOut()
    {
        TfrmMSNMain& main = *m_f->main;
        QCOMPARE(main.windowTitle(), QStringLiteral("Harvella 1.0"));
        QCOMPARE(main.StatusPanelText(ISignInHost::spSecond), QStringLiteral("Not logged in."));
        QCOMPARE(main.Tree().LineCount(), 1);
        QCOMPARE(main.Tree().LineAt(0).text, TGroupTreeModel::LoginHint());
        QVERIFY(
            !main.findChild<QToolBar*>(QStringLiteral("tbGroupsMiniToolbar"))->isVisibleTo(&main));
        QCOMPARE(main.centralWidget()->size().isEmpty(), false);
    }

    // Each row is a group of commands with the enabled state expected signed out and signed in.
    void enabledStateTable_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("Login") << Names({"mnuItemLogin", "tbLogin"}) << true << false;
        QTest::newRow("Logout") << Names({"mnuItemLogout", "tbLogout"}) << false << true;
        QTest::newRow("Start Download")
            << Names({"mnuItemStartDownload", "tbDownload"}) << false << true;
        QTest::newRow("Login Profiles") << Names({"mnuItemLoginProfiles"}) << true << false;
        QTest::newRow("Check Archive") << Names({"mnuItemCheckArchive"}) << false << true;
        QTest::newRow("always") << Names({"pmnuExit",
                                          "tbOptions",
                                          "tbHelp",
                                          "mnuItemViewOptions",
                                          "OpenGroupInaBrowser1",
                                          "mnuItemViewDebugFilesFolder",
                                          "mnuItemViewProfilesFolder",
                                          "ExportConfigurationData1",
                                          "ImportConfigurationData1",
                                          "mnuItemHelpFAQ",
                                          "mnuItemHelpTryDemo",
                                          "mnuItemHelpCheckforUpdates",
                                          "mnuItemHelpReportBug",
                                          "mnuItemHelpSendSuggestion",
                                          "mnuItemHelpVisitWebsite",
                                          "mnuItemHelpOtherCorvaneProducts",
                                          "mnuItemHelpAbout",
                                          "tbAddGroup",
                                          "tbDeleteGroup",
                                          "tbGroupsQuickFind",
                                          "tbFindNext"})
                                << true << true;
        // Each Utils command exists twice: in the menu and as a pop-up copy whose name has a
        // leading "p", for example mnuItemUtilsFindNext and pmnuItemUtilsFindNext. All of them are
        // disabled signed out.
        QStringList utils;
        for (const char* name :
             {"mnuItemUtilsFindaGroup", "mnuItemUtilsFindNext", "mnuItemUtilsCheckallGroups",
              "mnuItemUtilsUnCheckallGroups", "mnuItemUtilsInvertSelection",
              "mnuItemCheckGroupsStartingWith", "mnuItemUncheckGroupsStartingWith",
              "mnuItemUtilsCheckSelectedGroups", "mnuItemUtilsUncheckSelectedGroups",
              "mnuItemUtilsCheckAllFavouriteGroups", "mnuItemUtilsUnCheckAllFavouriteGroups",
              "mnuItemUtilsMarkAsFavourite", "mnuItemUtilsUnMarkAsFavourite"})
            utils << QString::fromLatin1(name) << QLatin1Char('p') + QString::fromLatin1(name);
        QTest::newRow("Utils, menu and pop-up") << utils << false << true;
    }

    void enabledStateTable()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, signedOut);
        QFETCH(bool, signedIn);
        TfrmMSNMain& main = *m_f->main;
        // Going out, in and out again checks that signing out restores the states, not just that
        // the first state is right.
        for (bool in : {false, true, false}) {
            if (in)
                main.EnterSignedInState();
            else
                main.EnterSignedOutState();
            for (const QString& name : names)
                QVERIFY2(Enabled(main, name) == (in ? signedIn : signedOut),
                         qPrintable(name + (in ? QStringLiteral(" signed in")
                                               : QStringLiteral(" signed out"))));
        }
    }

    // The second panel follows the state; the group tool bar appears with the
    // first sign-in and stays.
    void statusPanelAndGroupToolBar()
    {
        TfrmMSNMain& main = *m_f->main;
        main.show();
        auto* groupBar = main.findChild<QToolBar*>(QStringLiteral("tbGroupsMiniToolbar"));
        QVERIFY(!groupBar->isVisible());
        // The second panel is built from the count, so 12 shows as "Groups :12".
        main.SetGroupCount(12);
        main.EnterSignedInState();
        QCOMPARE(main.StatusPanelText(ISignInHost::spSecond), QStringLiteral("Groups :12"));
        QVERIFY(groupBar->isVisible());
        // After signing out, the panel returns to "Not logged in." while the group tool bar stays
        // visible.
        main.EnterSignedOutState();
        QCOMPARE(main.StatusPanelText(ISignInHost::spSecond), QStringLiteral("Not logged in."));
        QVERIFY(groupBar->isVisible());
        // ShowStatus writes the third panel and the progress status of the prompts at the same
        // time.
        main.ShowStatus(QStringLiteral("Ready..."));
        QCOMPARE(main.StatusPanelText(ISignInHost::spThird), QStringLiteral("Ready..."));
        QCOMPARE(m_f->prompts->Progress().Status(), QStringLiteral("Ready..."));
    }

    // Each row pairs a command with its expected key sequence; an empty string means no shortcut.
    void shortcuts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("keys");
        QTest::newRow("Login") << "mnuItemLogin"
                               << "Ctrl+L";
        QTest::newRow("Logout") << "mnuItemLogout"
                                << "Ctrl+O";
        QTest::newRow("Find a Group") << "mnuItemUtilsFindaGroup"
                                      << "Ctrl+F";
        QTest::newRow("Find Next") << "mnuItemUtilsFindNext"
                                   << "F3";
        QTest::newRow("pop-up Find Next") << "pmnuItemUtilsFindNext"
                                          << "F3";
        QTest::newRow("pop-up Check all groups") << "pmnuItemUtilsCheckallGroups"
                                                 << "Ctrl+A";
        // The menu copy of Check all groups has no shortcut; Ctrl+A belongs only to the pop-up
        // copy. F3 is on both copies of Find Next.
        QTest::newRow("menu Check all groups") << "mnuItemUtilsCheckallGroups"
                                               << "";
    }

    void shortcuts()
    {
        QFETCH(QString, name);
        QFETCH(QString, keys);
        QCOMPARE(m_f->main->Actions().Action(name)->shortcut(), QKeySequence(keys));
    }

    // Every control can be found by its name and read by a screen reader.
    void everyControlIsNamed()
    {
        TfrmMSNMain& main = *m_f->main;
        main.show();
        const QList<QWidget*> widgets = main.findChildren<QWidget*>();
        int controls = 0;
        for (QWidget* widget : widgets) {
            // Only buttons, tool bars, the menu bar, the group tree and the status bar count as
            // controls here.
            const bool control = qobject_cast<QAbstractButton*>(widget) ||
                                 qobject_cast<QToolBar*>(widget) ||
                                 qobject_cast<QMenuBar*>(widget) ||
                                 widget == static_cast<QWidget*>(&main.TreeWidget()) ||
                                 widget == static_cast<QWidget*>(main.statusBar());
            // Qt's own helpers carry names starting with "qt_".
            if (!control || widget->objectName().startsWith(QLatin1String("qt_")))
                continue;
            ++controls;
            QVERIFY2(!widget->objectName().isEmpty(), widget->metaObject()->className());
            QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
        }
        // The pop-up menu plus the menu of each menu bar entry. Five in all means four menu bar
        // menus, and an entry without a menu adds null, which the loop below fails.
        QList<QMenu*> menus = {main.TreeWidget().findChild<QMenu*>(QStringLiteral("pmnuUtils"))};
        for (QAction* entry : main.menuBar()->actions())
            menus << entry->menu();
        QCOMPARE(menus.size(), 5);
        for (QMenu* menu : menus) {
            QVERIFY(menu && !menu->objectName().isEmpty());
            QVERIFY2(!menu->accessibleName().isEmpty(), qPrintable(menu->objectName()));
        }
        // Guards against the loop passing because it found no controls at all.
        QVERIFY(controls > 10);
        // Every registered command must carry an object name and a visible text.
        for (QAction* action : main.Actions().Actions()) {
            QVERIFY(!action->objectName().isEmpty());
            QVERIFY2(!action->text().isEmpty(), qPrintable(action->objectName()));
        }
        for (const char* button :
             {"tbLogin", "tbLogout", "tbDownload", "tbOptions", "tbHelp", "tbAddGroup",
              "tbDeleteGroup", "tbGroupsQuickFind", "tbFindNext"})
            QVERIFY2(main.findChild<QAbstractButton*>(QString::fromLatin1(button)), button);
    }

    // Profiles must open while signed out. The expectation closes the editor, and WaitForAnswers
    // returns once the queued answer has been used.
    void loginProfilesWhileSignedOut()
    {
        m_f->answers->Expect(QStringLiteral("TfrmMSNProfiles"),
                             [](QDialog* editor) { editor->close(); });
        m_f->main->Actions().Action(QStringLiteral("mnuItemLoginProfiles"))->trigger();
        m_f->WaitForAnswers();
    }

    // Cancel keeps the program running and writes nothing; OK saves the
    // tree's ticks and, with no failed sign-in, shows no closing box.
    void closeQuestion()
    {
        TfrmMSNMain& main = *m_f->main;
        main.show();
        signIn({QStringLiteral("alpha"), QStringLiteral("beta")});
        // Unticking makes the saved state differ from the default, so a save can be told apart
        // from no save.
        main.Tree().UncheckGroups(false);
        QSignalSpy closed(&main, &TfrmMSNMain::Closed);

        m_f->answers->Expect(QStringLiteral("TfrmCommonDlg"), [](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Warning"));
            QCOMPARE(LabelText(dialog, "lbMessageBoxLabel"),
                     QStringLiteral("Do you really want to close the application ?"));
            Click(dialog, "btCancel");
        });
        // Cancel makes close return false: the window stays, Closed is not emitted, and nothing is
        // stored for alpha.
        QVERIFY(!main.close());
        m_f->WaitForAnswers();
        QVERIFY(main.isVisible());
        QCOMPARE(closed.count(), 0);
        QVERIFY(!m_f->store->ReadGroupState(kUser, QStringLiteral("alpha")));

        // Yes to the question closes the window, emits Closed once and writes the unticked state
        // for alpha.
        m_f->answers->ExpectMessage(true);
        QVERIFY(main.close());
        m_f->WaitForAnswers();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(m_f->store->ReadGroupState(kUser, QStringLiteral("alpha")).value_or(QString()),
                 QStringLiteral(":U:N"));
    }

    // Each row gives a menu entry, the folder it opens and the warning shown while that folder
    // does not exist.
    void folderEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("warning");
        QTest::newRow("Debug Files Folder")
            << "mnuItemViewDebugFilesFolder" << DebugFolder()
            << "There is no debug Data.\n\rPlease enable the debug option.";
        QTest::newRow("Profiles Information")
            << "mnuItemViewProfilesFolder" << DataRootFolder(afExact) + QStringLiteral("/Data")
            << "Profile directory not created yet.";
    }

    void folderEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, folder);
        QFETCH(QString, warning);
        // The folder is removed first. The entry must warn, ask the shell for nothing and not
        // create the folder; once the folder exists it is opened.
        QDir(folder).removeRecursively();
        m_f->answers->Expect(QStringLiteral("TfrmCommonDlg"), [warning](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Warning"));
            QCOMPARE(LabelText(dialog, "lbMessageBoxLabel"), warning);
            Click(dialog, "btCenterOk");
        });
        m_f->main->Actions().Action(entry)->trigger();
        m_f->WaitForAnswers();
        QVERIFY(m_f->shell.opened.isEmpty());
        QVERIFY(!QFileInfo::exists(folder));

        QVERIFY(QDir().mkpath(folder));
        m_f->main->Actions().Action(entry)->trigger();
        QCOMPARE(m_f->shell.opened, QStringList{folder});
    }

    // Where the desktop has no program for an address or folder, one message
    // names it, so that the person can open it by hand.
    void openersSayWhatCouldNotBeOpened_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("target");
        QTest::newRow("Group Page In a Browser")
            << "OpenGroupInaBrowser1" << TServiceConfig().strServiceBase + QStringLiteral("alpha/");
        QTest::newRow("Profiles Information")
            << "mnuItemViewProfilesFolder" << DataRootFolder(afExact) + QStringLiteral("/Data");
        QTest::newRow("Visit Website") << "mnuItemHelpVisitWebsite" << TServiceConfig().strWebSite;
    }

    void openersSayWhatCouldNotBeOpened()
    {
        QFETCH(QString, entry);
        QFETCH(QString, target);
        signIn({QStringLiteral("alpha")});
        m_f->main->Tree().SetFocusedLine(1);
        // The Data folder must exist, or the profiles entry would warn before reaching the shell.
        QVERIFY(QDir().mkpath(DataRootFolder(afExact) + QStringLiteral("/Data")));
        // Opening fails, so exactly one message must follow, ending with the native form of the
        // target.
        m_f->shell.answer = false;
        m_f->answers->ExpectMessage();
        m_f->main->Actions().Action(entry)->trigger();
        m_f->WaitForAnswers();
        QCOMPARE(m_f->shell.opened, QStringList{target});
        QCOMPARE(m_f->answers->Seen().size(), 1);
        QVERIFY2(m_f->answers->Seen().first().endsWith(QStringLiteral("|Could not open: ") +
                                                       QDir::toNativeSeparators(target)),
                 qPrintable(m_f->answers->Seen().first()));
    }

    // Each row gives the typed answer and the mail body expected. An empty body means no mail may
    // be opened: the unchanged proposal, with or without blanks, blanks alone and an empty bug
    // report all send nothing.
    void mailEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("body"); // empty: no mail
        QTest::addColumn<QString>("address");
        const QString support = TServiceConfig().strSupportMail;
        const QString problems = TServiceConfig().strProblemMail;
        QTest::newRow("unchanged proposal") << "mnuItemHelpSendSuggestion"
                                            << "Please include..."
                                            << "" << support;
        QTest::newRow("proposal with blanks") << "mnuItemHelpSendSuggestion"
                                              << "  Please include...  "
                                              << "" << support;
        QTest::newRow("blanks only") << "mnuItemHelpSendSuggestion"
                                     << "   "
                                     << "" << support;
        // The answer is trimmed, but its "&", "#" and line break must survive in the body without
        // splitting the query.
        QTest::newRow("wish with & and a line break")
            << "mnuItemHelpSendSuggestion"
            << " Tom & Jerry #1\nnext line&body=x "
            << "Tom & Jerry #1\nnext line&body=x" << support;
        QTest::newRow("empty bug") << "mnuItemHelpReportBug"
                                   << ""
                                   << "" << problems;
        QTest::newRow("bug") << "mnuItemHelpReportBug"
                             << "crash?\r\nat 100%"
                             << "crash?\r\nat 100%" << problems;
    }

    void mailEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, answer);
        QFETCH(QString, body);
        QFETCH(QString, address);
        m_f->answers->ExpectInput(answer);
        m_f->main->Actions().Action(entry)->trigger();
        m_f->WaitForAnswers();
        if (body.isEmpty()) {
            QVERIFY(m_f->shell.opened.isEmpty());
            return;
        }
        QCOMPARE(m_f->shell.opened.size(), 1);
        const QString link = m_f->shell.opened.first();
        // The link must start with "mailto:", the row's address and "?", so the query is parsed
        // from the right place.
        QVERIFY(link.startsWith(QStringLiteral("mailto:") + address + QLatin1Char('?')));
        QCOMPARE(QueryValue(link, QStringLiteral("body")), body);
        QVERIFY(
            QueryValue(link, QStringLiteral("subject")).startsWith(QStringLiteral("Harvella - ")));
        // A line break must reach the link only percent-encoded, never as a raw character.
        QVERIFY(!link.contains(QLatin1Char('\n')));
    }

    // The wish box opens prefilled with the proposal text; Cancel sends no mail.
    void suggestionBoxTexts()
    {
        m_f->answers->Expect(QStringLiteral("TfrmCommonDlg"), [](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Wishlist"));
            QCOMPARE(LabelText(dialog, "lbInputBoxLabel"), QStringLiteral("Enter your Wish ..."));
            QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("txtInputEdit"))->text(),
                     QStringLiteral("Please include..."));
            Click(dialog, "btCancel");
        });
        m_f->main->mnuItemHelpSendSuggestionClick();
        m_f->WaitForAnswers();
        QVERIFY(m_f->shell.opened.isEmpty());
    }

    // The first start takes a share of the screen, not the design's postage
    // stamp; the size the user leaves the window at comes back next time.
    void opensProportionalToTheScreenAndKeepsItsSize()
    {
        TfrmMSNMain& main = *m_f->main;
        // The checks run before show, on the size given at construction. For example, an available
        // 1920x1040 needs a width of at least 768 and a height of at least 624, using integer
        // division.
        const QSize available = main.screen()->availableGeometry().size();
        QVERIFY2(main.width() >= available.width() * 2 / 5,
                 qPrintable(QString::number(main.width())));
        QVERIFY(main.height() >= available.height() * 3 / 5);
        QVERIFY(main.width() <= available.width() && main.height() <= available.height());
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // The size is shrunk by 30x20, and the check polls because the resize can land late.
        const QSize users = main.size() - QSize(30, 20);
        main.resize(users);
        QTRY_COMPARE(main.size(), users);
        m_f->answers->ExpectMessage(true);
        QVERIFY(main.close());
        m_f->WaitForAnswers();
        // A second window built on the same store and services must come up at the size the first
        // one was closed at.
        TfrmMSNMain again(TMainWindowServices{*m_f->store, *m_f->prompts, m_f->shell, m_f->service,
                                              m_f->options});
        QCOMPARE(again.size(), users);
    }

    // Brought to the front (a second start, the end of a sign-in), a window
    // minimised to the task bar comes out of it, and keeps its maximised size.
    void toTheFrontFromTheTaskBar()
    {
        TfrmMSNMain& main = *m_f->main;
        // The window is minimised after being maximised. ShowMainWindow(false) must leave it
        // minimised, while true must restore it maximised and finally active.
        main.showMaximized();
        main.showMinimized();
        main.ShowMainWindow(false);
        QVERIFY(main.isMinimized());
        main.ShowMainWindow(true);
        QVERIFY(main.isVisible());
        QVERIFY(!main.isMinimized());
        QVERIFY(main.isMaximized());
        // Activation can land late, so the check polls.
        QTRY_VERIFY(main.isActiveWindow());
    }

    // The help page ships beside the program; where it is missing the user is told.
    void helpContents()
    {
        // The help page must exist beside the program. The FAQ command must then show exactly one
        // message whose text names the page file.
        QVERIFY(QFileInfo::exists(qEnvironmentVariable("HARVELLA_BIN_DIR") +
                                  QStringLiteral("/help/msnhelp.html")));
        m_f->answers->ExpectMessage();
        m_f->main->mnuItemHelpFAQClick();
        m_f->WaitForAnswers();
        QVERIFY(m_f->answers->Seen().first().contains(QStringLiteral("msnhelp.html")));
    }

    void webSiteAndAbout()
    {
        // The other-products entry opens the service web site through the shell.
        m_f->main->Actions().Action(QStringLiteral("mnuItemHelpOtherCorvaneProducts"))->trigger();
        QCOMPARE(m_f->shell.opened, QStringList{m_f->service.strWebSite});
        m_f->answers->Expect(QStringLiteral("TfrmMSNAbout"), [](QDialog* about) {
            QCOMPARE(about->windowTitle(), QStringLiteral("About - Harvella 1.0"));
            QCOMPARE(LabelText(about, "lbTitle"), QStringLiteral("Harvella 1.0"));
            Click(about, "btThanks");
        });
        m_f->main->mnuItemHelpAboutClick();
        m_f->WaitForAnswers();
    }

    // A command whose window is not wired in tells the user so.
    void commandsWithoutTheirWindow()
    {
        // Signed in, each listed command has no window hook set and must show one message instead.
        m_f->main->EnterSignedInState();
        for (const char* name :
             {"mnuItemStartDownload", "mnuItemViewOptions", "ExportConfigurationData1",
              "mnuItemHelpCheckforUpdates", "mnuItemHelpTryDemo"}) {
            m_f->answers->ExpectMessage();
            m_f->main->Actions().Action(QString::fromLatin1(name))->trigger();
            m_f->WaitForAnswers();
        }
        bool opened = false;
        // Only the second hook is set. Its lambda records the call and returns true, so the
        // options command counts as opened.
        m_f->main->SetHooks({{}, [&](QWidget*) { return opened = true; }, {}, {}, {}, {}});
        // The dialog edits the options in use; the command itself must leave the value 7
        // unchanged.
        m_f->main->Options().intThreadCount = 7;
        m_f->main->mnuItemViewOptionsClick();
        QVERIFY(opened);
        // The dialog edits the options in use; the command itself keeps them.
        QCOMPARE(m_f->main->Options().intThreadCount, 7);
    }
};

// Builds the application and runs the private slots in declaration order, with init and cleanup
// around each test.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
