/*
 * Shows the given names in a drag-to-reorder list inside a fixed-size dialog and, on OK, hands
 * back the lines from top to bottom. Reorder is the usual way in: it builds the dialog on the
 * stack, runs it modally and writes the new order into the caller's list only on acceptance, so
 * Cancel leaves that list as it was.
 */
#include "ui/tfrmmsnreorder.h"

#include "core/translate.h"
#include "ui/namedcontrol.h"
#include "ui/titlewidth.h"
#include "ui/treorderlist.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmMSNReorder::TfrmMSNReorder(const QStringList& groups, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("TfrmMSNReorder"));
    setWindowTitle(Tr("Reorder Groups"));
    auto* layout = new QVBoxLayout(this);
    // The dialog keeps its fixed width; a longer translation wraps.
    auto* hint =
        Named(new QLabel(Tr("Drag and Drop the Groups to Reorder."), this),
              QStringLiteral("lblReorderHint"), Tr("Drag and Drop the Groups to Reorder."));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_elTreeNormal = Named(new TReorderList(this), QStringLiteral("elTreeNormal"),
                           Tr("Drag and Drop the Groups to Reorder."));
    m_elTreeNormal->setHeaderLabels({Tr("Group Name")});
    m_elTreeNormal->SetLines(groups);
    layout->addWidget(m_elTreeNormal);
    auto* btStart = Named(new QPushButton(Tr("Ok"), this), QStringLiteral("btStart"), Tr("Ok"));
    auto* btCancel =
        Named(new QPushButton(Tr("Cancel"), this), QStringLiteral("btCancel"), Tr("Cancel"));
    btStart->setDefault(true);
    connect(btStart, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btStart);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons);
    // The title is set first because the width depends on it: the dialog is at least 300 wide,
    // wider when the title bar needs more, and 340 high.
    setFixedSize(qMax(300, TitleBarWidth(this)), 340);
}

QStringList TfrmMSNReorder::Groups() const
{
    return m_elTreeNormal->Lines();
}

bool TfrmMSNReorder::Reorder(QStringList& groups, QWidget* owner)
{
    if (groups.size() <= 1)
        return true;
    TfrmMSNReorder dialog(groups, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The lines are read after exec returns, while the dialog still lives on the stack.
    groups = dialog.Groups();
    return true;
}
