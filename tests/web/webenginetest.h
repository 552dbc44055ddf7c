#pragma once

#include "web/console/tfrmmsnbrowser.h"

#include <QApplication>
#include <QtTest>

// The main function of a test that starts the browser engine: no GPU, no
// traffic of the engine's own, and the engine prepared before the
// application object exists.
#define HARVELLA_WEBENGINE_TEST_MAIN(TestObject)                                                   \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        TfrmMSNBrowser::PrepareHeadlessEngine();                                                   \
        QApplication app(argc, argv);                                                              \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
