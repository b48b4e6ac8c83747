// The scheduled check asks its service manager for more time only while the user
// still has one of its windows open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QWidget>

#include "notify_socket.h"
#include "servicemanager.h"

using namespace gleanwise;

// For a socket path and for a name starting with "@", a Linux abstract socket,
// AskForMoreTimeWhileInUse is true only while a widget is shown. The three calls send a single
// message: 900000000 microseconds, which is fifteen minutes.
TEST(ServiceManager, MoreTimeIsAskedForOnlyWhileAWindowIsOpen) {
    QTemporaryDir folder;
    const QByteArray names[] = {(folder.path() + QStringLiteral("/notify")).toUtf8(),
                                "@gleanwise-test-" + QByteArray::number(getpid())};
    for (const QByteArray& name : names) {
        ServiceManagerSocket manager(name);
        ASSERT_TRUE(manager.bound()) << name.constData();

        EXPECT_FALSE(AskForMoreTimeWhileInUse()) << name.constData();
        QWidget window;
        window.show();
        EXPECT_TRUE(AskForMoreTimeWhileInUse()) << name.constData();
        window.hide();
        EXPECT_FALSE(AskForMoreTimeWhileInUse()) << name.constData();

        EXPECT_EQ(manager.received(), QList<QByteArray>{"EXTEND_TIMEOUT_USEC=900000000"})
            << name.constData();
    }
}

TEST(ServiceManager, WithoutAServiceManagerNothingIsSent) {
    const QByteArray saved = qgetenv("NOTIFY_SOCKET");
    const bool hadSaved = qEnvironmentVariableIsSet("NOTIFY_SOCKET");
    // An empty, relative or unreachable socket name, and an unset variable, all make the send
    // report false.
    for (const char* name : {"", "relative/path", "/no/such/folder/notify"}) {
        qputenv("NOTIFY_SOCKET", name);
        EXPECT_FALSE(NotifyServiceManager("EXTEND_TIMEOUT_USEC=1")) << name;
    }
    qunsetenv("NOTIFY_SOCKET");
    EXPECT_FALSE(NotifyServiceManager("EXTEND_TIMEOUT_USEC=1"));
    // The variable is put back only if it was set, so an unset variable stays unset.
    if (hadSaved) qputenv("NOTIFY_SOCKET", saved);
}
