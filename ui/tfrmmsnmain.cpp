/*
 * Builds and runs the program's main window: the constructor builds the menus, both tool bars, the
 * group tree and a three-panel status bar, then sizes and centres the window. Menu and tool bar
 * commands land in the Click methods. Each one forwards to the attached session controller, opens
 * a folder, mail link, web page or dialog, or runs a hook set from outside. When that hook is
 * empty, the user gets an information box instead. The ISignInHost methods switch the actions
 * between signed-in and signed-out, fill the status panels and load or save the group tree.
 * Closing asks for confirmation, saves the group states and the placement, and emits Closed.
 */
#include "ui/tfrmmsnmain.h"

#include "core/datafolders.h"
#include "core/iprompts.h"
#include "core/ishell.h"
#include "core/programversion.h"
#include "core/tfileerror.h"
#include "core/translate.h"
#include "model/tgrouptreemodel.h"
#include "session/tprofilestore.h"
#include "session/tsessioncontroller.h"
#include "ui/tformstorage.h"
#include "ui/tfrmmsnabout.h"
#include "ui/tfrmmsnprofiles.h"
#include "ui/tgrouptreewidget.h"
#include "ui/ticons.h"
#include "ui/tmainactions.h"
#include "ui/tshelllinks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Minimum widths in pixels of the three status panels, in order; BuildStatusBar also fixes the
// first one at its width.
constexpr int kPanelWidths[3] = {20, 100, 50};
// The share of the screen the window takes at its first start.
constexpr QSizeF kScreenShare(0.45, 0.65);

} // namespace

TfrmMSNMain::TfrmMSNMain(const TMainWindowServices& services, QWidget* parent)
    : QMainWindow(parent), m_s(services)
{
    setObjectName(QStringLiteral("TfrmMSNMain"));
    setWindowTitle(ProgramCaption());
    setWindowIcon(HarvellaIcon(icProgram));
    QApplication::setApplicationDisplayName(ProgramCaption());
    // Creates m_actions and m_panels, which EnterSignedOutState and ShowStatus below dereference,
    // so it must come before them.
    BuildWindow();
    // The placement store covers only this window; PlaceWindow restores through it and closeEvent
    // saves through it, so it must exist before either runs.
    m_placement = std::make_unique<TFormStorage>(m_s.store.Registry(), FormStorageKey(),
                                                 QList<QWidget*>{this});
    // Starts with the signed-out actions and "Not logged in." in the second panel, before any
    // session is attached.
    EnterSignedOutState();
    // A broken options file is no reason to stop: say so where it does not
    // block the start, and go on with the defaults.
    if (!m_s.options.LoadError().isEmpty())
        ShowStatus(m_s.options.LoadError() +
                   QStringLiteral(" - the default download options are used."));
    // Runs last, so the size hints it measures for the menu bar, tool bar and status bar include
    // all their contents.
    PlaceWindow();
}

TfrmMSNMain::~TfrmMSNMain() = default;

QString TfrmMSNMain::FormStorageKey()
{
    return QStringLiteral("Software\\Corvane\\TfrmMSNMain");
}

void TfrmMSNMain::BuildWindow()
{
    // The model is parented to the window, so it lives as long as the window does; it gets the
    // service base address from the service configuration.
    m_tree =
        new TGroupTreeModel(m_s.store, m_s.prompts, m_s.shell, m_s.service.strServiceBase, this);
    // The actions object works on the window itself and fills the menu bar, both tool bars and the
    // tree's popup menu.
    m_actions = new TMainActions(*this);
    m_actions->BuildMenuBar(menuBar());

    auto* toolBar = new QToolBar(Tr("Tool bar"), this);
    // PlaceWindow looks this tool bar up by its object name, so the name and that lookup must stay
    // in step.
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setAccessibleName(Tr("Tool bar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(24, 24));
    toolBar->setMovable(false);
    toolBar->setMinimumHeight(44);
    m_actions->FillToolBar(toolBar, MainToolBarTable());
    addToolBar(Qt::TopToolBarArea, toolBar);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnlClient"));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_groupToolBar = new QToolBar(Tr("Group tool bar"), client);
    m_groupToolBar->setObjectName(QStringLiteral("tbGroupsMiniToolbar"));
    m_groupToolBar->setAccessibleName(Tr("Group tool bar"));
    m_groupToolBar->setIconSize(QSize(16, 16));
    m_actions->FillToolBar(m_groupToolBar, GroupToolBarTable());
    // Hidden until the first sign-in; EnterSignedInState shows it and nothing in this window hides
    // it again.
    m_groupToolBar->hide();
    layout->addWidget(m_groupToolBar);
    m_treeWidget = new TGroupTreeWidget(*m_tree, client);
    m_treeWidget->SetPopupMenu(m_actions->BuildPopupMenu(m_treeWidget));
    layout->addWidget(m_treeWidget);
    setCentralWidget(client);
    BuildStatusBar();
    // Nothing starts it: a check runs only when the user asks for one, and a
    // timer that is started later finds the same command behind it.
    m_tmrCheckUpdates = new QTimer(this);
    m_tmrCheckUpdates->setObjectName(QStringLiteral("tmrCheckUpdates"));
    // Single-shot: each start of the timer runs the update check once.
    m_tmrCheckUpdates->setSingleShot(true);
    connect(m_tmrCheckUpdates, &QTimer::timeout, this,
            &TfrmMSNMain::mnuItemHelpCheckforUpdatesClick);
}

void TfrmMSNMain::BuildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("sbMain"));
    statusBar()->setAccessibleName(Tr("Status bar"));
    statusBar()->setSizeGripEnabled(true);
    const char* names[3] = {"sbMainPanel1", "sbMainPanel2", "sbMainPanel3"};
    // The first panel has no accessible name; SetStatusPanel and StatusPanelText index this array
    // of three by StatusPanel.
    const QString accessible[3] = {QString(), Tr("Sign-in state"), Tr("Status")};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(statusBar());
        m_panels[i]->setObjectName(QString::fromLatin1(names[i]));
        m_panels[i]->setAccessibleName(accessible[i]);
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        m_panels[i]->setMinimumWidth(kPanelWidths[i]);
        // Only the third panel gets stretch factor 1, so it takes all the width left over; the
        // first two keep their own size.
        statusBar()->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    // Fixes the first panel at 20 pixels; a minimum width alone would still let it grow.
    m_panels[0]->setFixedWidth(kPanelWidths[0]);
}

// Centred on the desktop. The design's client area of 401 by 331 pixels is
// a postage stamp on today's screens: the first start takes a share of the
// screen instead (never less than the design's size, never so narrow that
// the tool bar hides a button), later starts the size the user left it at.
void TfrmMSNMain::PlaceWindow()
{
    const QToolBar* toolBar = findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    const int frameHeight = menuBar()->sizeHint().height() + toolBar->sizeHint().height() +
                            statusBar()->sizeHint().height();
    // With, for example, a frame height of 90 and a tool bar hint 600 wide, the floor is 600 by
    // 421.
    QSize size(qMax(401, toolBar->sizeHint().width()), 331 + frameHeight);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        // On an available area of 1920 by 1040, the share is 864 by 676; expandedTo keeps the
        // larger value on each side, and boundedTo then caps the result at the available size.
        const QSize available = screen->availableGeometry().size();
        size = size.expandedTo(QSize(int(available.width() * kScreenShare.width()),
                                     int(available.height() * kScreenShare.height())))
                   .boundedTo(available);
    }
    resize(size);
    // Runs after resize, so whatever it restores replaces the computed size.
    m_placement->RestoreFormPlacement();
    // Centring comes after the restore, so the window starts in the middle of the screen whatever
    // the restore set; without a primary screen there is no move.
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmMSNMain::AttachSession(TSessionController& session)
{
    // Stores a non-owning pointer; until this runs, Login and Logout do nothing, UserName is empty
    // and FailedSignInCount is 0.
    m_session = &session;
    m_session->StartUp();
    // After StartUp returns, the window shows the signed-out state whatever the start-up changed.
    EnterSignedOutState();
}

QString TfrmMSNMain::UserName() const
{
    return m_session ? m_session->UserName() : QString();
}

int TfrmMSNMain::FailedSignInCount() const
{
    return m_session ? m_session->FailedSignInCount() : 0;
}

QString TfrmMSNMain::StatusPanelText(StatusPanel panel) const
{
    // The value indexes m_panels directly, so it must be one of the three panels.
    return m_panels[panel]->text();
}

void TfrmMSNMain::EnterSignedOutState()
{
    m_actions->EnterState(false);
    SetStatusPanel(spSecond, Tr("Not logged in."));
}

void TfrmMSNMain::EnterSignedInState()
{
    m_actions->EnterState(true);
    // Shows, for example, "Groups :12" from the count last given to SetGroupCount, so the count
    // has to be set before entering this state.
    SetStatusPanel(spSecond, Tr("Groups :") + QString::number(m_groupCount));
    // Once shown, the group tool bar stays: its commands work on the lines
    // left in the tree after signing out too.
    m_groupToolBar->show();
    m_treeWidget->setFocus();
}

void TfrmMSNMain::ShowStatus(const QString& text)
{
    SetStatusPanel(spThird, text);
    // Also copies the text into the status line of the progress window.
    m_s.prompts.SetProgressStatus(text);
}

void TfrmMSNMain::SetStatusPanel(StatusPanel panel, const QString& text)
{
    m_panels[panel]->setText(text);
    // The tool tip shows the whole text when the panel is too narrow for it.
    m_panels[panel]->setToolTip(text);
}

void TfrmMSNMain::ShowMainWindow(bool focus)
{
    show();
    if (focus) {
        // To the front means out of the task bar too: a second start finds
        // the window there where the desktop has no tray to send it to.
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
    }
}

void TfrmMSNMain::LoadGroupTree(const QStringList& names)
{
    // The user name goes to the model before the names, so the tree loads under the current
    // account; without a session the model keeps whatever name it had.
    if (m_session)
        m_tree->SetUserName(m_session->UserName());
    m_tree->LoadGroupTree(names);
}

bool TfrmMSNMain::SaveGroupStates()
{
    return m_tree->SaveGroupStates();
}

void TfrmMSNMain::mnuItemLoginClick()
{
    if (m_session)
        m_session->Login();
}

void TfrmMSNMain::mnuItemLogoutClick()
{
    if (m_session)
        m_session->Logout();
}

void TfrmMSNMain::mnuItemStartDownloadClick()
{
    RunHook(m_hooks.startDownload);
}

void TfrmMSNMain::mnuItemLoginProfilesClick()
{
    // A modal editor on the stack, destroyed when exec returns.
    TfrmMSNProfiles editor(this, m_s.store, m_s.prompts);
    editor.exec();
}

void TfrmMSNMain::pmnuExitClick()
{
    // Goes through closeEvent, so the exit command asks for confirmation too.
    close();
}

void TfrmMSNMain::mnuItemViewOptionsClick()
{
    // With no options hook, RunHook gets an empty function and shows the not-available box.
    if (!m_hooks.optionsDialog) {
        RunHook({});
        return;
    }
    // The dialog's OK result is not used here.
    m_hooks.optionsDialog(this);
}

void TfrmMSNMain::mnuItemViewDebugFilesFolderClick()
{
    OpenFolderOrWarn(m_s.shell, m_s.prompts, DebugFolder(),
                     Tr("There is no debug Data.") + QStringLiteral("\n\r") +
                         Tr("Please enable the debug option."));
}

void TfrmMSNMain::mnuItemViewProfilesFolderClick()
{
    const QString data = DataRootFolder(afExact);
    OpenFolderOrWarn(m_s.shell, m_s.prompts,
                     data.isEmpty() ? QString() : data + QStringLiteral("/Data"),
                     Tr("Profile directory not created yet."));
}

void TfrmMSNMain::ExportConfigurationData1Click()
{
    RunHook(m_hooks.exportConfiguration);
}

void TfrmMSNMain::ImportConfigurationData1Click()
{
    RunHook(m_hooks.importConfiguration);
}

QString TfrmMSNMain::HelpFilePath()
{
    return HelpFilePath(QLocale(), ProgramDataFolder());
}

QString TfrmMSNMain::HelpFilePath(const QLocale& locale, const QString& dataFolder)
{
    // Appends "help/" directly, so dataFolder has to end with a separator.
    const QString folder = dataFolder + QStringLiteral("help/");
    // "de-DE" is looked for as msnhelp_de_DE.html, then msnhelp_de.html.
    for (QString language : locale.uiLanguages()) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        // Drops one "_" part per pass: "zh_Hant_TW" is tried as zh_Hant_TW, then zh_Hant, then zh,
        // and the loop stops when section returns an empty string.
        for (; !language.isEmpty(); language = language.section(QLatin1Char('_'), 0, -2)) {
            const QString manual = folder + QStringLiteral("msnhelp_%1.html").arg(language);
            if (QFileInfo::exists(manual))
                return manual;
        }
    }
    // This fallback is returned without checking that the file exists.
    return folder + QStringLiteral("msnhelp.html");
}

void TfrmMSNMain::mnuItemHelpFAQClick()
{
    const QString help = HelpFilePath();
    // HelpFilePath does not check its fallback, so this test also catches a missing default page.
    if (QFileInfo::exists(help))
        OpenOrSay(m_s.shell, m_s.prompts, help);
    else
        m_s.prompts.ShowMessageBox(Tr("The help page is missing:") + QLatin1Char('\n') +
                                       QDir::toNativeSeparators(help),
                                   IPrompts::mkWarning, false);
}

void TfrmMSNMain::mnuItemCheckArchiveClick()
{
    RunHook(m_hooks.checkArchive);
}

void TfrmMSNMain::mnuItemHelpTryDemoClick()
{
    RunHook(m_hooks.tryDemo);
}

void TfrmMSNMain::mnuItemHelpCheckforUpdatesClick()
{
    RunHook(m_hooks.checkForUpdates);
}

void TfrmMSNMain::AskMail(const QString& caption, const QString& prompt, const QString& proposal,
                          const QString& address, const QString& subject)
{
    QString answer = proposal;
    // A cancelled input box sends nothing.
    if (!m_s.prompts.ShowInputBox(caption, prompt, answer))
        return;
    answer = answer.trimmed();
    // An empty answer, or the untouched proposal, sends nothing; with an empty proposal only an
    // empty answer stops the mail.
    if (answer.isEmpty() || (!proposal.isEmpty() && answer == proposal))
        return;
    // Opens a mail link holding the address, the subject and the trimmed answer as its text.
    OpenOrSay(m_s.shell, m_s.prompts, MailLink(address, subject, answer));
}

void TfrmMSNMain::mnuItemHelpReportBugClick()
{
    AskMail(Tr("Buglist"), Tr("Enter the Bug Description ..."), QString(),
            m_s.service.strProblemMail, QStringLiteral("Harvella - Youve Got a Bugs! "));
}

void TfrmMSNMain::mnuItemHelpSendSuggestionClick()
{
    AskMail(Tr("Wishlist"), Tr("Enter your Wish ..."), Tr("Please include..."),
            m_s.service.strSupportMail, QStringLiteral("Harvella - Please Fullfill my Wish"));
}

void TfrmMSNMain::mnuItemHelpVisitWebsiteClick()
{
    OpenOrSay(m_s.shell, m_s.prompts, m_s.service.strWebSite);
}

void TfrmMSNMain::mnuItemHelpAboutClick()
{
    TfrmMSNAbout about(this, m_s.shell, m_s.service);
    about.exec();
}

void TfrmMSNMain::RunHook(const std::function<void()>& hook)
{
    // Every command whose hook was left empty shows this box instead.
    if (hook)
        hook();
    else
        m_s.prompts.ShowMessageBox(Tr("This command is not available in this version."),
                                   IPrompts::mkInformation, false);
}

void TfrmMSNMain::ShowClosingInformation()
{
    const QStringList lines = {
        Tr("It seems you have problem login to MSN."),
        QString(),
        Tr("Normally everyone can use this program without any problem,"),
        Tr("if you have any problem, then it should be something very "),
        Tr("unique to your system."),
        QString(),
        Tr("Please send an email to ") + m_s.service.strSupportMail + Tr(" for support."),
        QString(),
        Tr("Hope we can help you download all the files from MSN groups."),
    };
    QMessageBox box(QMessageBox::Information, ProgramCaption(), lines.join(QLatin1Char('\n')),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("closingInformation"));
    box.exec();
}

void TfrmMSNMain::closeEvent(QCloseEvent* event)
{
    // A "no" ignores the event: the window stays open and nothing is saved.
    if (!m_s.prompts.ShowMessageBox(Tr("Do you really want to close the application ?"),
                                    IPrompts::mkWarning, true)) {
        event->ignore();
        return;
    }
    // The result is ignored, so the window closes even when saving fails.
    SaveGroupStates();
    m_placement->SaveFormPlacement();
    // The support note appears only after at least one failed sign-in.
    if (FailedSignInCount() > 0)
        ShowClosingInformation();
    QMainWindow::closeEvent(event);
    // Emitted after the base handler has accepted the close.
    Q_EMIT Closed();
}
