#pragma once

#include "core/tserviceconfig.h"
#include "maintenance/tconfigtransferresult.h"

#include <QString>

#include <optional>

class IFolderChooser;
class IPrompts;

// The main window's "Export Configuration Data" and "Import Configuration
// Data": ask for the folder, show the small progress window, run the worker
// thread while events keep being handled, and tell the user what failed (an
// error box naming what was and was not done); a full success ends silently.
// An import whose options file would move the program to other addresses
// (section "Service") shows them and asks first; Cancel keeps the current
// addresses and imports everything else. Main thread.
class TConfigCommands
{
public:
    TConfigCommands(IPrompts& prompts, IFolderChooser& chooser, const QString& dataRoot,
                    const QString& storePath);

    // Each returns true when something was carried out (even in part), so the
    // caller knows its own copies of the settings may be out of date.
    bool ExportConfigurationData();
    bool ImportConfigurationData();

    // The message for a result that failed; empty for a full success.
    static QString ExportReport(const QString& folder, const TConfigTransferResult& result);
    static QString ImportReport(const QString& folder, const TConfigTransferResult& result);

    // Options.ini below a data root or an exported copy of one.
    static QString OptionsPathUnder(const QString& root);

private:
    bool Run(bool exporting);
    bool Refused(const QString& folder, bool exporting);
    // The current addresses when the import would change them and the
    // person declined the imported ones; nothing otherwise.
    std::optional<TServiceConfig> AddressesToKeep(const QString& folder);
    void KeepAddresses(const TServiceConfig& current);

    IPrompts& m_prompts;
    IFolderChooser& m_chooser;
    QString m_dataRoot;
    QString m_storePath;
};
