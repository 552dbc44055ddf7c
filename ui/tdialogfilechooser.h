/*
 * Puts the desktop's file dialogs behind IFileChooser.
 */
#pragma once

#include "ui/ifilechooser.h"

// The desktop's own choosers.
class TDialogFileChooser : public IFileChooser
{
public:
    QString ChooseDirectory(QWidget* owner, const QString& caption, const QString& start) override;
    QString ChooseOpenFile(QWidget* owner, const QString& filter, const QString& proposal) override;
};
