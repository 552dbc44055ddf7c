#include "cli/tcliapp.h"

#include "cli/printabletext.h"
#include "cli/tcliprogress.h"
#include "cli/tcliprompts.h"
#include "cli/tclisigninhost.h"
#include "cli/tsignalstop.h"
#include "core/ishell.h"
#include "core/serviceconfig.h"
#include "core/soundplayer.h"
#include "core/textutil.h"
#include "core/tmsndownloadoptions.h"
#include "core/writablefolder.h"
#include "download/tdownloadhistory.h"
#include "download/tdownloadstatus.h"
#include "download/tfilethread.h"
#include "download/tpageutilityweb.h"
#include "download/tstoprequests.h"
#include "session/tgeneralutilspagesource.h"
#include "session/tprofilestore.h"
#include "session/tregistrystore.h"
#include "session/tsessioncontroller.h"
#include "ui/tgrouptreemodel.h"
#include "web/console/tfrmmsnbrowser.h"
#include "web/tgeneralutils.h"
#include "web/tmsnwininet.h"
#include "web/tpagesequences.h"

#include <QEventLoop>
#include <QPointer>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>

namespace {

// The command line opens nothing on the desktop.
class TNoShell : public IShell
{
public:
    bool Open(const QString&) override { return false; }
};

void printLine(std::FILE* stream, const QString& text)
{
    std::fputs(PrintableText(text).toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Typing the password on a terminal must not show it: echo is off while the
// line is read, and back as it was afterwards.
class TEchoOff
{
public:
    explicit TEchoOff(int fd) : m_fd(fd)
    {
        if (!::isatty(fd) || ::tcgetattr(fd, &m_saved) != 0)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        m_active = ::tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
    }
    ~TEchoOff()
    {
        if (m_active)
            ::tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    }
    TEchoOff(const TEchoOff&) = delete;
    TEchoOff& operator=(const TEchoOff&) = delete;
    bool Active() const { return m_active; }

private:
    int m_fd;
    termios m_saved{};
    bool m_active = false;
};

QString readPasswordLine(std::FILE* prompt)
{
    const TEchoOff echoOff(STDIN_FILENO);
    if (echoOff.Active()) {
        std::fputs("Password: ", prompt);
        std::fflush(prompt);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (echoOff.Active())
        std::fputc('\n', prompt); // the Enter key the terminal did not show
    return line;
}

} // namespace

TCliApp::TCliApp(const TCliArguments& arguments, std::FILE* out, std::FILE* err)
    : m_args(arguments), m_out(out), m_err(err)
{
}

int TCliApp::Run()
{
    // The options file and the profile store give the defaults; the command
    // line changes them for this run only, nothing is written back.
    TMSNDownloadOptions options;
    options.Load();
    TServiceConfig service = TServiceConfig::Load();
    if (m_args.service) {
        service.strServiceBase = *m_args.service;
        if (!service.strServiceBase.endsWith(QLatin1Char('/')))
            service.strServiceBase += QLatin1Char('/');
    }
    if (m_args.signIn)
        service.strSignInAddress = *m_args.signIn;
    if (m_args.logoutHost)
        service.strLogoutHost = *m_args.logoutHost;
    if (m_args.saveDir)
        options.strSaveDir = *m_args.saveDir;
    if (m_args.threads)
        options.intThreadCount = *m_args.threads;
    if (m_args.timeout)
        options.intTimeOut = *m_args.timeout;
    if (m_args.redownload)
        options.boolIgnoreDuplicated = false;
    if (m_args.debug)
        options.boolDebugDownloads = true;

    if (m_args.command == TCliArguments::cmDownload) {
        QString error;
        if (!MakeWritableFolder(options.strSaveDir, &error)) {
            printLine(m_err, error);
            return ecGroupFailed;
        }
    }

    TRegistryStore registry(TRegistryStore::DefaultPath(),
                            [this](const QString& message) { printLine(m_err, message); });
    TProfileStore store(registry);
    const TCredentials stored = store.ReadCredentials();
    QString user = m_args.user.value_or(stored.userName).trimmed();
    QString password;
    if (m_args.passwordFromStdin) {
        password = readPasswordLine(m_err);
    } else if (SameText(user, stored.userName.trimmed())) {
        password = stored.password;
    } else {
        for (const TProfile& profile : store.ReadProfiles())
            if (SameText(profile.userName, user))
                password = profile.password;
    }

    // Before the run, an interruption has nothing to finish.
    TStopRequests stop;
    bool running = false;
    bool interrupted = false;
    TSignalStop signals([&](int) {
        // The first interruption of a run lets running files finish; a
        // second one, or one before the run, ends the program at once.
        if (!running || interrupted) {
            printLine(m_err, QStringLiteral("Interrupted."));
            ::_exit(ecGroupFailed);
        }
        interrupted = true;
        stop.StopAllRequested = true;
    });

    TNoShell shell;
    TCliPrompts prompts;
    prompts.SetLogin(user, password, m_args.cached);
    TfrmMSNBrowser console(service, &shell);
    const TGeneralUtils pageUtility(options, service);
    TGeneralUtilsPageSource groupPages(pageUtility);
    TPageUtilityWeb downloads(options, service);
    TPageSequences sequences(console);
    TGroupTreeModel tree(store, prompts, shell, service.strServiceBase);
    TCliSignInHost host(tree);
    tree.SetUserName(user);
    TSessionController session(
        {console, sequences, store, groupPages, prompts, shell, host, &EndBrowserSession, false},
        service);
    if (!session.Login()) {
        const QStringList messages = prompts.Messages();
        QString reason;
        for (const QString& message : messages)
            if (message.startsWith(QLatin1String("Please enter")) ||
                message.startsWith(QLatin1String(TSessionController::kSignInPageMissing)) ||
                message.startsWith(QLatin1String(TSessionController::kSignInNotLanded)) ||
                message.startsWith(QLatin1String(TSessionController::kSignInWrongHost)))
                reason = QStringLiteral(": ") +
                         QString(message).replace(QLatin1Char('\n'), QLatin1Char(' '));
        printLine(m_err, QStringLiteral("Login Failed") + reason);
        return ecUsage;
    }

    if (!session.GroupListError().isEmpty()) {
        printLine(m_err, session.GroupListError());
        return ecGroupFailed;
    }
    const QStringList accountGroups = host.TreeGroups();
    if (m_args.command == TCliArguments::cmGroups) {
        for (const QString& group : accountGroups)
            printLine(m_out, group);
        return ecSuccess;
    }

    const QStringList wanted = m_args.groups.isEmpty() ? accountGroups : m_args.groups;
    TCliProgress progress(wanted, m_args.json, m_out, ::isatty(fileno(m_err)) ? m_err : nullptr);
    QStringList crawlGroups;
    QList<int> crawlRows;
    for (int row = 0; row < wanted.size(); ++row) {
        const bool known = std::any_of(accountGroups.cbegin(), accountGroups.cend(),
                                       [&](const QString& g) { return SameText(g, wanted[row]); });
        if (known) {
            crawlGroups << wanted[row];
            crawlRows << row;
        } else {
            printLine(m_err, QStringLiteral("Unknown group \"%1\": the account has no such group.")
                                 .arg(wanted[row]));
            progress.EndWithoutRun(row, dsError);
        }
    }
    progress.SetRows(crawlRows);

    TDownloadHistory history;
    SoundPlayer sound;
    TCrawlServices services;
    services.console = &console;
    services.web = &downloads;
    services.history = &history;
    services.sound = &sound;
    services.service = service;

    QEventLoop loop;
    running = true;
    QPointer<TFileThread> job = new TFileThread(session.UserName(), options.boolDebugDownloads,
                                                options, crawlGroups, progress, stop, services);
    QString runError;
    QObject::connect(job, &TFileThread::RunFinished, &loop, [&] {
        runError = job ? job->UnexpectedError() : QString();
        loop.quit();
    });
    job->start();
    loop.exec();
    running = false;
    progress.ClearLiveLine();

    if (!runError.isEmpty())
        printLine(m_err, QStringLiteral("The download stopped: ") + runError);
    for (const TCliProgress::GroupResult& result : progress.Results()) {
        if (!result.ended)
            printLine(m_err, QStringLiteral("Group \"%1\" did not end.").arg(result.group));
        if (result.failed > 0)
            printLine(m_err, QStringLiteral("Group \"%1\": %2 failed, listed in %3")
                                 .arg(result.group, QString::number(result.failed),
                                      history.FailedListPath(session.UserName(), result.group)));
    }
    if (interrupted)
        return ecGroupFailed;
    return progress.AllSucceeded() ? ecSuccess : ecGroupFailed;
}
