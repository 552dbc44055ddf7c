#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QtGlobal>

// Keeps a program to the session bus the desktop has, and lets it start none.
// Without DBUS_SESSION_BUS_ADDRESS, libdbus takes the user's bus at
// $XDG_RUNTIME_DIR/bus and, where there is none, starts a bus daemon of its
// own for the X display ("autolaunch"), which outlives the program: after
// the program ended, its daemon and the browser engine's processes that had
// met it kept running. Where no bus exists the program goes without one
// (its notifications and accessibility need the desktop's bus anyway).
// Called first in main(), before anything may ask for the bus. Header-only,
// so that Vistelle shares it without Harvella's libraries.
inline void KeepToTheDesktopsSessionBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(QString::fromLocal8Bit(runtime + "/bus")).exists())
        return;
    // An address of no transport: libdbus refuses it and starts nothing.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}
