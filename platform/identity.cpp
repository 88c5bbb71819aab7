#include "platform/identity.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace platform {

QString localIPv4Address()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                return ip.toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

QString networkCardAddress()
{
    // The first card with a real six-byte hardware address, as the node of a time-based UUID is.
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        if (interface.flags() & QNetworkInterface::IsLoopBack)
            continue;
        QString hex = interface.hardwareAddress();
        hex.remove(QLatin1Char(':'));
        if (hex.size() != 12 || hex == QStringLiteral("000000000000"))
            continue;
        hex = hex.toUpper();
        return hex.left(4) + QLatin1Char('-') + hex.mid(4, 4) + QLatin1Char('-') + hex.mid(8, 4);
    }
    return QString();
}

std::array<std::uint32_t, 4> cpuidLeaf1()
{
    std::array<std::uint32_t, 4> registers{0, 0, 0, 0};
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        // EBX bits 24 to 31 hold the initial APIC ID of the core that ran the instruction: left in,
        // the workstation's signature would change with the core the scheduler picked.
        registers = {eax, ebx & 0x00FFFFFFu, ecx, edx};
    }
#endif
    // Processors without CPUID (anything but x86) report zeros.
    return registers;
}

QString computerName()
{
    // The host name without a domain, as the network knows this workstation by name.
    QString name = QSysInfo::machineHostName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return name;
}

QString userName()
{
    const passwd *entry = getpwuid(geteuid());
    if (!entry || !entry->pw_name)
        return QString();
    return QString::fromLocal8Bit(entry->pw_name);
}

} // namespace platform
