/*
 * Turns the argument list into a TCliParseResult. A QCommandLineParser is set up with help,
 * version, the run's options and two positional entries, then parsed without leaving the process.
 * Help and version end the parse first. Otherwise the first positional word picks the command, the
 * options are read after it, and the arguments are filled in only when no step left an error. The
 * readers all write into one shared error string, so when several options are wrong only the last
 * one found is reported.
 */
#include "cli/tcliarguments.h"

#include "web/tmsnwininet.h"
#include "web/trequestpacer.h"

#include <QCommandLineParser>

namespace {

// An integer option inside [min, max]. An unset option gives no value and leaves error alone. Text
// that is not a whole number, or falls outside the range, gives no value and overwrites error, so
// "--threads 12" yields "--threads wants a number from 1 to 9". A success never clears an earlier
// error.
std::optional<int> Number(const QCommandLineParser& parser, const QString& name, int min, int max,
                          QString& error)
{
    if (!parser.isSet(name))
        return std::nullopt;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < min || value > max) {
        error = QStringLiteral("--%1 wants a number from %2 to %3").arg(name).arg(min).arg(max);
        return std::nullopt;
    }
    return value;
}

// A string option as given, with no check; when the option appears more than once,
// QCommandLineParser returns its last value.
std::optional<QString> Text(const QCommandLineParser& parser, const QString& name)
{
    if (!parser.isSet(name))
        return std::nullopt;
    return parser.value(name);
}

void DescribeProgram(QCommandLineParser& parser)
{
    // The exit statuses described here are TCliApp's ecSuccess, ecGroupFailed and ecUsage values;
    // a change to one needs the other.
    parser.setApplicationDescription(QStringLiteral(
        "Signs in to the web community and lists or downloads the account's groups.\n\n"
        "Commands:\n"
        "  groups               print the account's groups, one per line, in tree order;\n"
        "                       with --cached the profile's cached list, without signing in\n"
        "  download [GROUP...]  download the named groups in the given order, or every group\n"
        "  check [GROUP...]     compare the archive with its record: missing, damaged and\n"
        "                       unrecorded files, and pictures gone from the service\n\n"
        "Exit status: 0 when every group ended \"Completed\" or \"OK. No Dups\", 1 when any\n"
        "group ended otherwise or the run was interrupted, 2 on a usage error or a failed\n"
        "sign-in."));
    // Options with a third entry take a value, and the parser refuses them when it is missing; the
    // others are switches. ReadOptions looks each one up again by the same name, so a rename must
    // be made in both places.
    parser.addOptions({
        {QStringLiteral("user"), QStringLiteral("Sign in as EMAIL (default: the stored user)."),
         QStringLiteral("EMAIL")},
        {QStringLiteral("password-stdin"),
         QStringLiteral("Read the password from the first line of standard input.")},
        {QStringLiteral("service"), QStringLiteral("The service base address."),
         QStringLiteral("URL")},
        {QStringLiteral("signin"), QStringLiteral("The sign-in page address."),
         QStringLiteral("URL")},
        {QStringLiteral("logout-host"),
         QStringLiteral("The host that precedes /logout.srf? in logout links."),
         QStringLiteral("HOST")},
        {QStringLiteral("save-dir"), QStringLiteral("Save the pictures under DIR."),
         QStringLiteral("DIR")},
        {QStringLiteral("threads"), QStringLiteral("Parallel transfers, 1 to 9."),
         QStringLiteral("N")},
        {QStringLiteral("timeout"), QStringLiteral("Network time-out, 10 to 120 seconds."),
         QStringLiteral("SECONDS")},
        {QStringLiteral("wait"),
         QStringLiteral("Start the run's requests no faster than one per SECONDS on average "
                        "(decimals allowed; 0: no pause)."),
         QStringLiteral("SECONDS")},
        {QStringLiteral("limit-rate"),
         QStringLiteral("Keep all transfers together under RATE bytes a second (suffixes k "
                        "and M)."),
         QStringLiteral("RATE")},
        {QStringLiteral("retries"),
         QStringLiteral("Try a transient failure again N times, 0 to 20 (default 3)."),
         QStringLiteral("N")},
        {QStringLiteral("proxy"),
         QStringLiteral("Send every request through the proxy at URL (default: the "
                        "environment's http_proxy, https_proxy and no_proxy)."),
         QStringLiteral("URL")},
        {QStringLiteral("full-walk"),
         QStringLiteral("Read the photo page of every picture, also of those the history "
                        "knows.")},
        {QStringLiteral("redownload"),
         QStringLiteral("Fetch pictures again even when the history knows them.")},
        {QStringLiteral("debug"), QStringLiteral("Store a copy of every page read.")},
        {QStringLiteral("dry-run"),
         QStringLiteral("download: list the pictures a run would fetch; fetch and write nothing.")},
        {QStringLiteral("refetch"),
         QStringLiteral("check: make the next run fetch the missing and damaged pictures again.")},
        {QStringLiteral("index"),
         QStringLiteral("Write index.html into each group's folder when the group ends.")},
        {QStringLiteral("no-remote-time"),
         QStringLiteral("Date saved pictures by the time of saving, not the server's date.")},
        {QStringLiteral("cached"), QStringLiteral("Use the profile's cached group list.")},
        {QStringLiteral("json"),
         QStringLiteral("Print one JSON object per ended group instead of a table line.")},
        {QStringLiteral("demo"),
         QStringLiteral("Use the sample community of the package harvella-groupsim, started "
                        "for this run, and its account.")},
    });
    // Both positional entries only shape the help text; ReadCommand gets every positional word in
    // one list and splits it itself.
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("groups, download or check"));
    parser.addPositionalArgument(QStringLiteral("GROUP"),
                                 QStringLiteral("groups to download or check"),
                                 QStringLiteral("[GROUP...]"));
}

QString HelpText(const QCommandLineParser& parser)
{
    QString text = parser.helpText();
    // Parsing happens before main builds the QGuiApplication, so Qt's help names the program with
    // this placeholder.
    text.replace(QStringLiteral("<executable_name>"), QStringLiteral("harvella-cli"));
    // The usage line is built from the two positional entries' syntax; if either changes, this
    // pattern no longer matches and the replacement does nothing.
    text.replace(QStringLiteral("[options] command [GROUP...]"),
                 QStringLiteral("[options] groups|download|check [GROUP...]"));
    return text;
}

// The command and its group names; false with the error when they do not fit.
bool ReadCommand(QStringList positional, TCliArguments& args, QString& error)
{
    if (positional.isEmpty()) {
        error = QStringLiteral("no command given: use \"groups\", \"download\" or \"check\"");
        return false;
    }
    // positional is a copy, so taking the command off leaves only group names. Words are compared
    // case-sensitively, so "Download" is an unknown command.
    const QString command = positional.takeFirst();
    if (command == QLatin1String("groups")) {
        args.command = TCliArguments::cmGroups;
        if (!positional.isEmpty()) {
            error = QStringLiteral("\"groups\" takes no group names");
            return false;
        }
    } else if (command == QLatin1String("download")) {
        args.command = TCliArguments::cmDownload;
        // An empty list is kept as given; for download, TCliApp reads it as every group of the
        // account.
        args.groups = positional;
    } else if (command == QLatin1String("check")) {
        args.command = TCliArguments::cmCheck;
        args.groups = positional;
    } else {
        error = QStringLiteral("unknown command \"%1\": use \"groups\", \"download\" or \"check\"")
                    .arg(command);
        return false;
    }
    return true;
}

// The options of one run; error is set when a number is out of its range.
void ReadOptions(const QCommandLineParser& parser, TCliArguments& args, QString& error)
{
    args.user = Text(parser, QStringLiteral("user"));
    args.passwordFromStdin = parser.isSet(QStringLiteral("password-stdin"));
    args.service = Text(parser, QStringLiteral("service"));
    args.signIn = Text(parser, QStringLiteral("signin"));
    args.logoutHost = Text(parser, QStringLiteral("logout-host"));
    args.saveDir = Text(parser, QStringLiteral("save-dir"));
    // Each failing check below overwrites error, so with --threads 0 --retries 99 only the retries
    // message survives.
    args.threads = Number(parser, QStringLiteral("threads"), 1, 9, error);
    args.timeout = Number(parser, QStringLiteral("timeout"), 10, 120, error);
    if (parser.isSet(QStringLiteral("wait"))) {
        bool ok = false;
        const double seconds = parser.value(QStringLiteral("wait")).toDouble(&ok);
        // The seconds become whole milliseconds, rounded to nearest: 1.2345 gives 1234.5 + 0.5,
        // truncated to 1235. The 3600 cap keeps the largest result at 3600000, well inside int.
        if (ok && seconds >= 0 && seconds <= 3600)
            args.waitMs = int(seconds * 1000 + 0.5);
        else
            error = QStringLiteral("--wait wants a number of seconds from 0 to 3600");
    }
    if (parser.isSet(QStringLiteral("limit-rate"))) {
        const qint64 rate = TRequestPacer::ParseRate(parser.value(QStringLiteral("limit-rate")));
        // A negative result is refused, and so is one above 2147483647, the largest int, because
        // TCliApp stores the rate in an int option.
        if (rate >= 0 && rate <= 2147483647)
            args.limitRate = rate;
        else
            error = QStringLiteral("--limit-rate wants bytes a second, such as 200k or 1.5M");
    }
    args.retries = Number(parser, QStringLiteral("retries"), 0, 20, error);
    args.proxy = Text(parser, QStringLiteral("proxy"));
    // A refused address stays in args.proxy, but the error alone keeps ParseCliArguments from
    // returning the arguments.
    if (args.proxy && !TMSNWinInet::IsProxyAddress(*args.proxy))
        error = QStringLiteral("--proxy wants an address such as http://proxy.example:3128");
    args.fullWalk = parser.isSet(QStringLiteral("full-walk"));
    args.redownload = parser.isSet(QStringLiteral("redownload"));
    args.debug = parser.isSet(QStringLiteral("debug"));
    args.noRemoteTime = parser.isSet(QStringLiteral("no-remote-time"));
    args.dryRun = parser.isSet(QStringLiteral("dry-run"));
    args.refetch = parser.isSet(QStringLiteral("refetch"));
    args.index = parser.isSet(QStringLiteral("index"));
    args.cached = parser.isSet(QStringLiteral("cached"));
    args.json = parser.isSet(QStringLiteral("json"));
    args.demo = parser.isSet(QStringLiteral("demo"));
    // These checks need args.command, which ReadCommand set before this call. When both flags are
    // misplaced, the refetch message wins.
    if (args.dryRun && args.command != TCliArguments::cmDownload)
        error = QStringLiteral("--dry-run goes with \"download\" only");
    if (args.refetch && args.command != TCliArguments::cmCheck)
        error = QStringLiteral("--refetch goes with \"check\" only");
}

} // namespace

TCliParseResult ParseCliArguments(const QStringList& argv)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    parser.addOption(help);
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version and end."));
    parser.addOption(version);
    DescribeProgram(parser);

    TCliParseResult result;
    // The help text is made before parsing, so it is there whatever the outcome.
    result.helpText = HelpText(parser);
    // parse, unlike process, neither prints nor exits: an unknown option or a missing value comes
    // back as errorText for main to print.
    if (!parser.parse(argv)) {
        result.error = parser.errorText();
        return result;
    }
    // Help is checked before version, so with both set help wins. Both come before the command
    // check, so neither needs a command.
    if (parser.isSet(help)) {
        result.help = true;
        return result;
    }
    if (parser.isSet(version)) {
        result.version = true;
        return result;
    }
    TCliArguments args;
    // ReadCommand writes straight into result.error. On failure no option is read, so option
    // errors are not reported alongside a bad command.
    if (!ReadCommand(parser.positionalArguments(), args, result.error))
        return result;
    ReadOptions(parser, args, result.error);
    // Only a result with no error carries arguments; main treats a missing value as a usage error.
    if (result.error.isEmpty())
        result.arguments = args;
    return result;
}
