#include "viewer/vistelletrace.h"

Q_LOGGING_CATEGORY(lcVistelleTrace, "vistelle.trace", QtWarningMsg)

void VistelleTrace(const QString& text)
{
    qCDebug(lcVistelleTrace).noquote() << text;
}
