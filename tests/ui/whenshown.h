#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

// Runs the action on the window of type T as soon as it is shown, for
// windows that a command opens modally. Checks on a short timer, which the
// modal loop keeps running.
template <typename T> void WhenShown(std::function<void(T*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* shown = qobject_cast<T*>(window);
            if (shown && shown->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(shown);
                return;
            }
        }
    });
    timer->start();
}

} // namespace testsupport
