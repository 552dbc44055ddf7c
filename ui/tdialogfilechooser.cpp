#include "ui/tdialogfilechooser.h"
#include "ui/ifilechooser.h"

#include <QFileDialog>

QString TDialogFileChooser::ChooseDirectory(QWidget* owner, const QString& caption,
                                            const QString& start)
{
    return QFileDialog::getExistingDirectory(owner, caption, start);
}

QString TDialogFileChooser::ChooseOpenFile(QWidget* owner, const QString& filter,
                                           const QString& proposal)
{
    // The filter is written as "Wave Files|*.wav": the name before the bar,
    // the pattern after it.
    const QString name = filter.section(QLatin1Char('|'), 0, 0);
    const QString pattern = filter.section(QLatin1Char('|'), 1, 1);
    return QFileDialog::getOpenFileName(owner, QString(), proposal,
                                        name + QStringLiteral(" (") + pattern + QLatin1Char(')'));
}
