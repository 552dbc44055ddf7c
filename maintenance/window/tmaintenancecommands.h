#pragma once

#include "core/tserviceconfig.h"
#include "maintenance/window/tdirectorydialog.h"

#include <QString>

#include <functional>

class QWidget;

class IPrompts;
class IShell;

// The main window's maintenance commands with their windows: "Export
// Configuration Data" and "Import Configuration Data" (the folder chooser,
// the small progress window, the worker thread) and "Check for updates" (the
// update dialog, shown modally over the owner). Main thread.
class TMaintenanceCommands
{
public:
    struct Services
    {
        QWidget* owner;
        IPrompts& prompts;
        IShell& shell;
        TServiceConfig service;
        // The profile store's file, opened again by the worker thread.
        QString storePath;
        // Called after an import wrote into the data root: the options file
        // may have changed under the window that holds the options.
        std::function<void()> reloadOptions;
    };

    explicit TMaintenanceCommands(Services services);

    void ExportConfigurationData();
    void ImportConfigurationData();
    void CheckForUpdates();

private:
    Services m_s;
    TDirectoryDialog m_lvkDirectoryDialog1;
};
