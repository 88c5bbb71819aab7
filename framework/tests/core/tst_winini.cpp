#include "fixture.h"
#include "framework/tmsn.h"
#include "framework/twinini.h"
#include "platform/dialogs.h"
#include <QCoreApplication>
#include <QDir>
#include <QTest>

class WininiTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { fixture::removeConfig(); }

    void caminhoArquivo_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("empty name") << QString() << QStringLiteral("config.ini");
        QTest::newRow("blank name") << QStringLiteral("   ") << QStringLiteral("config.ini");
        QTest::newRow("name kept as given") << QStringLiteral("Config.ini") << QStringLiteral("Config.ini");
    }
    void caminhoArquivo()
    {
        QFETCH(QString, nome);
        QFETCH(QString, arquivo);
        QCOMPARE(TWinini::CaminhoArquivo(nome), QCoreApplication::applicationDirPath() + QLatin1Char('/') + arquivo);
    }

    void values_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("odbc");
        QTest::addColumn<bool>("usaPassword");
        QTest::addColumn<bool>("checaData");
        QTest::addColumn<int>("ti");
        QTest::addColumn<int>("seleciona");

        QTest::newRow("no keys: defaults") << QByteArray("[Conexao]\r\n") << QString() << QStringLiteral("VIDORA") << true
                                           << true << 1 << 0;
        QTest::newRow("lower-case section and key") << QByteArray("[conexao]\r\nserver=SRV01\r\n") << QStringLiteral("SRV01")
                                                    << QStringLiteral("VIDORA") << true << true << 1 << 0;
        QTest::newRow("blanks around value dropped") << QByteArray("[Conexao]\r\nServer =  SRV 02  \r\n")
                                                     << QStringLiteral("SRV 02") << QStringLiteral("VIDORA") << true << true
                                                     << 1 << 0;
        QTest::newRow("ODBC empty is empty") << QByteArray("[Conexao]\r\nODBC=\r\n") << QString() << QString() << true
                                             << true << 1 << 0;
        QTest::newRow("Password empty") << QByteArray("[Conexao]\r\nPassword=\r\n") << QString() << QStringLiteral("VIDORA")
                                        << true << true << 1 << 0;
        QTest::newRow("Password no number") << QByteArray("[Conexao]\r\nPassword=sim\r\n") << QString()
                                            << QStringLiteral("VIDORA") << true << true << 1 << 0;
        QTest::newRow("Password 0") << QByteArray("[Conexao]\r\nPassword=0\r\n") << QString() << QStringLiteral("VIDORA")
                                    << false << true << 1 << 0;
        QTest::newRow("Password 2") << QByteArray("[Conexao]\r\nPassword=2\r\n") << QString() << QStringLiteral("VIDORA")
                                    << false << true << 1 << 0;
        QTest::newRow("DATASISTEMA 0") << QByteArray("[Conexao]\r\nDATASISTEMA=0\r\n") << QString()
                                       << QStringLiteral("VIDORA") << true << false << 1 << 0;
        QTest::newRow("DATASISTEMA garbage") << QByteArray("[Conexao]\r\nDATASISTEMA=x1\r\n") << QString()
                                             << QStringLiteral("VIDORA") << true << true << 1 << 0;
        QTest::newRow("TI 3") << QByteArray("[Conexao]\r\nTI=3\r\n") << QString() << QStringLiteral("VIDORA") << true << true
                              << 3 << 0;
        QTest::newRow("TI no number") << QByteArray("[Conexao]\r\nTI=3a\r\n") << QString() << QStringLiteral("VIDORA")
                                      << true << true << 1 << 0;
        QTest::newRow("TI beyond 32 bits") << QByteArray("[Conexao]\r\nTI=99999999999\r\n") << QString()
                                           << QStringLiteral("VIDORA") << true << true << 1 << 0;
        QTest::newRow("SELECIONACOMPUTADOR of REDE") << QByteArray("[REDE]\r\nSELECIONACOMPUTADOR=1\r\n") << QString()
                                                     << QStringLiteral("VIDORA") << true << true << 1 << 1;
        QTest::newRow("SELECIONACOMPUTADOR of Conexao ignored")
            << QByteArray("[Conexao]\r\nSELECIONACOMPUTADOR=1\r\n") << QString() << QStringLiteral("VIDORA") << true << true
            << 1 << 0;
    }
    void values()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, server);
        QFETCH(QString, odbc);
        QFETCH(bool, usaPassword);
        QFETCH(bool, checaData);
        QFETCH(int, ti);
        QFETCH(int, seleciona);

        platform::ScriptedDialogService dialogs;
        fixture::writeConfig(content);
        TWinini winini;
        QVERIFY(winini.Carregar(QStringLiteral("Config.ini")));
        QCOMPARE(dialogs.requests().size(), 0);
        QCOMPARE(winini.GetServer(), server);
        QCOMPARE(winini.GetODBC(), odbc);
        QCOMPARE(winini.UsaPassword(), usaPassword);
        QCOMPARE(winini.ChecaDataSistema(), checaData);
        QCOMPARE(winini.GetTI(), ti);
        QCOMPARE(winini.GetSelecionaComputador(), seleciona);
        QCOMPARE(winini.GetIdFilial(), QString());
    }

    void allConnectionKeys()
    {
        platform::ScriptedDialogService dialogs;
        fixture::writeConfig("[Conexao]\r\nServer=S1\r\nDatabase=Pluvet\r\nServerCentral=SC\r\nDatabaseCentral=DC\r\n"
                             "CHECAFORMATODATA=0\r\nODBC=LOJA\r\n");
        TWinini winini;
        QVERIFY(winini.Carregar(QString()));
        QCOMPARE(winini.GetDatabase(), QStringLiteral("Pluvet"));
        QCOMPARE(winini.GetServerCentral(), QStringLiteral("SC"));
        QCOMPARE(winini.GetDatabaseCentral(), QStringLiteral("DC"));
        QCOMPARE(winini.GetODBC(), QStringLiteral("LOJA"));
        QVERIFY(!winini.ChecaFormatoData());
    }

    void missingFileNoticeAndEmptyValues()
    {
        platform::ScriptedDialogService dialogs;
        TWinini winini;
        QVERIFY(!winini.Carregar(QStringLiteral("Config.ini")));
        QCOMPARE(dialogs.requests().size(), 1);
        const platform::MessageRequest &notice = dialogs.requests().first();
        QCOMPARE(notice.text, QStringLiteral("O arquivo Config.ini não foi encontrado"));
        QCOMPARE(notice.caption, QStringLiteral("Pluvet"));
        QCOMPARE(notice.icon, platform::MessageIcon::Information);
        // Empty texts and zeros, not the defaults.
        QCOMPARE(winini.GetODBC(), QString());
        QCOMPARE(winini.GetTI(), 0);
        QVERIFY(!winini.UsaPassword());
        QVERIFY(!winini.ChecaDataSistema());
    }

    void noticeThroughMessageObject()
    {
        platform::ScriptedDialogService dialogs;
        Mensagens = new Tmsn();
        TWinini winini;
        winini.Carregar(QString());
        delete Mensagens;
        Mensagens = nullptr;
        QCOMPARE(dialogs.requests().size(), 1);
        // The reader names the file exactly as given: nothing, here.
        QCOMPARE(dialogs.requests().first().text, QStringLiteral("O arquivo  não foi encontrado"));
        QCOMPARE(dialogs.requests().first().style, platform::MessageStyle::MessageBox);
    }

    void laterLoadReplacesEveryValue()
    {
        platform::ScriptedDialogService dialogs;
        TWinini winini;
        fixture::writeConfig("[Conexao]\r\nServer=S1\r\nTI=4\r\n");
        QVERIFY(winini.Carregar(QString()));
        fixture::writeConfig("[Conexao]\r\nDatabase=D\r\n");
        QVERIFY(winini.Carregar(QString()));
        QCOMPARE(winini.GetServer(), QString());
        QCOMPARE(winini.GetTI(), 1);
        // A missing file afterwards changes nothing.
        fixture::removeConfig();
        QVERIFY(!winini.Carregar(QString()));
        QCOMPARE(winini.GetDatabase(), QStringLiteral("D"));
    }

    void fileNameWithoutCase()
    {
        platform::ScriptedDialogService dialogs;
        fixture::writeConfig("[CONEXAO]\r\nSERVER=UPPER\r\n", QStringLiteral("CONFIG.INI"));
        TWinini winini;
        QVERIFY(winini.Carregar(QStringLiteral("Config.ini")));
        QCOMPARE(winini.GetServer(), QStringLiteral("UPPER"));
    }
};

QTEST_MAIN(WininiTest)
#include "tst_winini.moc"
