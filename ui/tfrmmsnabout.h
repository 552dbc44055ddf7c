#pragma once

#include <QDialog>

class IShell;
struct TServiceConfig;

// The about box: the program's name, its maker, and links to the maker's web
// site and support mail, which open through the desktop's shell. Modal,
// created for one use. Main thread.
class TfrmMSNAbout : public QDialog
{
    Q_OBJECT
public:
    TfrmMSNAbout(QWidget* owner, IShell& shell, const TServiceConfig& service);

    static QString MakerName();
};
