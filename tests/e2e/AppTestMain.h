#pragma once

#include "app/AppLaunch.h"

#include "platform/MemoryArenas.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The main() of a test that runs the real application in its own process:
// throw-away settings and caches for the whole run, set before anything
// reads a standard location (the secret store's keyring and the runtime
// folder come from the private session bus the test runs in), the
// application's names with `version`, then the test object of type Test.
template <typename Test>
int runAppTest(int argc, char *argv[], const QString &version)
{
    orvio::MemoryArenas::limit(); // as main() does, before any thread
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("config"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("cache"))));
    if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME"))
        qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("data"))));
    QApplication application(argc, argv);
    orvio::AppLaunch::setApplicationIdentity(version);
    // A crash ends the run at once (no debugger attached for a stack dump).
    qputenv("QTEST_DISABLE_STACK_DUMP", "1");
    Test test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
