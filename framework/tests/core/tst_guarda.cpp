/*
 * Tests VerificaDataServidor on the core object connected to an embedded product database. The
 * function keeps access dates in ztempDataControleSistema and refuses a start whose server date is
 * before the last access or too far after it. Each test moves the server clock through
 * ProductDatabase, starts with no table, and runs under a config.ini that names the embedded
 * server. Refusals are read from the scripted dialogs, the terminate request and the table's row
 * count; cleanup puts the server clock back to now.
 */
#include "dbfixture.h"
#include "fixture.h"
#include "framework/tconexao.h"
#include "framework/tnucleo.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/regional.h"
#include <QTest>
#include <memory>

namespace {

// Ending of the refusal box when the server date is before the last access.
const QString primeiraRecusa = QStringLiteral(" ESTA INFERIOR A DATA DO ULTIMO ACESSO!! VERIFIQUE POR FAVOR.");
// Ending of the refusal box when the server date has moved too far past the last access.
const QString segundaRecusa = QStringLiteral(" A DATA SALTOU PARA FRENTE MUITOS DIAS DO ULTIMO ACESSO!! VERIFIQUE POR FAVOR.");

} // namespace

class GuardaTest : public QObject {
    Q_OBJECT

private:
    // Made before the database fixture in initTestCase and freed after it in cleanupTestCase.
    std::unique_ptr<platform::ScriptedDialogService> m_dialogs;
    std::unique_ptr<fixture::ProductDatabase> m_db;
    // Nucleo is the global core object that the database fixture connects.
    Tconexao *conexao() const { return Nucleo->Conexao; }
    static QString valores(const QString &sql) { return fixture::values(sql); }
    // Each test starts without the table, so the first-start path and the rows a test inserts are
    // not mixed up with earlier ones.
    void semTabela() const
    {
        if (conexao()->ExisteTabela(QStringLiteral("ztempDataControleSistema")))
            conexao()->Executa(QStringLiteral("drop table ztempDataControleSistema"));
    }

private slots:
    void initTestCase()
    {
        m_dialogs = std::make_unique<platform::ScriptedDialogService>();
        m_db = std::make_unique<fixture::ProductDatabase>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        platform::RegionalSettings regional;
        regional.shortDatePattern = QStringLiteral("dd/MM/yyyy");
        // The box shows dates in the current short pattern, so it is fixed to dd/MM/yyyy to match
        // the expected text.
        platform::RegionalSettings::setCurrent(regional);
    }
    void cleanupTestCase()
    {
        m_db.reset();
        m_dialogs.reset();
        platform::RegionalSettings::resetToSystem();
    }
    void init()
    {
        m_dialogs->clear();
        platform::Application::resetTerminateRequest();
        fixture::writeConfig("[Conexao]\r\nServer=(embedded)\r\nDatabase=Pluvet\r\n");
        semTabela();
    }
    void cleanup()
    {
        // The server clock is set back to now after each test, so the shift does not carry over
        // into later tests.
        m_db->setServerTime(QDateTime::currentDateTime());
        platform::Application::resetTerminateRequest();
    }

    void dates_data()
    {
        QTest::addColumn<QDate>("ultimo");
        QTest::addColumn<QDate>("servidor");
        QTest::addColumn<QString>("recusa"); // empty: accepted

        const QDate base(2026, 5, 10);
        QTest::newRow("last access today") << base << base << QString();
        QTest::newRow("10 days before") << base.addDays(-10) << base << QString();
        QTest::newRow("11 days before") << base.addDays(-11) << base << segundaRecusa;
        QTest::newRow("15 days before") << base.addDays(-15) << base << segundaRecusa;
        // In these rows the refused ones are exactly those whose days part, as DiferencaDatas
        // counts it, is above 10: 6 April to 10 May is 1 month 4 days and passes, 30 March is 1
        // month 11 days and is refused.
        QTest::newRow("1 month 4 days") << QDate(2026, 4, 6) << base << QString();
        QTest::newRow("1 month 10 days") << QDate(2026, 3, 31) << QDate(2026, 5, 10) << QString();
        QTest::newRow("1 month 11 days") << QDate(2026, 3, 30) << QDate(2026, 5, 10) << segundaRecusa;
        // Whole years or months alone are accepted however long the gap.
        QTest::newRow("2 years same day") << QDate(2024, 5, 10) << base << QString();
        QTest::newRow("1 year exactly") << QDate(2025, 5, 10) << base << QString();
        // A last access one day ahead of the server gives the first refusal.
        QTest::newRow("one day after the server") << base.addDays(1) << base << primeiraRecusa;
        QTest::newRow("31 January to 1 March") << QDate(2026, 1, 31) << QDate(2026, 3, 1) << QString();
        QTest::newRow("15 January to 31 March") << QDate(2026, 1, 15) << QDate(2026, 3, 31) << segundaRecusa;
    }
    void dates()
    {
        QFETCH(QDate, ultimo);
        QFETCH(QDate, servidor);
        QFETCH(QString, recusa);

        conexao()->Executa(QStringLiteral("create table ztempDataControleSistema(ide int identity, data datetime, "
                                          "computador varchar(70), usuario varchar(70), modulo varchar(70))"));
        // The last access is written at 09:30 of that day under other names, and the server is
        // then set to noon.
        conexao()->Executa(QStringLiteral("insert into ztempDataControleSistema(data, computador, usuario, modulo) values('")
                           + ultimo.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" 09:30:00', 'outro', 'outro', 'X')"));
        m_db->setServerTime(QDateTime(servidor, QTime(12, 0)));

        conexao()->VerificaDataServidor();

        if (recusa.isEmpty()) {
            QCOMPARE(m_dialogs->requests().size(), 0);
            QVERIFY(!platform::Application::terminateRequested());
            QCOMPARE(valores(QStringLiteral("select count(*) from ztempDataControleSistema")), QStringLiteral("2"));
            // An accepted start adds row 2 under these expected names, with module ZELTRAM, dated
            // by the server's clock.
            QCOMPARE(valores(QStringLiteral("select computador, usuario, modulo from ztempDataControleSistema where ide = 2")),
                     QStringLiteral("computer computer ZELTRAM"));
            QCOMPARE(conexao()->ConsultaDataHora(QStringLiteral("select data from ztempDataControleSistema where ide = 2")).date(),
                     servidor);
        } else {
            QCOMPARE(m_dialogs->requests().size(), 1);
            const platform::MessageRequest &box = m_dialogs->requests().first();
            QCOMPARE(box.caption, QStringLiteral("Conexão"));
            QCOMPARE(box.icon, platform::MessageIcon::Error);
            QCOMPARE(box.buttons, unsigned(platform::MessageButton::Ok));
            QCOMPARE(box.text, QStringLiteral("HOUVE ALGUM PROBLEMA NA DATA DO SERVIDOR!!!\r\n DATA: ")
                                   + servidor.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\r\n") + recusa);
            QVERIFY(platform::Application::terminateRequested());
            // A refused start adds no row.
            QCOMPARE(valores(QStringLiteral("select count(*) from ztempDataControleSistema")), QStringLiteral("1"));
        }
    }

    void firstStartCreatesTableAndRow()
    {
        // A server date far behind any real date: the first row is written unchecked.
        m_db->setServerTime(QDateTime(QDate(2001, 1, 1), QTime(8, 0)));
        // With no table, the first call creates it and writes row 1 with module Pluvet, with no
        // check of the date.
        conexao()->VerificaDataServidor();
        QCOMPARE(m_dialogs->requests().size(), 0);
        QCOMPARE(valores(QStringLiteral("select ide, computador, usuario, modulo from ztempDataControleSistema")),
                 QStringLiteral("1 computer computer Pluvet"));
        // The next start checks against it.
        m_db->setServerTime(QDateTime(QDate(2001, 1, 3), QTime(8, 0)));
        conexao()->VerificaDataServidor();
        // Two days later the check passes and row 2 is written, this time with module ZELTRAM.
        QCOMPARE(valores(QStringLiteral("select modulo from ztempDataControleSistema where ide = 2")), QStringLiteral("ZELTRAM"));
    }

    void switchedOff()
    {
        // DATASISTEMA=0 turns the guard off: no table is created and no box is shown.
        fixture::writeConfig("[Conexao]\r\nDATASISTEMA=0\r\n");
        conexao()->VerificaDataServidor();
        QVERIFY(!conexao()->ExisteTabela(QStringLiteral("ztempDataControleSistema")));
        QCOMPARE(m_dialogs->requests().size(), 0);
    }

    void missingSettingsKeepsGuardOff()
    {
        fixture::removeConfig();
        // Without config.ini the guard stays off; the only box is the notice from the settings
        // reader.
        conexao()->VerificaDataServidor();
        QVERIFY(!conexao()->ExisteTabela(QStringLiteral("ztempDataControleSistema")));
        QCOMPARE(m_dialogs->requests().size(), 1); // the reader's notice only
    }

    void anyRegionalDateFormat()
    {
        platform::RegionalSettings regional;
        regional.shortDatePattern = QStringLiteral("M/d/yyyy");
        // The check does not depend on the regional pattern: under M/d/yyyy, 25 November to 2
        // December is 7 days, so the start is accepted.
        platform::RegionalSettings::setCurrent(regional);
        conexao()->Executa(QStringLiteral("create table ztempDataControleSistema(ide int identity, data datetime, "
                                          "computador varchar(70), usuario varchar(70), modulo varchar(70))"));
        conexao()->Executa(QStringLiteral("insert into ztempDataControleSistema(data, computador, usuario, modulo) "
                                          "values('20261125 10:00:00', 'a', 'a', 'a')"));
        m_db->setServerTime(QDateTime(QDate(2026, 12, 2), QTime(9, 0)));
        conexao()->VerificaDataServidor();
        // The pattern is restored before the checks, so a failing check does not leave M/d/yyyy in
        // place for later tests.
        regional.shortDatePattern = QStringLiteral("dd/MM/yyyy");
        platform::RegionalSettings::setCurrent(regional);
        QCOMPARE(m_dialogs->requests().size(), 0);
        QCOMPARE(valores(QStringLiteral("select count(*) from ztempDataControleSistema")), QStringLiteral("2"));
    }
};

QTEST_MAIN(GuardaTest)
#include "tst_guarda.moc"
