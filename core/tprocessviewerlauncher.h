#pragma once

#include "core/iviewerlauncher.h"

class TProcessViewerLauncher : public IViewerLauncher
{
public:
    bool Launch(const QString& program, const QStringList& arguments) override;
};
