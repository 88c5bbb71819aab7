#include "platform/identity.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTest>

#include <sched.h>

#include <optional>

#include <unistd.h>

using namespace platform;
using namespace Qt::StringLiterals;

// The machine under test is unknown, so these check the forms the database rows rely on.
class IdentityTest : public QObject {
    Q_OBJECT

private slots:
    void addressIsIPv4()
    {
        QHostAddress address;
        QVERIFY(address.setAddress(localIPv4Address()));
        QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
    }

    void cardAddressForm()
    {
        const QString card = networkCardAddress();
        QVERIFY2(card.isEmpty() || QRegularExpression(u"^[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}$"_s).match(card).hasMatch(),
                 qPrintable(card));
    }

    void cpuidSignature()
    {
        const auto registers = cpuidLeaf1();
#if defined(__i386__) || defined(__x86_64__)
        QVERIFY(registers[0] != 0); // family/model/stepping are never all zero
#else
        QCOMPARE(registers[0], 0u);
#endif
        QCOMPARE(cpuidLeaf1(), registers);
    }

    void cpuidSignatureIsTheSameOnEveryCore()
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        QCOMPARE(sched_getaffinity(0, sizeof allowed, &allowed), 0);
        std::optional<std::array<std::uint32_t, 4>> first;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (!CPU_ISSET(cpu, &allowed))
                continue;
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            QCOMPARE(sched_setaffinity(0, sizeof one, &one), 0);
            const auto registers = cpuidLeaf1();
            if (!first)
                first = registers;
            QCOMPARE(registers, *first);
        }
        sched_setaffinity(0, sizeof allowed, &allowed);
    }

    void names()
    {
        QVERIFY(!computerName().isEmpty());
        QVERIFY(!computerName().contains(u'.'));
        QVERIFY(!userName().isEmpty());
        if (geteuid() == 0)
            QCOMPARE(userName(), u"root"_s);
    }
};

QTEST_GUILESS_MAIN(IdentityTest)
#include "tst_identity.moc"
