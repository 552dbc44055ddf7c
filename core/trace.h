#pragma once

#include <QLoggingCategory>
#include <QString>

// The developer's trace channel. Off by default; switch it on with
// QT_LOGGING_RULES="harvella.trace.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcTrace)

void Trace(const QString& text);
