#pragma once

#include "app/tharvellastart.h"
#include "engine/tdemocommunity.h"

#include <QObject>

#include <memory>

// Harvella for the life of its process: the composition root and, once the
// person tries the sample community (--demo or "Try the Sample Community"),
// the emulator with it. Trying it builds the windows again on the
// emulator's addresses and offers its account in the sign-in box; the saved
// addresses and credentials stay as they are. Main thread.
class THarvellaProgram : public QObject
{
    Q_OBJECT
public:
    struct Setup
    {
        // --demo: the sample community from the start.
        bool demo = false;
        // What every build of the windows starts from; trying the sample
        // community replaces only the addresses.
        THarvellaStart::Settings settings;
        TDemoCommunity::Location sample;
    };

    explicit THarvellaProgram(bool demo);
    explicit THarvellaProgram(const Setup& setup);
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

    THarvellaStart::Settings m_settings;
    TDemoCommunity::Location m_sample;
    std::unique_ptr<TDemoCommunity> m_demo;
    std::unique_ptr<THarvellaStart> m_start;
};
