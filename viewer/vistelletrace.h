#pragma once

#include <QLoggingCategory>
#include <QString>

// Vistelle's developer trace channel, off by default; switch it on with
// QT_LOGGING_RULES="vistelle.trace.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcVistelleTrace)

void VistelleTrace(const QString& text);
