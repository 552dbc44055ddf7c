#pragma once

#include "viewer/anicursor.h"

#include <QTimer>
#include <QWidget>

// Shows the frames of an animated cursor one step after the other, each for
// its own time, on a transparent background from the top-left corner. Main
// thread.
class TAnimationDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit TAnimationDisplay(QWidget* parent = nullptr);

    void SetAnimation(TAniCursor animation);
    void Start();
    void Stop();
    bool Running() const { return m_timer.isActive(); }
    int Step() const { return m_step; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Advance();

    TAniCursor m_animation;
    QTimer m_timer;
    int m_step = 0;
};
