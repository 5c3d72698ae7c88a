// The limited-power notification: UPower's OnBattery and its display device, watched
// on the system bus.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>

#include "platform/power_sources.h"

namespace quillbox::platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.UPower");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// QObject has to stay the first base, as moc requires of a class with several.
class UPowerWatch final : public QObject, public LimitedPowerWatch {
    Q_OBJECT
public:
    // The SLOT text is matched at run time, so its parameter types must follow those of the slot
    // below; a mismatch still compiles but connects nothing.
    UPowerWatch(QDBusConnection bus, std::function<void()> changed) : bus_(std::move(bus)), changed_(std::move(changed)) {
        for (const QString& path : {QStringLiteral("/org/freedesktop/UPower"),
                                   QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice")})
            bus_.connect(kService, path, kProperties, QStringLiteral("PropertiesChanged"), this,
                         SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    }

private slots:
    // The arguments are ignored: a change of any property on either object calls back, so the
    // callback must read the power state itself and expect calls where it has not changed.
    void propertiesChanged(const QString&, const QVariantMap&, const QStringList&) {
        if (changed_) changed_();
    }

private:
    QDBusConnection bus_;
    std::function<void()> changed_;
};

}  // namespace

std::unique_ptr<LimitedPowerWatch> LimitedPowerWatch::create(std::function<void()> changed) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface()) return nullptr;
    // A failed query gives a reply whose value is false, so it ends in null too.
    if (!bus.interface()->isServiceRegistered(kService).value()) return nullptr;
    return std::make_unique<UPowerWatch>(bus, std::move(changed));
}

}  // namespace quillbox::platform

#include "power_watch.moc"
