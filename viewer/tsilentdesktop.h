#pragma once

#include "viewer/iviewerdesktop.h"

// A desktop that declines every question and opens nothing: for the tools that
// drive the viewer window unattended (benchmark, screenshots).
class TSilentDesktop : public IViewerDesktop
{
public:
    bool Confirm(const QString&) override { return false; }
    void Inform(const QString&) override {}
    QStringList ChooseFiles(const QString&, const QString&) override { return {}; }
    bool OpenFile(const QString&) override { return false; }
};
