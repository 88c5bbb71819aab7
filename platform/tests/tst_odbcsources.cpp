#include "platform/errors.h"
#include "platform/odbcsources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/tests/fixtures.h"

using namespace platform;
using namespace Qt::StringLiterals;

class OdbcSourcesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString odbcIni() const { return QDir(m_dir.path()).filePath(u"odbc.ini"_s); }

    QByteArray odbcIniBytes() const { return testing::readFixture(odbcIni()); }

private slots:
    void initTestCase()
    {
        // The installer reads the folder once per process, so it is set before the first call.
        qputenv("ODBCSYSINI", QFile::encodeName(m_dir.path()));
        qputenv("ODBCINI", QFile::encodeName(m_dir.filePath(u"user-odbc.ini"_s)));
    }

    void missingFileCreated()
    {
        QVERIFY(!QFile::exists(odbcIni()));
        QVERIFY(!OdbcDataSources::exists(u"Other"_s));
        OdbcDataSources::setValue(u"Other"_s, u"Driver"_s, u"FreeTDS"_s);
        OdbcDataSources::setValue(u"Other"_s, u"Server"_s, u"far"_s);
        QVERIFY(OdbcDataSources::exists(u"Other"_s));
    }

    void fileRemovedLaterIsCreatedInItsFolder()
    {
        // The installer has answered before; a file removed since is made again where it belongs,
        // never in the working folder.
        QTemporaryDir elsewhere;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        const QByteArray saved = odbcIniBytes();
        QVERIFY(QFile::remove(odbcIni()));
        OdbcDataSources::setValue(u"Third"_s, u"Server"_s, u"here"_s);
        QVERIFY(QDir::setCurrent(previous));
        QVERIFY(!QFile::exists(QDir(elsewhere.path()).filePath(u"odbc.ini"_s)));
        QCOMPARE(OdbcDataSources::value(u"Third"_s, u"Server"_s), std::optional<QString>(u"here"_s));
        testing::writeFixture(odbcIni(), saved);
    }

    void newSourceWrittenAndRead()
    {
        QVERIFY(!OdbcDataSources::exists(u"VIDORA"_s));
        OdbcDataSources::setValue(u"VIDORA"_s, u"Database"_s, u"Pluvet"_s);
        OdbcDataSources::setValue(u"VIDORA"_s, u"Server"_s, u"SRV\\LOJA"_s);
        OdbcDataSources::setValue(u"VIDORA"_s, u"Driver"_s, OdbcDataSources::sqlServerDriverName());
        OdbcDataSources::setValue(u"VIDORA"_s, u"Lastuser"_s, QString());
        OdbcDataSources::setValue(u"ODBC Data Sources"_s, u"VIDORA"_s, u"SQL Server"_s);

        QVERIFY(OdbcDataSources::exists(u"VIDORA"_s));
        QVERIFY(OdbcDataSources::exists(u"vidora"_s));
        QCOMPARE(OdbcDataSources::value(u"VIDORA"_s, u"Database"_s), std::optional<QString>(u"Pluvet"_s));
        QCOMPARE(OdbcDataSources::value(u"vidora"_s, u"SERVER"_s), std::optional<QString>(u"SRV\\LOJA"_s));
        QCOMPARE(OdbcDataSources::value(u"VIDORA"_s, u"Driver"_s), std::optional<QString>(u"FreeTDS"_s));
        QCOMPARE(OdbcDataSources::value(u"VIDORA"_s, u"Lastuser"_s), std::optional<QString>(QString()));
        QCOMPARE(OdbcDataSources::value(u"VIDORA"_s, u"Missing"_s), std::nullopt);
        QCOMPARE(OdbcDataSources::value(u"NOPE"_s, u"Database"_s), std::nullopt);
        QCOMPARE(OdbcDataSources::listed(), QStringList{u"VIDORA"_s});
        QVERIFY(odbcIniBytes().contains("Pluvet"));
    }

    void otherSourcesKept()
    {
        OdbcDataSources::setValue(u"Other"_s, u"Server"_s, u"near"_s);
        QCOMPARE(OdbcDataSources::value(u"Other"_s, u"Server"_s), std::optional<QString>(u"near"_s));
        QCOMPARE(OdbcDataSources::value(u"Other"_s, u"Driver"_s), std::optional<QString>(u"FreeTDS"_s));
        QCOMPARE(OdbcDataSources::value(u"VIDORA"_s, u"Database"_s), std::optional<QString>(u"Pluvet"_s));
    }

    void changedValueReadBack()
    {
        OdbcDataSources::setValue(u"vidora"_s, u"Database"_s, u"Outro"_s);
        QCOMPARE(OdbcDataSources::value(u"VIDORA"_s, u"Database"_s), std::optional<QString>(u"Outro"_s));
        QCOMPARE(odbcIniBytes().count("[VIDORA]"), 1);
    }

    void refusedWriteThrows()
    {
        const QByteArray before = odbcIniBytes();
        QVERIFY(QFile::rename(odbcIni(), odbcIni() + u".saved"_s));
        QVERIFY(QDir(m_dir.path()).mkdir(u"odbc.ini"_s)); // a folder where the file should be
        QVERIFY_THROWS_EXCEPTION(Error, OdbcDataSources::setValue(u"VIDORA"_s, u"Server"_s, u"x"_s));
        QVERIFY(QDir(m_dir.path()).rmdir(u"odbc.ini"_s));
        QVERIFY(QFile::rename(odbcIni() + u".saved"_s, odbcIni()));
        QCOMPARE(odbcIniBytes(), before);
    }
};

QTEST_GUILESS_MAIN(OdbcSourcesTest)
#include "tst_odbcsources.moc"
