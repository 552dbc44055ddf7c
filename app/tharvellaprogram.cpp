/*
 * Owns the sample-community emulator and the windows' composition root, and rebuilds the windows
 * when the emulator starts after them. Each build starts from the saved Setup settings with only
 * the service addresses swapped for the emulator's, binds tryDemo back to TryDemo, and forwards
 * the main window's Closed as the program's own.
 */
#include "app/tharvellaprogram.h"

#include "core/iprompts.h"
#include "engine/tdemocommunity.h"
#include "session/tsessioncontroller.h"
#include "ui/tfrmmsnmain.h"
#include "ui/twindowprompts.h"

#include <QTimer>

THarvellaProgram::THarvellaProgram(bool demo) : THarvellaProgram(Setup{demo, {}, {}}) {}

THarvellaProgram::THarvellaProgram(const Setup& setup)
    : m_settings(setup.settings), m_sample(setup.sample)
{
    const bool demo = setup.demo;
    THarvellaStart::Settings settings = m_settings;
    // StartDemo runs only with --demo. When it fails, the windows are built on the saved addresses
    // and its error is shown once the event loop runs.
    const bool demoRunning = demo && StartDemo();
    if (demoRunning)
        settings.service = m_demo->Service(settings.service);
    Build(settings);
    if (demo && !demoRunning) {
        // Said once the window is up, over it.
        QTimer::singleShot(0, this, [this] {
            m_start->Prompts().ShowMessageBox(m_demo->Error(), IPrompts::mkInformation, false);
        });
    }
}

THarvellaProgram::~THarvellaProgram()
{
    // The windows go before the emulator they talk to.
    m_start.reset();
    m_demo.reset();
}

bool THarvellaProgram::DemoRunning() const
{
    return m_demo && m_demo->Running();
}

bool THarvellaProgram::StartDemo()
{
    if (!m_demo)
        m_demo = std::make_unique<TDemoCommunity>(m_sample);
    return m_demo->Start();
}

void THarvellaProgram::Build(THarvellaStart::Settings settings)
{
    settings.tryDemo = [this] { TryDemo(); };
    m_start = std::make_unique<THarvellaStart>(settings);
    // The emulator's account is offered only while it runs, so a build after a failed start offers
    // nothing.
    if (DemoRunning())
        m_start->Session().OfferAccount(m_demo->UserName(), m_demo->Password());
    connect(&m_start->MainWindow(), &TfrmMSNMain::Closed, this, &THarvellaProgram::Closed);
}

void THarvellaProgram::TryDemo()
{
    // With the emulator already running, the windows already use its addresses: only the sign-in
    // is opened.
    if (DemoRunning()) {
        m_start->MainWindow().mnuItemLoginClick();
        return;
    }
    if (!StartDemo()) {
        m_start->Prompts().ShowMessageBox(m_demo->Error(), IPrompts::mkInformation, false);
        return;
    }
    // The command runs inside the main window's menu: the windows are built
    // again once it has returned.
    QTimer::singleShot(0, this, [this] {
        // The group states are saved from the old main window before reset destroys it.
        m_start->MainWindow().SaveGroupStates();
        THarvellaStart::Settings settings = m_settings;
        settings.service = m_demo->Service(settings.service);
        // The old windows and services go before the new ones are built, so only one set exists at
        // a time.
        m_start.reset();
        Build(settings);
        m_start->MainWindow().show();
        m_start->MainWindow().mnuItemLoginClick();
    });
}
