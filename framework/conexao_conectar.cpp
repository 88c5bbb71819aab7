// The start-up connection sequence of the connection object: from the settings file to an open,
// registered connection to the product database, with its two choices (server and workstation).
#include "framework/aspas.h"
#include "framework/delphitext.h"
#include "framework/frmselecionafilial.h"
#include "framework/frmtbcomputadorselecionedlg.h"
#include "framework/registroestacao.h"
#include "framework/tconexao.h"
#include "framework/tnucleo.h"
#include "framework/tparametro.h"
#include "platform/application.h"
#include "platform/dialogs.h"

#include <memory>

namespace registro {

QString ContaComputador(const QString &computador, qint32 ti)
{
    return QStringLiteral("select count(*) from tbComputador where computador=") + Aspas(computador)
        + QStringLiteral(" and TI=") + QString::number(ti);
}

QString InsereComputador(const QString &computador, const QString &usuario, const QString &ip, qint32 ti,
                         const QString &serialMB, const QString &macAddress)
{
    // The row carries the terminal index that ContaComputador looks for, so the next start
    // finds it (with the index 1 written always, a workstation of another index would gain a
    // row at every start).
    return QStringLiteral("insert into tbComputador(computador, usuario, IP, TI, dtInserir, serialMB, macAddress) values(")
        + Aspas(computador) + QStringLiteral(", ") + Aspas(usuario) + QStringLiteral(", ") + Aspas(ip)
        + QStringLiteral(", ") + QString::number(ti) + QStringLiteral(", getdate(),") + Aspas(serialMB)
        + QStringLiteral(",") + Aspas(macAddress) + QStringLiteral(")");
}

QString AtualizaComputador(const QString &ip, const QString &serialMB, const QString &macAddress,
                           const QString &sistema, const QString &computador)
{
    return QStringLiteral("Update tbComputador set ip = ") + Aspas(ip) + QStringLiteral(",serialMB = ") + Aspas(serialMB)
        + QStringLiteral(",macAddress = ") + Aspas(macAddress) + QStringLiteral(",Sistema = ") + Aspas(sistema)
        + QStringLiteral(",dtAlterar = getdate() where computador = ") + Aspas(computador);
}

QString AtualizaEstoqueFilial(const QString &idFilial, const QString &computador)
{
    return QStringLiteral("update tbParametrosistema set idEstoqueInsumo=") + Aspas(idFilial)
        + QStringLiteral(",idEstoqueProcesso=") + Aspas(idFilial) + QStringLiteral(",idEstoqueAcabado=")
        + Aspas(idFilial) + QStringLiteral(" where computador=") + Aspas(computador);
}

QString AtualizaLojaFilial(const QString &filial, const QString &computador, qint32 ti)
{
    return QStringLiteral("update tbParametroSistema set  Loja = ") + Aspas(filial) + QStringLiteral(",Filial = ")
        + Aspas(filial) + QStringLiteral(",IdEstoqueInsumo = ") + Aspas(filial) + QStringLiteral(",IdEstoqueProcesso = ")
        + Aspas(filial) + QStringLiteral(",IdEstoqueAcabado = ") + Aspas(filial) + QStringLiteral(" where COMPUTADOR=")
        + Aspas(computador) + QStringLiteral(" and TI=") + QString::number(ti);
}

} // namespace registro

namespace {

void caixa(platform::MessageIcon icone, const QString &titulo, const QString &texto)
{
    platform::MessageRequest request;
    request.style = platform::MessageStyle::MessageBox;
    request.icon = icone;
    request.buttons = unsigned(platform::MessageButton::Ok);
    request.defaultButton = platform::MessageButton::Ok;
    request.caption = titulo;
    request.text = texto;
    platform::showMessage(request);
}

qint32 terminal()
{
    return Nucleo ? Nucleo->GetTI() : 0;
}

// A dialog made for one choice: the global points at it while it lives, and it is freed on
// every path, errors included.
template <typename Form>
class DialogoDeEscolha {
public:
    explicit DialogoDeEscolha(Form *&global)
        : m_global(global), m_form(new Form(nullptr))
    {
        m_global = m_form.get();
    }
    ~DialogoDeEscolha() { m_global = nullptr; }
    DialogoDeEscolha(const DialogoDeEscolha &) = delete;
    DialogoDeEscolha &operator=(const DialogoDeEscolha &) = delete;
    Form *operator->() const { return m_form.get(); }

private:
    Form *&m_global;
    std::unique_ptr<Form> m_form;
};

} // namespace

bool Tconexao::VerificacaoInicial()
{
    return true;
}

bool Tconexao::VerificacaoFinal(const QString &sistema)
{
    Q_UNUSED(sistema);
    return true;
}

bool Tconexao::Conectar(const QString &sistema, const QString &servidor, const QString &banco, bool configuraBDE)
{
    // The workstation's identity, as the registration records it.
    const QString ip = PegaIP();
    if (Nucleo)
        Nucleo->SetIP(ip);
    const QString serialMB = PegaSerialMB();
    const QString macAddress = PegaMacAddress();

    // Settings and login.
    LeConfiguracao(servidor, banco);
    MontaSenha();
    ValidaUsuario();

    // The first hook may stop the sequence without a word.
    if (!VerificacaoInicial()) {
        Conectado = false;
        return false;
    }

    // The server: the settings', or one picked from the local list.
    if (!SelecionaServidor()) {
        caixa(platform::MessageIcon::Information, QStringLiteral("ZELTRAM"),
              QStringLiteral("Não encontrou a configuração da conexão da pasta temporária: \\temp"));
        return false;
    }

    // The server through tempdb, then the product database. A failure has shown its own box
    // and asked the program to end; the end comes once control is back in the event loop.
    if (!ConectaServidor()) {
        caixa(platform::MessageIcon::Information, QStringLiteral("Pluvet"), QStringLiteral("Não encontrou o SERVIDOR"));
        return false;
    }
    ConectaBanco();

    // The ODBC data source, the ODBC alias and the local folder database.
    if ((Modulo < 3 || Modulo == 6) && configuraBDE) {
        ConfiguraODBC();
        ConectaODBC();
        ConectaBancoLocal();
    }

    // The workstation in tbComputador and its parameter rows; Quindar keeps out of both,
    // since the parameter rows register the workstation too.
    if (sistema != QStringLiteral("Quindar")) {
        const qint32 ti = terminal();
        if (ConsultaInteiro(registro::ContaComputador(NomeComputador(), ti)) > 0)
            Executa(registro::AtualizaComputador(ip, serialMB, macAddress, sistema, NomeComputador()));
        else
            Executa(registro::InsereComputador(NomeComputador(), UsuarioWindows(), ip, ti, serialMB, macAddress));
        if (!IdFilial.isEmpty())
            Executa(registro::AtualizaEstoqueFilial(IdFilial, NomeComputador()));

        // CriaParametro only adds what is missing, so it runs at every start on a database that
        // has the parameter table. The branch goes into the workstation's row only when a row
        // with a branch was picked from the server list: an empty branch would blank the row's
        // Loja, Filial and stock columns.
        if (TabelaExiste(QStringLiteral("tbParametroSistema"))) {
            CriaParametro(QStringLiteral("tbParametroSistema"));
            if (TabelaExiste(QStringLiteral("tbParametroSistemaDef")))
                CriaParametro(QStringLiteral("tbParametroSistemaDef"));
            const QString filial = Nucleo ? Nucleo->Filial : QString();
            if (FilialSelecionada && !framework::trimControls(filial).isEmpty())
                Executa(registro::AtualizaLojaFilial(filial, NomeComputador(), terminal()));
        }
    }

    // The server-date guard, then the closing hook (its answer changes nothing).
    VerificaDataServidor();
    VerificacaoFinal(sistema);

    // The workstation choice, where the settings demand it.
    SelecionaComputador();

    Conectado = true;
    return true;
}

bool Tconexao::SelecionaServidor()
{
    if (!framework::trimControls(Servidor).isEmpty())
        return true;

    ConectaBancoLocal();
    {
        DialogoDeEscolha<TfrmSelecionaFilial> dialogo(frmSelecionaFilial);
        dialogo->ShowModal();
        Servidor = dialogo->GetServidor();
        Banco = dialogo->GetBanco();
        ODBC = dialogo->GetODBC();
        FilialSelecionada = dialogo->GetFilialSelecionada();
        IdFilial = dialogo->GetIdFilial();
        // The login keeps the form the settings gave it: UsaSenha and the password part built
        // before the choice stay as they are.
        ServidorEscolhido = true;
    }
    return !Servidor.isEmpty();
}

void Tconexao::SelecionaComputador()
{
    if (ExigeComputador != 1)
        return;
    bool selecionou = false;
    {
        DialogoDeEscolha<TfrmTbComputadorSelecioneDlg> dialogo(frmTbComputadorSelecioneDlg);
        dialogo->ShowModal();
        selecionou = dialogo->Selecionou;
    }
    if (!selecionou) {
        caixa(platform::MessageIcon::Warning, QStringLiteral("Pluvet"), QStringLiteral("É obrigatório a seleção do computador"));
        platform::Application::requestTerminate();
    }
}
