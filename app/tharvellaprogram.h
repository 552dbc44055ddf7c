#pragma once

#include "app/tharvellastart.h"

#include <QObject>

#include <memory>

class TDemoCommunity;

// Harvella for the life of its process: the composition root and, once the
// person tries the sample community (--demo or "Try the Sample Community"),
// the emulator with it. Trying it builds the windows again on the
// emulator's addresses and offers its account in the sign-in box; the saved
// addresses and credentials stay as they are. Main thread.
class THarvellaProgram : public QObject
{
    Q_OBJECT
public:
    explicit THarvellaProgram(bool demo);
    ~THarvellaProgram() override;

    THarvellaStart& Start() { return *m_start; }
    bool DemoRunning() const;
    // "Try the Sample Community": says which package brings the emulator
    // when it is not installed.
    void TryDemo();

Q_SIGNALS:
    // The main window has closed: the program ends.
    void Closed();

private:
    void Build(THarvellaStart::Settings settings);
    bool StartDemo();

    std::unique_ptr<TDemoCommunity> m_demo;
    std::unique_ptr<THarvellaStart> m_start;
};
