#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line of harvella-cli. Options given here apply to one run only
// and are never written back to the options file or the profile store.
struct TCliArguments
{
    enum Command
    {
        cmGroups,
        cmDownload,
        cmCheck,
    };

    Command command = cmGroups;
    QStringList groups; // download: the named groups, in the given order
    std::optional<QString> user;
    bool passwordFromStdin = false;
    std::optional<QString> service;
    std::optional<QString> signIn;
    std::optional<QString> logoutHost;
    std::optional<QString> saveDir;
    std::optional<int> threads;
    std::optional<int> timeout;
    std::optional<int> waitMs;
    std::optional<qint64> limitRate; // bytes a second
    std::optional<int> retries;
    std::optional<QString> proxy;
    bool fullWalk = false;
    bool redownload = false;
    bool debug = false;
    bool noRemoteTime = false;
    bool dryRun = false;
    bool refetch = false;
    bool index = false;
    bool cached = false;
    bool json = false;
    // The sample community of the emulator package, started for this run;
    // its addresses and account replace the stored ones for the run.
    bool demo = false;
};

struct TCliParseResult
{
    std::optional<TCliArguments> arguments;
    QString error; // a usage error, when arguments is empty and help is false
    bool help = false;
    bool version = false; // --version: print the version and end
    QString helpText;
};

TCliParseResult ParseCliArguments(const QStringList& argv);
