#include "cli/tcliapp.h"

#include "archive/taccountarchive.h"
#include "archive/tdownloadhistory.h"
#include "cli/printabletext.h"
#include "cli/tclicheck.h"
#include "cli/tcliprogress.h"
#include "cli/tcliprompts.h"
#include "cli/tclisigninhost.h"
#include "cli/techooff.h"
#include "cli/tsignalstop.h"
#include "core/ishell.h"
#include "core/textutil.h"
#include "core/tmsndownloadoptions.h"
#include "core/tserviceconfig.h"
#include "core/writablefolder.h"
#include "download/tdownloadrun.h"
#include "download/tdownloadstatus.h"
#include "download/trunprogress.h"
#include "engine/tdemocommunity.h"
#include "engine/tengineservices.h"
#include "model/tgrouptreemodel.h"
#include "session/tprofilestore.h"
#include "session/tregistrystore.h"
#include "web/console/tbrowserconsole.h"
#include "web/tpartfile.h"

#include "core/tfileerror.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTextStream>

#include <optional>

#include <unistd.h>

namespace {

// The command line opens nothing on the desktop.
class NoShell : public IShell
{
public:
    bool Open(const QString&) override { return false; }
};

void PrintLine(std::FILE* stream, const QString& text)
{
    std::fputs(PrintableText(text).toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

QString ReadPasswordLine(std::FILE* prompt)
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

// Nothing answers at the sign-in address: where it is set on this command
// line, and on a fresh install the sample community to try instead.
QString NothingAnswers(const TSessionController& session, bool signInGiven)
{
    QString line = QStringLiteral("Login Failed: Nothing answers at %1 (%2). Is the service "
                                  "running? ")
                       .arg(session.Unanswered().address, session.Unanswered().reason);
    if (signInGiven)
        return line + QStringLiteral("The address is set with --signin.");
    line += QStringLiteral("The address is set with --signin URL, or in Options, Service.");
    if (session.DefaultAddresses())
        line += QStringLiteral(" To try the program first, --demo signs in to the sample "
                               "community.");
    return line;
}

// The one line that says why the sign-in failed: a refused account by name,
// otherwise the message the sign-in gave.
QString SignInFailure(const TSessionController& session, const QStringList& messages,
                      bool signInGiven)
{
    if (session.FailedSignInCount() > 0)
        return QStringLiteral("Login Failed: the service refused the password for %1.")
            .arg(session.UserName());
    if (!session.Unanswered().address.isEmpty())
        return NothingAnswers(session, signInGiven);
    const QString nothingAnswers =
        QString::fromLatin1(TSessionController::kNothingAnswers).section(QLatin1Char('%'), 0, 0);
    QString reason;
    for (const QString& message : messages)
        if (message.startsWith(QLatin1String("Please enter")) ||
            message.startsWith(nothingAnswers) ||
            message.startsWith(QLatin1String(TSessionController::kSignInPageMissing)) ||
            message.startsWith(QLatin1String(TSessionController::kSignInNotLanded)) ||
            message.startsWith(QLatin1String(TSessionController::kSignInWrongHost)))
            reason = QStringLiteral(": ") +
                     QString(message).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("Login Failed") + reason;
}

// What to do when there is no account to sign in with, or no password for it.
QString MissingCredentials(const QString& user)
{
    if (user.isEmpty())
        return QStringLiteral("No account to sign in with: name one with --user EMAIL and give "
                              "its password on standard input with --password-stdin.");
    return QStringLiteral("No password is stored for %1: give it on standard input with "
                          "--password-stdin.")
        .arg(user);
}

} // namespace

// Everything a run of the program wires together: the console, the page
// reading, the group tree and the sign-in, in the order they depend on each
// other. Main thread.
struct CliWiring
{
    CliWiring(const TMSNDownloadOptions& options, const TServiceConfig& service,
              TProfileStore& store, const QString& user, const QString& password, bool cached)
        : tree(store, prompts, shell, service.strServiceBase), host(tree),
          engine({console, options, service, TPagePauses(), store, prompts, shell, host, false}),
          session(engine.Session())
    {
        prompts.SetLogin(user, password, cached);
        tree.SetUserName(user);
    }

    NoShell shell;
    TCliPrompts prompts;
    TBrowserConsole console;
    TGroupTreeModel tree;
    TCliSignInHost host;
    TEngineServices engine;
    TSessionController& session;
};

// What a signal finds when it arrives: before the run there is nothing to
// finish; during it the run stops as "Stop All" does.
struct TCliApp::RunState
{
    TDownloadRun* run = nullptr;
    TCliProgress* progress = nullptr;
    bool interrupted = false;
};

TCliApp::TCliApp(const TCliArguments& arguments, std::FILE* out, std::FILE* err)
    : m_args(arguments), m_out(out), m_err(err)
{
}

int TCliApp::Run()
{
    TMSNDownloadOptions options;
    TServiceConfig service;
    LoadSettings(options, service);
    TDemoCommunity demo;
    if (m_args.demo) {
        if (!demo.Start()) {
            PrintLine(m_err, demo.Error());
            return ecUsage;
        }
        // Addresses given on the command line still win; the stored ones
        // stay as they are.
        service = demo.Service(service);
        ApplyAddressArguments(service);
    }
    // A store that is not there yet holds nothing to read. It is made only
    // for a command that goes on to sign in: one that fails before doing
    // anything leaves no file and no folder behind.
    const QString storePath = TRegistryStore::DefaultPath();
    const bool storeExists = QFileInfo::exists(storePath);
    std::optional<TRegistryStore> registry;
    std::optional<TProfileStore> store;
    const auto openStore = [&]() -> TProfileStore& {
        if (!store) {
            registry.emplace(storePath,
                             [this](const QString& message) { PrintLine(m_err, message); });
            store.emplace(*registry);
        }
        return *store;
    };
    const auto storedUser = [&] {
        return storeExists ? openStore().ReadCredentials().userName : QString();
    };
    if (m_args.command == TCliArguments::cmCheck) {
        // The archive is on this machine: no sign-in, no network. An archive
        // is one account's: without an account there is nothing to check
        // against, which must not pass for a whole archive.
        const QString user =
            m_args.user.value_or(m_args.demo ? demo.UserName() : storedUser()).trimmed();
        if (user.isEmpty()) {
            PrintLine(m_err, QStringLiteral("No account to check: no account is stored; name the "
                                            "one whose archive to check with --user EMAIL."));
            return ecUsage;
        }
        TDownloadHistory history;
        TAccountArchive archive(history, user, options.strSaveDir);
        return TCliCheck(archive, m_args.json, m_out, m_err).Run(m_args.groups, m_args.refetch);
    }
    if (m_args.command == TCliArguments::cmGroups && m_args.cached) {
        // The cached list needs no sign-in; shell completion reads it this
        // way, without the network and without a password.
        const QString cachedUser =
            m_args.user.value_or(m_args.demo ? demo.UserName() : storedUser()).trimmed();
        const QStringList groups =
            storeExists ? openStore().ReadCachedGroupNames(cachedUser) : QStringList();
        if (groups.isEmpty()) {
            PrintLine(m_err, cachedUser.isEmpty()
                                 ? MissingCredentials(cachedUser)
                                 : QStringLiteral("No group list is cached for %1: \"harvella-cli "
                                                  "--user %1 groups\" signs in and fills it.")
                                       .arg(cachedUser));
            return ecGroupFailed;
        }
        for (const QString& group : groups)
            PrintLine(m_out, group);
        return ecSuccess;
    }
    QString user;
    QString password;
    ReadCredentials(storeExists ? &openStore() : nullptr, user, password);
    if (m_args.demo && !m_args.user) {
        user = demo.UserName();
        if (!m_args.passwordFromStdin)
            password = demo.Password();
    }
    if (user.isEmpty() || (password.isEmpty() && !m_args.passwordFromStdin)) {
        PrintLine(m_err, MissingCredentials(user));
        return ecUsage;
    }
    if (m_args.command == TCliArguments::cmDownload && !m_args.dryRun) {
        QString error;
        if (!MakeWritableFolder(options.strSaveDir, &error)) {
            PrintLine(m_err, error);
            return ecGroupFailed;
        }
    }

    RunState state;
    TSignalStop signals([this, &state](int) { Interrupt(state); });
    // A sign-in that cannot take the downloads' way is not tried another.
    if (const QString refusal = TBrowserConsole::UseProxy(options.strProxy); !refusal.isEmpty()) {
        PrintLine(m_err, refusal);
        return ecUsage;
    }
    CliWiring wiring(options, service, openStore(), user, password, m_args.cached);
    // The account's archive is built once, here, and borrowed by the run.
    // Its catalogue is opened before the sign-in: one that cannot be used
    // stops the program before any request, with its reason.
    std::optional<TAccountArchive> archive;
    if (m_args.command == TCliArguments::cmDownload && !m_args.dryRun) {
        archive.emplace(wiring.engine.History(), user, options.strSaveDir);
        try {
            archive->OpenForRun();
        } catch (const TFileError& error) {
            PrintLine(m_err, QStringLiteral("The download stopped: ") + error.Message());
            return ecGroupFailed;
        }
        if (!archive->MovedAside().isEmpty())
            PrintLine(m_err, QStringLiteral("The catalogue %1 was damaged; it was kept as %2 and a "
                                            "new catalogue begins.")
                                 .arg(archive->CataloguePath(), archive->MovedAside()));
    }
    if (!wiring.session.Login()) {
        PrintLine(m_err, SignInFailure(wiring.session, wiring.prompts.Messages(),
                                       m_args.signIn.has_value()));
        return ecUsage;
    }
    if (!wiring.session.GroupListError().isEmpty()) {
        PrintLine(m_err, wiring.session.GroupListError());
        return ecGroupFailed;
    }

    const QStringList accountGroups = wiring.host.TreeGroups();
    if (m_args.command == TCliArguments::cmGroups) {
        for (const QString& group : accountGroups)
            PrintLine(m_out, group);
        return ecSuccess;
    }
    const QStringList wanted = m_args.groups.isEmpty() ? accountGroups : m_args.groups;
    TCliProgress progress(wanted, m_args.json, m_out, ::isatty(fileno(m_err)) ? m_err : nullptr);
    const QStringList crawlGroups = KnownGroups(wanted, accountGroups, progress);
    const QDateTime started = QDateTime::currentDateTimeUtc();
    const QString runError =
        Crawl(options, wiring, archive ? &*archive : nullptr, crawlGroups, progress, state);
    if (options.dryRun)
        progress.PrintDryRunSummary();
    return Report(progress, runError, state.interrupted, wiring.engine.History(),
                  wiring.session.UserName(), started);
}

void TCliApp::LoadSettings(TMSNDownloadOptions& options, TServiceConfig& service) const
{
    // The options file and the profile store give the defaults; the command
    // line changes them for this run only, nothing is written back.
    options.Load();
    service = TServiceConfig::Load();
    ApplyAddressArguments(service);
    if (m_args.saveDir)
        options.strSaveDir = *m_args.saveDir;
    if (m_args.threads)
        options.intThreadCount = *m_args.threads;
    if (m_args.timeout)
        options.intTimeOut = *m_args.timeout;
    if (m_args.waitMs)
        options.intWaitMs = *m_args.waitMs;
    if (m_args.limitRate)
        options.intLimitRate = int(*m_args.limitRate);
    if (m_args.retries)
        options.intRetries = *m_args.retries;
    if (m_args.proxy)
        options.strProxy = m_args.proxy->trimmed();
    if (m_args.fullWalk)
        options.boolFullWalk = true;
    if (m_args.redownload)
        options.boolIgnoreDuplicated = false;
    if (m_args.debug)
        options.boolDebugDownloads = true;
    if (m_args.noRemoteTime)
        options.boolRemoteTime = false;
    options.dryRun = m_args.dryRun;
    if (m_args.index)
        options.boolIndexPage = true;
}

void TCliApp::ApplyAddressArguments(TServiceConfig& service) const
{
    if (m_args.service)
        service.strServiceBase = WithTrailingSlash(*m_args.service);
    if (m_args.signIn)
        service.strSignInAddress = *m_args.signIn;
    if (m_args.logoutHost)
        service.strLogoutHost = *m_args.logoutHost;
}

void TCliApp::ReadCredentials(TProfileStore* store, QString& user, QString& password) const
{
    const TCredentials stored = store ? store->ReadCredentials() : TCredentials();
    user = m_args.user.value_or(stored.userName).trimmed();
    if (m_args.passwordFromStdin) {
        password = ReadPasswordLine(m_err);
    } else if (SameText(user, stored.userName.trimmed())) {
        password = stored.password;
    } else if (store) {
        for (const TProfile& profile : store->ReadProfiles())
            if (SameText(profile.userName, user))
                password = profile.password;
    }
}

void TCliApp::Interrupt(RunState& state) const
{
    // The first interruption of a run lets running files finish; a second
    // one, or one before the run, ends the program at once. The transfers
    // under way end with it, so their temporary files are removed here:
    // nothing half written stays in the album folders.
    if (!state.run || state.interrupted) {
        TPartFile::RemoveAllBeforeExit();
        // The live status line is cleared first, so the word stands alone.
        if (state.progress)
            state.progress->ClearLiveLine();
        PrintLine(m_err, QStringLiteral("Interrupted."));
        ::_exit(ecGroupFailed);
    }
    state.interrupted = true;
    state.run->StopAll();
}

QStringList TCliApp::KnownGroups(const QStringList& wanted, const QStringList& accountGroups,
                                 TCliProgress& progress) const
{
    QStringList known;
    QList<int> rows;
    for (int row = 0; row < wanted.size(); ++row) {
        if (std::any_of(accountGroups.cbegin(), accountGroups.cend(),
                        [&](const QString& g) { return SameText(g, wanted[row]); })) {
            known << wanted[row];
            rows << row;
        } else {
            PrintLine(m_err, QStringLiteral("Unknown group \"%1\": the account has no such group.")
                                 .arg(wanted[row]));
            progress.EndWithoutRun(row, dsError);
        }
    }
    progress.SetRows(rows);
    return known;
}

QString TCliApp::Crawl(const TMSNDownloadOptions& options, CliWiring& wiring,
                       TAccountArchive* archive, const QStringList& groups, TCliProgress& progress,
                       RunState& state) const
{
    TDownloadServices services = wiring.engine.DownloadServices();
    services.archive = archive;
    TDownloadRun run(wiring.session.UserName(), options, groups, services);
    QEventLoop loop;
    progress.Follow(run.Progress(), &loop);
    runprogress::ConnectPosting(run.Progress(), &TRunProgress::ArchiveNotice, &loop,
                                [this, &progress](const QString& text) {
                                    progress.ClearLiveLine();
                                    PrintLine(m_err, text);
                                });
    QObject::connect(&run, &TDownloadRun::Finished, &loop, &QEventLoop::quit);
    state.run = &run;
    state.progress = &progress;
    run.Start();
    loop.exec();
    state.run = nullptr;
    state.progress = nullptr;
    const QString runError = run.UnexpectedError();
    progress.ClearLiveLine();
    return runError;
}

int TCliApp::Report(const TCliProgress& progress, const QString& runError, bool interrupted,
                    const TDownloadHistory& history, const QString& userName,
                    const QDateTime& started) const
{
    if (!runError.isEmpty())
        PrintLine(m_err, QStringLiteral("The download stopped: ") + runError);
    for (const TCliProgress::GroupResult& result : progress.Results()) {
        if (!result.ended)
            PrintLine(m_err, QStringLiteral("Group \"%1\" did not end.").arg(result.group));
        if (result.failed <= 0)
            continue;
        // A list left by an earlier run is not this run's: the list is named
        // only when this run wrote it (a full disk may have kept it from it).
        const QString list = history.FailedListPath(userName, result.group);
        const QFileInfo written(list);
        if (written.isFile() && written.lastModified().toUTC() >= started.addSecs(-kClockSlackSecs))
            PrintLine(m_err, QStringLiteral("Group \"%1\": %2 failed, listed in %3")
                                 .arg(result.group, QString::number(result.failed), list));
        // A run that stopped on another error never came to the list: no
        // write was tried that could have failed.
        else if (!runError.isEmpty() && !runError.contains(QDir::toNativeSeparators(list)))
            PrintLine(m_err, QStringLiteral("Group \"%1\": %2 failed before the run stopped")
                                 .arg(result.group, QString::number(result.failed)));
        else
            PrintLine(m_err, QStringLiteral("Group \"%1\": %2 failed; the list of them could not "
                                            "be written to %3")
                                 .arg(result.group, QString::number(result.failed), list));
    }
    if (interrupted)
        return ecGroupFailed;
    return progress.AllSucceeded() ? ecSuccess : ecGroupFailed;
}
