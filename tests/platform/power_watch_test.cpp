// The limited-power watch against a private bus standing in for the system bus, with
// this test playing UPower.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>

#include <cstdlib>
#include <optional>

#include "platform/power_sources.h"
#include "x_session.h"

using namespace quillbox::platform;
using quillbox::test::Process;

TEST(LimitedPowerWatch, HearsUPowerAndNeedsIt) {
    const char* path = std::getenv("PATH");
    Process bus = Process::spawn({"dbus-daemon", "--session", "--nofork", "--print-address=1"},
                                 {"PATH=" + std::string(path ? path : "/usr/bin:/bin")}, true);
    ASSERT_GT(bus.pid(), 0);
    const auto address = bus.readLine(std::chrono::seconds(10));
    ASSERT_TRUE(address && !address->empty()) << "no private bus";
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address->c_str(), 1);

    int argc = 1;
    char name[] = "power_watch_test";
    char* argv[] = {name, nullptr};
    // One application object per process: another test of this binary may have made one.
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance()) app.emplace(argc, argv);
    int changes = 0;
    EXPECT_EQ(LimitedPowerWatch::create([&] { ++changes; }), nullptr) << "no UPower on the bus";

    QDBusConnection upower = QDBusConnection::connectToBus(QString::fromStdString(*address), "fake-upower");
    ASSERT_TRUE(upower.isConnected());
    ASSERT_TRUE(upower.registerService("org.freedesktop.UPower"));
    auto watch = LimitedPowerWatch::create([&] { ++changes; });
    ASSERT_NE(watch, nullptr);

    QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/UPower", "org.freedesktop.DBus.Properties",
                                                     "PropertiesChanged");
    signal << QString("org.freedesktop.UPower") << QVariantMap{{"OnBattery", true}} << QStringList{};
    ASSERT_TRUE(upower.send(signal));
    QElapsedTimer clock;
    clock.start();
    while (changes == 0 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(changes, 1);
    watch.reset();
    QDBusConnection::disconnectFromBus("fake-upower");
}
