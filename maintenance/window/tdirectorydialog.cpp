#include "maintenance/window/tdirectorydialog.h"

#include <QFileDialog>

std::optional<QString> TDirectoryDialog::ChooseFolder(const QString& caption, bool allowNewFolder)
{
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
    // A read-only view offers no button for a new folder.
    if (!allowNewFolder)
        options |= QFileDialog::ReadOnly;
    const QString folder = QFileDialog::getExistingDirectory(m_owner, caption, QString(), options);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}
