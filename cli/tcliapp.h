#pragma once

#include "cli/tcliarguments.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdio>

class TAccountArchive;
class TCliProgress;
class TDownloadHistory;
class TMSNDownloadOptions;
class TProfileStore;
struct CliWiring;
struct TServiceConfig;

// harvella-cli's main job with the program's own engine: sign in through the
// browser console (without a window), read the groups (from the service or
// the profile's cache), and list them or download them with the crawl job.
// Runs on the main thread of a QGuiApplication; returns the exit status.
class TCliApp
{
public:
    enum ExitCode
    {
        ecSuccess = 0,
        ecGroupFailed = 1,
        ecUsage = 2,
    };

    TCliApp(const TCliArguments& arguments, std::FILE* out, std::FILE* err);
    int Run();

private:
    struct RunState;

    // The options and service addresses with the command line's overrides.
    void LoadSettings(TMSNDownloadOptions& options, TServiceConfig& service) const;
    void ApplyAddressArguments(TServiceConfig& service) const;
    // The account: the named or stored user, the password from standard input,
    // the stored credentials or the user's sign-in profile.
    // A missing store (nullptr) holds nothing.
    void ReadCredentials(TProfileStore* store, QString& user, QString& password) const;
    // SIGINT or SIGTERM.
    void Interrupt(RunState& state) const;
    // The wanted groups the account has; the others end "Error" at once.
    QStringList KnownGroups(const QStringList& wanted, const QStringList& accountGroups,
                            TCliProgress& progress) const;
    // Runs the crawl job over the groups, recording into archive (none for
    // a dry run); the reason when it ended early.
    QString Crawl(const TMSNDownloadOptions& options, CliWiring& wiring, TAccountArchive* archive,
                  const QStringList& groups, TCliProgress& progress, RunState& state) const;
    // File systems that keep times in whole seconds (or coarser).
    static constexpr int kClockSlackSecs = 2;
    // The closing lines and the exit status; started is when the run began.
    int Report(const TCliProgress& progress, const QString& runError, bool interrupted,
               const TDownloadHistory& history, const QString& userName,
               const QDateTime& started) const;

    TCliArguments m_args;
    std::FILE* m_out;
    std::FILE* m_err;
};
