#include "platform/printerport.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "platform/tests/fixtures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

using namespace platform;
using namespace Qt::StringLiterals;

class PrinterPortTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_job;
    const QByteArray m_bytes = QByteArray("N\r\nA50,0,0,1,1,1,N,\"Pre\xe7o\"\r\nP0001\r\n");


private slots:
    void initTestCase()
    {
        m_job = m_dir.filePath(u"Etiqueta.txt"_s);
        testing::writeFixture(m_job, m_bytes);
    }

    void copiedToAFile()
    {
        const QString target = m_dir.filePath(u"printer-out.prn"_s);
        QString error;
        QVERIFY2(deliverPrintJob(m_job, target, &error), qPrintable(error));
        QCOMPARE(testing::readFixture(target), m_bytes);
    }

    void existingFileLeftAlone()
    {
        const QString target = m_dir.filePath(u"busy.prn"_s);
        testing::writeFixture(target, "previous job");
        QString error;
        QVERIFY(!deliverPrintJob(m_job, target, &error));
        QVERIFY(error.contains(target));
        QCOMPARE(testing::readFixture(target), QByteArray("previous job"));
    }

    void refusedPaths_data()
    {
        QTest::addColumn<QString>("printerPath");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << u"   "_s;
        QTest::newRow("folder that does not exist") << m_dir.filePath(u"no/such/folder/lpt"_s);
        QTest::newRow("socket without port") << u"socket://127.0.0.1"_s;
    }
    void refusedPaths()
    {
        QFETCH(QString, printerPath);
        QString error;
        QVERIFY(!deliverPrintJob(m_job, printerPath, &error));
        QVERIFY(!error.isEmpty());
    }

    void missingJob()
    {
        QString error;
        QVERIFY(!deliverPrintJob(m_dir.filePath(u"none.txt"_s), m_dir.filePath(u"x.prn"_s), &error));
        QVERIFY(!QFile::exists(m_dir.filePath(u"x.prn"_s)));
    }

    void writtenIntoAFifo()
    {
        const QString fifo = m_dir.filePath(u"lp0"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QByteArray received;
        std::thread reader([&] {
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY);
            char buffer[256];
            ssize_t n;
            while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
                received.append(buffer, n);
            ::close(fd);
        });
        // The reader may not have opened its end yet; the port then reports it and we try again.
        QString error;
        bool delivered = false;
        for (int attempt = 0; attempt < 200 && !delivered; ++attempt) {
            delivered = deliverPrintJob(m_job, fifo, &error);
            if (!delivered)
                QTest::qWait(10);
        }
        if (!delivered)
            ::close(::open(QFile::encodeName(fifo).constData(), O_WRONLY)); // lets the reader end
        reader.join();
        QVERIFY2(delivered, qPrintable(error));
        QCOMPARE(received, m_bytes);
    }

    void fifoWithoutReaderFailsAtOnce()
    {
        const QString fifo = m_dir.filePath(u"lp1"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QString error;
        QVERIFY(!deliverPrintJob(m_job, fifo, &error));
        QVERIFY(error.contains(fifo));
    }

    void sentOverTcp()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QByteArray received;
        // The listener plays the network label printer on this thread; the job is sent from another.
        bool delivered = false;
        QString error;
        std::thread client([&] {
            delivered = deliverPrintJob(m_job, u"socket://127.0.0.1:%1"_s.arg(server.serverPort()), &error);
        });
        QVERIFY(server.waitForNewConnection(5000));
        QTcpSocket *peer = server.nextPendingConnection();
        while (peer->state() == QAbstractSocket::ConnectedState || peer->bytesAvailable() > 0) {
            if (peer->bytesAvailable() == 0 && !peer->waitForReadyRead(5000))
                break;
            received.append(peer->readAll());
        }
        client.join();
        QVERIFY2(delivered, qPrintable(error));
        QCOMPARE(received, m_bytes);
    }

    void tcpRefused()
    {
        // A port that was just free on loopback: nothing listens there.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        QString error;
        QVERIFY(!deliverPrintJob(m_job, u"socket://127.0.0.1:%1"_s.arg(port), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(PrinterPortTest)
#include "tst_printerport.moc"
