/*
 * Writes trace lines, unquoted, to a debug category that stays silent unless logging rules enable
 * it.
 */
#include "core/trace.h"

Q_LOGGING_CATEGORY(lcTrace, "harvella.trace", QtWarningMsg)

void Trace(const QString& text)
{
    qCDebug(lcTrace).noquote() << text;
}
