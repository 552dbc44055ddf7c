/*
 * Plays an animated cursor by re-arming a single-shot timer after each step with that step's own
 * delay. Each step names the frame to draw.
 */
#include "viewer/tanimationdisplay.h"

#include <QPainter>

TAnimationDisplay::TAnimationDisplay(QWidget* parent) : QWidget(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TAnimationDisplay::Advance);
}

void TAnimationDisplay::SetAnimation(TAniCursor animation)
{
    Stop();
    m_animation = std::move(animation);
    m_step = 0;
    update();
}

void TAnimationDisplay::Start()
{
    if (m_animation.steps.size() > 1)
        m_timer.start(m_animation.delaysMs.at(m_step));
}

void TAnimationDisplay::Stop()
{
    m_timer.stop();
}

void TAnimationDisplay::Advance()
{
    // Wraps round: with three steps, step 2 goes back to 0.
    m_step = (m_step + 1) % int(m_animation.steps.size());
    update();
    Start();
}

void TAnimationDisplay::paintEvent(QPaintEvent*)
{
    if (m_animation.steps.isEmpty())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_animation.frames.at(m_animation.steps.at(m_step)));
}
