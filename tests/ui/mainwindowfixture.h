#pragma once

#include "core/serviceconfig.h"
#include "session/tprofilestore.h"
#include "session/tregistrystore.h"
#include "tests/support/recordingshell.h"
#include "tests/support/sandbox.h"
#include "tests/ui/modalanswers.h"
#include "ui/tfrmmsnmain.h"
#include "ui/twindowprompts.h"

#include <memory>

namespace uitest {

// A main window on a fresh store of its own, with the windowed prompts, a
// recording shell and the modal answers, without the sign-in sequence.
struct MainWindowFixture
{
    std::unique_ptr<TRegistryStore> registry;
    std::unique_ptr<TProfileStore> store;
    std::unique_ptr<TWindowPrompts> prompts;
    testsupport::RecordingShell shell;
    TServiceConfig service;
    std::unique_ptr<TfrmMSNMain> main;
    std::unique_ptr<ModalAnswers> answers;

    MainWindowFixture()
    {
        const QString folder = testsupport::FreshFolder(QStringLiteral("store"));
        registry = std::make_unique<TRegistryStore>(folder + QStringLiteral("/profiles.sqlite"));
        store = std::make_unique<TProfileStore>(*registry);
        prompts = std::make_unique<TWindowPrompts>(*store);
        main = std::make_unique<TfrmMSNMain>(TMainWindowServices{*store, *prompts, shell, service});
        prompts->SetOwner(main.get());
        answers = std::make_unique<ModalAnswers>();
    }

    ~MainWindowFixture()
    {
        answers.reset();
        main.reset();
        prompts.reset();
    }
};

} // namespace uitest
