#pragma once

#include "core/tmsndownloadoptions.h"
#include "model/tgrouptreemodel.h"
#include "ui/idownloadhost.h"
#include "ui/ifilechooser.h"

#include <QWidget>

// The main window as the download command sees it, for tests.
class TestDownloadHost : public IDownloadHost
{
public:
    QWidget window;
    TMSNDownloadOptions& options;
    TGroupTreeModel& tree;
    QStringList cached;
    QStringList statuses; // every status line shown, in order

    TestDownloadHost(TMSNDownloadOptions& o, TGroupTreeModel& t) : options(o), tree(t)
    {
        window.setWindowTitle(QStringLiteral("Harvella 1.0"));
    }
    QWidget* HostWindow() override { return &window; }
    TMSNDownloadOptions& Options() override { return options; }
    TGroupTreeModel& Tree() override { return tree; }
    QString UserName() const override { return tree.UserName(); }
    QStringList CachedGroupNames() override { return cached; }
    void OpenHelp() override {}
    void ShowStatus(const QString& text) override { statuses << text; }
};

// A chooser that is never answered.
class NoFileChooser : public IFileChooser
{
public:
    QString ChooseDirectory(QWidget*, const QString&, const QString&) override { return {}; }
    QString ChooseOpenFile(QWidget*, const QString&, const QString&) override { return {}; }
};
