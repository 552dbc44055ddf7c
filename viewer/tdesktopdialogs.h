#pragma once

#include "viewer/iviewerdesktop.h"

class QWidget;

// The real desktop: message boxes, the file dialog and the desktop's "open".
class TDesktopDialogs : public IViewerDesktop
{
public:
    void SetOwner(QWidget* owner) { m_owner = owner; }

    bool Confirm(const QString& text) override;
    void Inform(const QString& text) override;
    QStringList ChooseFiles(const QString& title, const QString& filter) override;
    bool OpenFile(const QString& path) override;

private:
    QWidget* m_owner = nullptr;
};
