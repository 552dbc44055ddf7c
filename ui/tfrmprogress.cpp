/*
 * A small always-on-top tool window with a word-wrapped status line and an optional Cancel button.
 * ShowProgress disables whichever window was active and centres this one on its owner.
 * HideProgress enables that same window again; it is held through a guarded pointer, so a window
 * destroyed in the meantime is skipped.
 */
#include "ui/tfrmprogress.h"

#include "ui/titlewidth.h"

#include "core/translate.h"
#include "ui/namedcontrol.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmProgress::TfrmProgress(QWidget* owner)
    : QWidget(owner,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Progress..."));
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    m_lbStatus = new QLabel(QStringLiteral("Status..."), panel);
    m_lbStatus->setWordWrap(true);
    auto* inner = new QVBoxLayout(panel);
    inner->addWidget(m_lbStatus);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(panel);
    m_btCancel =
        Named(new QPushButton(Tr("Cancel"), this), QStringLiteral("btCancel"), Tr("Cancel"));
    // Cancel stays hidden until SetCancel gives it a function.
    m_btCancel->hide();
    connect(m_btCancel, &QPushButton::clicked, this, [this] {
        // Once is enough: the step ends at its next look.
        m_btCancel->setEnabled(false);
        if (m_onCancel)
            m_onCancel();
    });
    outer->addWidget(m_btCancel, 0, Qt::AlignRight);
    resize(kWidth, 49);
}

void TfrmProgress::SetCancel(std::function<void()> onCancel)
{
    m_onCancel = std::move(onCancel);
    // A click during an earlier step left the button disabled, so each new function enables it
    // again; the height is then refitted to the button being shown or hidden.
    m_btCancel->setEnabled(true);
    m_btCancel->setVisible(bool(m_onCancel));
    adjustSize();
    resize(qMax(kWidth, TitleBarWidth(this)), height());
}

void TfrmProgress::ShowProgress(const QString& title)
{
    // Nothing is disabled when no window is active, or when the active window is this one.
    m_disabled = QApplication::activeWindow();
    if (m_disabled && m_disabled != this) {
        m_disabled->setEnabled(false);
        // A window of the owner went off with it, but its Cancel must work.
        setEnabled(true);
    }
    setWindowTitle(title.isEmpty() ? QStringLiteral("Copy") : title);
    FitTitle();
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    show();
}

void TfrmProgress::HideProgress()
{
    if (m_disabled)
        m_disabled->setEnabled(true);
    m_disabled.clear();
    hide();
}

void TfrmProgress::SetProgressStatus(const QString& text)
{
    m_lbStatus->setText(text);
}

void TfrmProgress::SetProgressCaption(const QString& text)
{
    setWindowTitle(text);
    FitTitle();
}

void TfrmProgress::FitTitle()
{
    resize(qMax(kWidth, TitleBarWidth(this)), height());
}

QString TfrmProgress::Status() const
{
    return m_lbStatus->text();
}

void TfrmProgress::keyPressEvent(QKeyEvent* event)
{
    // Escape works only while Cancel is offered and not yet pressed; every key is accepted, so
    // none goes on to the owner.
    if (event->key() == Qt::Key_Escape && m_btCancel->isVisible() && m_btCancel->isEnabled())
        m_btCancel->click();
    event->accept();
}
