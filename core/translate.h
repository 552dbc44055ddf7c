#pragma once

#include <QCoreApplication>
#include <QString>

// Texts shown to the user pass through the translation catalogue; without a
// catalogue the text comes back unchanged.
inline QString Tr(const char* text)
{
    return QCoreApplication::translate("Harvella", text);
}
