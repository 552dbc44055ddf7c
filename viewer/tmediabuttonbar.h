#pragma once

#include "viewer/tcontroller.h"

#include <QWidget>

class QToolButton;

// The media player's button bar: play, pause, stop, next, previous, step,
// back, record and eject, each shown and enabled as the controller says.
// Main thread.
class TMediaButtonBar : public QWidget
{
    Q_OBJECT

public:
    explicit TMediaButtonBar(QWidget* parent = nullptr);
    void Apply(const TController& controller);

Q_SIGNALS:
    void Pressed(TController::Button button);

private:
    QList<QToolButton*> m_buttons;
};
