// harvella-cli: Harvella's main job without windows.

#include "cli/tcliapp.h"
#include "cli/tcliarguments.h"
#include "core/programversion.h"
#include "core/sessionbus.h"
#include "web/console/tbrowserconsole.h"

#include <QGuiApplication>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define HARVELLA_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HARVELLA_SANITIZED 1
#endif

namespace {

QtMessageHandler g_defaultHandler = nullptr;
std::FILE* g_err = stderr;

bool LibraryMessagesWanted()
{
    return qEnvironmentVariableIsSet("HARVELLA_CLI_LIBRARY_MESSAGES");
}

void DropLibraryMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const bool ours = context.category && qstrncmp(context.category, "harvella", 8) == 0;
    if (LibraryMessagesWanted()) {
        g_defaultHandler(type, context, text);
        return;
    }
    if (ours || type == QtFatalMsg) {
        std::fputs(qFormatLogMessage(type, context, text).toLocal8Bit().constData(), g_err);
        std::fputc('\n', g_err);
        std::fflush(g_err);
    }
    if (type == QtFatalMsg)
        g_defaultHandler(type, context, text);
}

// Libraries below Qt (fontconfig, the browser engine's helper processes)
// write to standard error themselves, past any message handler. The
// program's own lines go to a copy of standard error; the descriptor the
// libraries and helper processes inherit leads nowhere. A sanitizer's report
// must stay readable, so checked builds keep standard error as it is.
std::FILE* OwnErrorStream()
{
#ifdef HARVELLA_SANITIZED
    return stderr;
#else
    if (LibraryMessagesWanted())
        return stderr;
    const int copy = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (copy < 0)
        return stderr;
    std::FILE* stream = ::fdopen(copy, "w");
    if (!stream) {
        ::close(copy);
        return stderr;
    }
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) {
        ::dup2(nowhere, STDERR_FILENO);
        ::close(nowhere);
    }
    return stream;
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TCliParseResult parsed = ParseCliArguments(arguments);
    if (parsed.help) {
        std::fputs(parsed.helpText.toUtf8().constData(), stdout);
        return TCliApp::ecSuccess;
    }
    if (parsed.version) {
        std::printf("harvella-cli %s\n", ProgramVersion().toUtf8().constData());
        return TCliApp::ecSuccess;
    }
    if (!parsed.arguments) {
        std::fprintf(stderr, "harvella-cli: %s\nTry \"harvella-cli --help\".\n",
                     parsed.error.toUtf8().constData());
        return TCliApp::ecUsage;
    }

    // The browser console runs without a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The engine's start-up report and the offscreen platform's remarks are
    // not for the user of a command-line program; the program's own trace
    // channel still reaches standard error when it is switched on.
    g_err = OwnErrorStream();
    g_defaultHandler = qInstallMessageHandler(&DropLibraryMessages);
    KeepToTheDesktopsSessionBus();
    TBrowserConsole::PrepareHeadlessEngine();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("harvella-cli"));
    return TCliApp(*parsed.arguments, stdout, g_err).Run();
}
