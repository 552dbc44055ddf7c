#pragma once

#include "maintenance/copyfolder.h"
#include "maintenance/tregscriptreader.h"

#include <QStringList>

// What an export or import did: the registry script's outcome, the files
// copied and not copied, and what the profile store reported meanwhile.
struct TConfigTransferResult
{
    // Import: the chosen folder held a registry script.
    bool scriptFound = true;
    TRegScriptOutcome script;
    bool filesOk = true;
    TCopyLog files;
    QStringList storeMessages;
    // Set when the work ended on an error nobody expected.
    QString unexpected;

    bool Failed() const
    {
        return !script.ok || !filesOk || !storeMessages.isEmpty() || !unexpected.isEmpty();
    }
};
