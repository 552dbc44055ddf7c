#include "viewer/tdesktopdialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeView>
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
    // Qt's own dialog (where the desktop offers none) opens with columns too
    // narrow for a picture's name, size, type and date: they follow their
    // contents, in a dialog wide enough to show them.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(800, 480)));
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        details->header()->setStretchLastSection(false);
    }
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

bool TDesktopDialogs::OpenFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
