#pragma once

#include "maintenance/tregroot.h"
#include "session/tregvalue.h"

#include <QString>

// Where a registry script's keys and values go while it is read: the profile
// store on import, a plain map in the fuzz target and the tests.
class IRegScriptSink
{
public:
    virtual ~IRegScriptSink() = default;
    // Opens the key, creating every missing key on its path; later values go
    // into it. False when the key cannot be opened.
    virtual bool OpenKey(TRegRoot root, const QString& path) = 0;
    // Writes a value into the key opened last; false when refused.
    virtual bool SetValue(const QString& name, const TRegValue& value) = 0;
};
