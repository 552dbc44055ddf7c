#include "cli/tcliapp.h"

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
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

QString readPasswordLine()
{
    QTextStream in(stdin);
    return in.readLine();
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
        password = readPasswordLine();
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
        interrupted = true;
        if (!running) {
            printLine(m_err, QStringLiteral("Interrupted."));
            ::_exit(ecGroupFailed);
        }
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
                message.startsWith(QLatin1String(TSessionController::kSignInPageMissing)))
                reason = QStringLiteral(": ") +
                         QString(message).replace(QLatin1Char('\n'), QLatin1Char(' '));
        printLine(m_err, QStringLiteral("Login Failed") + reason);
        return ecUsage;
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
    for (const TCliProgress::GroupResult& result : progress.Results())
        if (!result.ended)
            printLine(m_err, QStringLiteral("Group \"%1\" did not end.").arg(result.group));
    if (interrupted)
        return ecGroupFailed;
    return progress.AllSucceeded() ? ecSuccess : ecGroupFailed;
}
