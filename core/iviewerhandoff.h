#pragma once

#include <QString>

// Harvella's side of the hand-off to the viewer Vistelle. The download engine
// and the windows talk to this interface; tests record the calls. Every
// operation may be called from any thread.
class IViewerHandoff
{
public:
    virtual ~IViewerHandoff() = default;
    // Starts the viewer unless one is running; with minimised it goes to the tray.
    virtual void StartViewer(bool minimised) = 0;
    // Delivers one text (a file path or "wakeup") and returns once the viewer
    // has handled it; dropped silently when no viewer can be reached.
    virtual void SendToViewer(const QString& text) = 0;
};
