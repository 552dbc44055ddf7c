#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

namespace testsupport {

// Drives a command that runs modal windows: each step waits until its
// condition holds, then acts, in order. Checks on a short timer, which every
// modal loop keeps running.
class Stepper : public QObject
{
public:
    Stepper()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &Stepper::Tick);
    }
    Stepper& Then(std::function<bool()> when, std::function<void()> act)
    {
        m_steps.append({std::move(when), std::move(act)});
        m_timer.start();
        return *this;
    }
    bool Done() const { return m_steps.isEmpty(); }
    int Left() const { return int(m_steps.size()); }

private:
    void Tick()
    {
        if (m_steps.isEmpty() || m_running) {
            return;
        }
        auto step = m_steps.first();
        if (!step.first())
            return;
        m_steps.removeFirst();
        m_running = true; // an action may open a modal loop of its own
        step.second();
        m_running = false;
        if (m_steps.isEmpty())
            m_timer.stop();
    }

    QTimer m_timer;
    QList<std::pair<std::function<bool()>, std::function<void()>>> m_steps;
    bool m_running = false;
};

// The first visible window of type T, or null.
template <typename T> T* ShownWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* shown = qobject_cast<T*>(window); shown && shown->isVisible())
            return shown;
    return nullptr;
}

// Runs the action on the window of type T as soon as it is shown, for a
// window that a command opens modally.
template <typename T> void WhenShown(std::function<void(T*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (T* shown = ShownWindow<T>()) {
            timer->stop();
            timer->deleteLater();
            action(shown);
        }
    });
    timer->start();
}

} // namespace testsupport
