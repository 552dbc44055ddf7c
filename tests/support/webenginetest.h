#pragma once

#include "web/console/tbrowserconsole.h"

#include <QGuiApplication>
#include <QtTest>

// The main function of a test that starts the browser engine: no GPU, no
// traffic of the engine's own, and the engine prepared before the
// application object exists. The console needs no more than a
// QGuiApplication; a test that also shows the console's window passes
// QApplication.
#define HARVELLA_WEBENGINE_TEST_MAIN_APP(Application, TestObject)                                  \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        TBrowserConsole::PrepareHeadlessEngine();                                                  \
        Application app(argc, argv);                                                               \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

#define HARVELLA_WEBENGINE_TEST_MAIN(TestObject)                                                   \
    HARVELLA_WEBENGINE_TEST_MAIN_APP(QGuiApplication, TestObject)
