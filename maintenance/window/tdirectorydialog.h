#pragma once

#include "maintenance/ifolderchooser.h"

#include <QPointer>
#include <QWidget>

// The folder chooser of the configuration commands: the desktop's folder
// dialog over the owner window, showing folders only. Main thread.
class TDirectoryDialog : public IFolderChooser
{
public:
    explicit TDirectoryDialog(QWidget* owner) : m_owner(owner) {}
    std::optional<QString> ChooseFolder(const QString& caption, bool allowNewFolder) override;

private:
    QPointer<QWidget> m_owner;
};
