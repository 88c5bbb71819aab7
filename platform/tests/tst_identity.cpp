#include "platform/identity.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTest>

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
