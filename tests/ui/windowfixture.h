#pragma once

#include "core/tserviceconfig.h"
#include "session/tprofilestore.h"
#include "session/tregistrystore.h"
#include "tests/support/recordingshell.h"
#include "tests/support/sandbox.h"
#include "tests/ui/modalanswers.h"
#include "ui/tfrmmsnmain.h"
#include "ui/twindowprompts.h"

#include <QtTest>

#include <memory>

namespace uitest {

// A fresh profile store of its own with the windowed prompts on it, and the
// modal answers that stand in for the person at the screen.
struct DialogFixture
{
    std::unique_ptr<TRegistryStore> registry;
    std::unique_ptr<TProfileStore> store;
    std::unique_ptr<TWindowPrompts> prompts;
    std::unique_ptr<ModalAnswers> answers;

    DialogFixture()
    {
        const QString folder = testsupport::FreshFolder(QStringLiteral("store"));
        registry = std::make_unique<TRegistryStore>(folder + QStringLiteral("/profiles.sqlite"));
        store = std::make_unique<TProfileStore>(*registry);
        prompts = std::make_unique<TWindowPrompts>(*store);
        answers = std::make_unique<ModalAnswers>();
    }

    // Waits until every queued answer was given; fails on a dialog nobody
    // expected. The bound is generous: a loaded machine may take seconds to
    // show a chain of boxes.
    void WaitForAnswers()
    {
        QTRY_VERIFY2_WITH_TIMEOUT(answers->Done(), qPrintable(answers->Seen().join(u'\n')), 30000);
        QVERIFY2(answers->Unexpected().isEmpty(), qPrintable(answers->Unexpected().join(u'\n')));
    }

    // The stored profiles, "name=password" each, in the store's order.
    QStringList StoredProfiles() const
    {
        QStringList profiles;
        for (const TProfile& profile : store->ReadProfiles())
            profiles << profile.userName + QLatin1Char('=') + profile.password;
        return profiles;
    }
};

// A main window on that store with a recording shell, without the sign-in
// sequence.
struct MainWindowFixture : DialogFixture
{
    testsupport::RecordingShell shell;
    TServiceConfig service;
    TMSNDownloadOptions options;
    std::unique_ptr<TfrmMSNMain> main;

    MainWindowFixture()
    {
        options.Load();
        main = std::make_unique<TfrmMSNMain>(
            TMainWindowServices{*store, *prompts, shell, service, options});
        prompts->SetOwner(main.get());
    }

    ~MainWindowFixture()
    {
        answers.reset();
        main.reset();
    }
};

} // namespace uitest
