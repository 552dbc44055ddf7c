#pragma once

#include <QWidget>

namespace testsupport {

// The window's control of that object name; ends the test program when there
// is none, since every later step would only fail less clearly.
template <typename T> T* Control(const QWidget& window, const char* name)
{
    T* control = window.findChild<T*>(QLatin1String(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

} // namespace testsupport
