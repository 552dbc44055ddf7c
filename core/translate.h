#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// Texts shown to the user pass through the translation catalogue; without a
// catalogue the text comes back unchanged.
inline QString Tr(const char* text)
{
    return QCoreApplication::translate("Harvella", text);
}

// Fills the "%s" and "%d" of a status or message text with the values, in
// order, the way those texts are written (both take any text). Placeholders
// without a value stay; values without a placeholder are dropped.
QString FormatText(QString format, const QStringList& values);
