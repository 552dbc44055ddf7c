#include "ui/tfrmprogress.h"

#include "ui/titlewidth.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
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
    resize(kWidth, 49);
}

void TfrmProgress::ShowProgress(const QString& title)
{
    m_disabled = QApplication::activeWindow();
    if (m_disabled && m_disabled != this)
        m_disabled->setEnabled(false);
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
    event->accept();
}
