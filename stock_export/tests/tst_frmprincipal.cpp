#include "stock_export/exporttexts.h"
#include "stock_export/ufrmprincipal.h"

#include "platform/application.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace stock_export;

namespace {

sql::RecordSet empresas()
{
    return sql::RecordSet({{QStringLiteral("CODEMP"), sql::FieldType::Text}, {QStringLiteral("NOMFAN"), sql::FieldType::Text},
                           {QStringLiteral("codcgc"), sql::FieldType::Text}},
                          {{QStringLiteral("0101"), QStringLiteral("Loja Centro"), QStringLiteral("11.222.333/0001-44")},
                           {QStringLiteral("0102"), QStringLiteral("Loja Norte"), QStringLiteral("11.222.333/0002-25")}});
}

} // namespace

class TestFrmPrincipal : public QObject {
    Q_OBJECT

private slots:
    void nothingChosenWarnsAboutTheCompanyOnly()
    {
        platform::ScriptedDialogService dialogs;
        TfrmPrincipal window;
        window.cmbEmpresa().setRecords(empresas());
        window.btnGerarTXTClick();
        QCOMPARE(dialogs.requests().size(), 1);
        const platform::MessageRequest &box = dialogs.requests().first();
        QCOMPARE(box.text, kAvisoEmpresa);
        QCOMPARE(box.caption, QStringLiteral("Warning"));
        QCOMPARE(box.style, platform::MessageStyle::MessageDialog);
        QCOMPARE(box.icon, platform::MessageIcon::Warning);
        QCOMPARE(box.buttons, unsigned(platform::MessageButton::Cancel));
    }

    void companyWithoutManufacturerWarnsAboutTheManufacturer()
    {
        platform::ScriptedDialogService dialogs;
        TfrmPrincipal window;
        window.cmbEmpresa().setRecords(empresas());
        QVERIFY(window.cmbEmpresa().selectKey(QStringLiteral("0102")));
        window.btnGerarTXTClick();
        QCOMPARE(dialogs.requests().size(), 1);
        QCOMPARE(dialogs.requests().first().text, kAvisoFabricante);
        // The company's row is current, and the choice stays.
        QCOMPARE(window.cmbEmpresa().records().text(QStringLiteral("codcgc")), QStringLiteral("11.222.333/0002-25"));
        QCOMPARE(window.cmbEmpresa().keyValue(), QStringLiteral("0102"));
    }

    void listsShowTheirFieldAndAnswerTheirKey()
    {
        TfrmPrincipal window;
        window.cmbEmpresa().setRecords(empresas());
        QCOMPARE(window.cmbEmpresa().keyValue(), QString());
        window.cmbEmpresa().combo()->setCurrentIndex(0);
        QCOMPARE(window.cmbEmpresa().combo()->currentText(), QStringLiteral("Loja Centro"));
        QCOMPARE(window.cmbEmpresa().keyValue(), QStringLiteral("0101"));
    }

    void cancelEndsTheProgramWithoutAQuestion()
    {
        platform::ScriptedDialogService dialogs;
        platform::Application::resetTerminateRequest();
        TfrmPrincipal window;
        window.btnCancelarClick();
        QVERIFY(platform::Application::terminateRequested());
        QVERIFY(dialogs.requests().isEmpty());
        platform::Application::resetTerminateRequest();
    }

    void tabRunsDownTheFormAndSkipsTheButtons()
    {
        TfrmPrincipal window;
        const QList<QWidget *> expected = {window.cmbEmpresa().combo(), window.cmbFornecedor().combo(),
                                           window.cmbMarca().combo(), window.edtDataInicio(), window.edtDataFim(),
                                           window.edtCaminho()};
        // The widgets that Tab reaches, in the order it reaches them, from the company list round.
        QList<QWidget *> reached;
        QWidget *w = expected.first();
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled())
                reached.append(w);
            w = w->nextInFocusChain();
        } while (w != expected.first());
        QStringList names;
        for (QWidget *r : reached)
            names << QString::fromLatin1(r->metaObject()->className());
        QVERIFY2(reached == expected, qPrintable(names.join(QStringLiteral(", "))));
        QCOMPARE(window.btnGerarTXT()->focusPolicy(), Qt::NoFocus);
        QCOMPARE(window.btnCancelar()->focusPolicy(), Qt::NoFocus);
    }

    void defaultsAreTodayAndTheTempFolder()
    {
        TfrmPrincipal window;
        window.PreencheValoresPadrao();
        QCOMPARE(window.edtDataInicio()->date(), QDate::currentDate());
        QCOMPARE(window.edtDataFim()->date(), QDate::currentDate());
        QVERIFY(window.edtCaminho()->text().endsWith(QStringLiteral("/Temp"), Qt::CaseInsensitive));
    }
};

QTEST_MAIN(TestFrmPrincipal)
#include "tst_frmprincipal.moc"
