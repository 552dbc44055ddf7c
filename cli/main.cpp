// harvella-cli: Harvella's main job without windows.

#include "cli/tcliapp.h"
#include "cli/tcliarguments.h"
#include "core/programversion.h"
#include "web/console/tbrowserconsole.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

QtMessageHandler g_defaultHandler = nullptr;

void DropLibraryMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const bool ours = context.category && qstrncmp(context.category, "harvella", 8) == 0;
    if (ours || type == QtFatalMsg || qEnvironmentVariableIsSet("HARVELLA_CLI_LIBRARY_MESSAGES"))
        g_defaultHandler(type, context, text);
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
    g_defaultHandler = qInstallMessageHandler(&DropLibraryMessages);
    TBrowserConsole::PrepareHeadlessEngine();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("harvella-cli"));
    return TCliApp(*parsed.arguments, stdout, stderr).Run();
}
