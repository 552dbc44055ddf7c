#pragma once

#include "maintenance/tregroot.h"
#include "maintenance/tregscriptreader.h"

#include <QString>

class TRegistryStore;

// Registry access extended by the registry script format: writes a key with
// all its sub-keys as a script and reads a script back into the profile
// store. Works on the store instance it is given, so it lives on that
// instance's thread.
class TExRegistry
{
public:
    explicit TExRegistry(TRegistryStore& store);

    void SetRootKey(TRegRoot root) { m_root = root; }
    TRegRoot RootKey() const { return m_root; }

    // Writes the key of the current root and everything below it to the file,
    // whole: the script goes to a temporary file beside it that replaces the
    // file only once complete. A missing key gives a script without keys.
    // False, with the reason in error, when the file cannot be written.
    bool ExportRegKey(const QString& key, const QString& filePath, QString* error = nullptr);

    // Reads the script into the store. The first error ends it; the values
    // written before it stay. A file that cannot be read fails with the
    // reason and line 0.
    TRegScriptOutcome ImportRegFile(const QString& filePath);
    // The same, for a script already in memory.
    TRegScriptOutcome ImportRegText(const QByteArray& bytes, const QString& fileName);

private:
    TRegistryStore& m_store;
    TRegRoot m_root = rrCurrentUser;
};
