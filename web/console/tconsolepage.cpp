#include "web/console/tconsolepage.h"

#include "core/trace.h"

TConsolePage::TConsolePage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
}

void TConsolePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                            const QString& message, int lineNumber,
                                            const QString& sourceID)
{
    if (level != ErrorMessageLevel)
        return;
    Trace(QStringLiteral("Script Error : URL = ") + sourceID);
    Trace(QStringLiteral("  line %1: %2").arg(lineNumber).arg(message));
}

void TConsolePage::javaScriptAlert(const QUrl&, const QString& msg)
{
    Trace(QStringLiteral("Script Dialog : ") + msg);
}

bool TConsolePage::javaScriptConfirm(const QUrl&, const QString& msg)
{
    Trace(QStringLiteral("Script Dialog : ") + msg);
    return false;
}

bool TConsolePage::javaScriptPrompt(const QUrl&, const QString& msg, const QString&, QString*)
{
    Trace(QStringLiteral("Script Dialog : ") + msg);
    return false;
}

QWebEnginePage* TConsolePage::createWindow(WebWindowType)
{
    // Nothing reads pop-ups; a page that opens them without end must not
    // fill the desktop or the memory with windows.
    Trace(QStringLiteral("Opening new PopUp"));
    return nullptr;
}
