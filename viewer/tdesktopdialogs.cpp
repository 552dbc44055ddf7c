#include "viewer/tdesktopdialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

bool TDesktopDialogs::Confirm(const QString& text)
{
    return QMessageBox::question(m_owner, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TDesktopDialogs::Inform(const QString& text)
{
    QMessageBox::information(m_owner, QApplication::applicationDisplayName(), text);
}

QStringList TDesktopDialogs::ChooseFiles(const QString& title, const QString& filter)
{
    QFileDialog dialog(m_owner, title, QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

bool TDesktopDialogs::OpenFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
