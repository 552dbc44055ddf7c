#pragma once

#include "maintenance/tconfigtransferresult.h"

#include <QString>

class IFolderChooser;
class IPrompts;

// The main window's "Export Configuration Data" and "Import Configuration
// Data": ask for the folder, show the small progress window, run the worker
// thread while events keep being handled, and tell the user what failed (an
// error box naming what was and was not done); a full success ends silently.
// Main thread.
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

private:
    bool Run(bool exporting);
    bool Refused(const QString& folder, bool exporting);

    IPrompts& m_prompts;
    IFolderChooser& m_chooser;
    QString m_dataRoot;
    QString m_storePath;
};
