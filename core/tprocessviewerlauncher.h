#pragma once

#include "core/iviewerlauncher.h"

// Starts the viewer with QProcess, detached.
class TProcessViewerLauncher : public IViewerLauncher
{
public:
    bool Launch(const QString& program, const QStringList& arguments) override;
};
