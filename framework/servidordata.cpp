// The server-date guard: refuses to work when the server's clock is behind the last recorded
// access, or has jumped too far ahead of it.
#include "datadiff.h"
#include "tconexao.h"
#include "tnucleo.h"
#include "twinini.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/regional.h"

namespace {

const QString tabelaControle = QStringLiteral("ztempDataControleSistema");

void recusa(const QDate &dataServidor, const QString &motivo)
{
    platform::MessageRequest request;
    request.style = platform::MessageStyle::MessageBox;
    request.icon = platform::MessageIcon::Error;
    request.caption = QStringLiteral("Conexão");
    request.text = QStringLiteral("HOUVE ALGUM PROBLEMA NA DATA DO SERVIDOR!!!") + QStringLiteral("\r\n")
        + QStringLiteral(" DATA: ") + platform::dateToText(dataServidor) + QStringLiteral("\r\n") + motivo;
    platform::showMessage(request);
    platform::Application::requestTerminate();
}

} // namespace

void Tconexao::VerificaDataServidor()
{
    TWinini winini;
    winini.Carregar(QStringLiteral("Config.ini"));
    if (!winini.ChecaDataSistema())
        return;
    winini.ChecaFormatoData(); // asked, but nothing depends on it

    if (!ExisteTabela(tabelaControle))
        Executa(QStringLiteral("create table ztempDataControleSistema(ide int identity, data datetime, "
                               "computador varchar(70), usuario varchar(70), modulo varchar(70))"));

    if (ConsultaInteiro(QStringLiteral("select count(*) from ztempDataControleSistema")) <= 0) {
        // The first start on this database is accepted unchecked.
        Executa(QStringLiteral("insert into ztempDataControleSistema(data, computador, usuario, modulo) values(getdate(), ")
                + Aspas(QStringLiteral("computer")) + QStringLiteral(", ") + Aspas(QStringLiteral("computer"))
                + QStringLiteral(",") + Aspas(QStringLiteral("Pluvet")) + QStringLiteral(" ) "));
        return;
    }

    // Both dates are read as date values, whatever the regional date format.
    const QDate ultimoAcesso = ConsultaDataHora(QStringLiteral("select max(data) from ztempDataControleSistema")).date();
    const QDate dataServidor = ConsultaDataHora(QStringLiteral("select getdate()")).date();

    int anos = 0;
    int meses = 0;
    int dias = 0;
    DiferencaDatas(anos, meses, dias, dataServidor, ultimoAcesso);

    if (ultimoAcesso > dataServidor) {
        recusa(dataServidor, QStringLiteral(" ESTA INFERIOR A DATA DO ULTIMO ACESSO!! VERIFIQUE POR FAVOR."));
        return;
    }
    // Only the days part counts: 1 month and 4 days passes, 15 days does not.
    if (dias > 10) {
        recusa(dataServidor,
               QStringLiteral(" A DATA SALTOU PARA FRENTE MUITOS DIAS DO ULTIMO ACESSO!! VERIFIQUE POR FAVOR."));
        return;
    }
    Executa(QStringLiteral("insert into ztempDataControleSistema(data, computador, usuario, modulo) values(getdate(), ")
            + Aspas(QStringLiteral("computer")) + QStringLiteral(", ") + Aspas(QStringLiteral("computer"))
            + QStringLiteral(", ") + Aspas(QStringLiteral("ZELTRAM")) + QStringLiteral("  ) "));
}
