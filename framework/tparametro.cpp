/*
 * Creates and maintains the workstation register and the per-workstation parameter rows, all
 * through the core's connection. CriaParametro gathers the machine's IP, board serial and network
 * address, refreshes tbComputador for a named workstation and sets default function-key codes.
 * When no row exists for this workstation and terminal index, it registers the workstation and
 * inserts a row whose terminal number comes from proximoTerminal. The default table is keyed by
 * PADRAO with index 1 instead of a computer name. Each database step goes through conexao(), which
 * throws when the core or its connection is missing.
 */
#include "tparametro.h"
#include "tconexao.h"
#include "tnucleo.h"
#include "twinini.h"
#include "platform/dialogs.h"
#include "sql/connection.h"
#include "sql/connectionstring.h"
#include "platform/errors.h"

Tparametro *Parametro = nullptr;

namespace {

const QString padrao = QStringLiteral("PADRAO");

Tconexao &conexao()
{
    if (!Nucleo || !Nucleo->Conexao)
        throw platform::Error(QStringLiteral("Não há conexão com o banco de dados."));
    return *Nucleo->Conexao;
}

void avisaSemMac()
{
    platform::MessageRequest request;
    request.style = platform::MessageStyle::MessageDialog;
    request.icon = platform::MessageIcon::Warning;
    request.text = QStringLiteral("O Sistema não conseguiu Identificar MAC da Placa de Rede. Por favor avise ao Suporte Técnico.")
        + QStringLiteral("\r\n") + QStringLiteral(" ") + QStringLiteral("\r\n")
        + QStringLiteral("Tecle <Enter> para prosseguir.");
    platform::showMessage(request);
}

// The next terminal number with at least two digits; "00" for an empty table. The terminals are
// compared as numbers: as text "99" would stay the largest and "100" be handed out again.
QString proximoTerminal()
{
    // For example, with terminals '07' and '12' the maximum is 12 and the result is '13'. With
    // only '03' it is 4, which is below 10, so the result is '04'.
    return QStringLiteral("case when MAX(convert(int, terminal)) is null then '00' "
                          "when MAX(convert(int, terminal))+1 < 10 then '0' + convert(varchar(10), MAX(convert(int, terminal))+1) "
                          "else convert(varchar(10), MAX(convert(int, terminal))+1) end");
}

} // namespace

QString InsereParametroSql(const QString &tabela, const QString &computador, const QString &indice, bool travaTabela)
{
    // The select list holds an aggregate and no GROUP BY, so it yields exactly one row even on an
    // empty table, and each call inserts one row. The updlock and holdlock hints keep the read
    // maximum locked, so a concurrent insert cannot take the same terminal number.
    return QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (clienteCodigo, ")
        + QStringLiteral(" ativaAtacado, vendedorPadrao, codigoVendedorPadrao, ")
        + QStringLiteral(" ativado, pesqProdResumido, computador, TI, terminal, idEstoqueAcabado )")
        + QStringLiteral(" select 1,0,0, ") + Aspas(QString()) + QStringLiteral(", 1, 1, ") + Aspas(computador)
        + QStringLiteral(", ") + indice + QStringLiteral(", ") + proximoTerminal() + QStringLiteral(", ")
        + Aspas(QStringLiteral("01")) + QStringLiteral(" from ") + tabela
        + (travaTabela ? QStringLiteral(" with (updlock, holdlock)") : QString());
}

void DefineTeclasF(const QString &computador, const QString &tabela)
{
    // Codes are written only on this computer's rows where F1 and F2 are both still null; a row
    // with either one set is left as it is.
    conexao().Executa(QStringLiteral("update ") + tabela + QStringLiteral(" set F1 = 1, ")
                      + QStringLiteral("     F2 = 2, ") + QStringLiteral("     F3 = 3, ")
                      + QStringLiteral("     F4 = 4, ") + QStringLiteral("     F5 = 5, ")
                      + QStringLiteral("     F6 = 14, ") + QStringLiteral("     F7 = 9, ")
                      + QStringLiteral("     F8 = 22, ") + QStringLiteral("     F9 = 32, ")
                      + QStringLiteral("     F10= 10, ") + QStringLiteral("     F11= 29, ")
                      + QStringLiteral("     F12= 11  ") + QStringLiteral(" Where computador=") + Aspas(computador)
                      + QStringLiteral(" and F1 is null ") + QStringLiteral(" and F2 is null "));
}

void DefineTeclasCaixa(const QString &computador, const QString &tabela)
{
    // The same rule applies to the till keys, checked on caixaF1, caixaF2, caixaF5 and caixaF10.
    conexao().Executa(QStringLiteral("update ") + tabela + QStringLiteral(" set caixaF1 = 1, ")
                      + QStringLiteral(" caixaF2 = 2, ") + QStringLiteral(" caixaF3 = 3, ")
                      + QStringLiteral(" caixaF4 = 4, ") + QStringLiteral(" caixaF5 = 5, ")
                      + QStringLiteral(" caixaF6 = 6, ") + QStringLiteral(" caixaF7 = 7, ")
                      + QStringLiteral(" caixaF8 = 8, ") + QStringLiteral(" caixaF9 = 9, ")
                      + QStringLiteral(" caixaF10= 10, ") + QStringLiteral(" caixaF11= 11, ")
                      + QStringLiteral(" caixaF12= 12  ") + QStringLiteral(" Where computador=") + Aspas(computador)
                      + QStringLiteral(" and caixaF1 is null ") + QStringLiteral(" and caixaF2 is null ")
                      + QStringLiteral(" and caixaF5 is null ") + QStringLiteral(" and caixaF10 is null "));
}

void CriaParametro(const QString &tabela)
{
    Tconexao &c = conexao();
    const QString ip = PegaIP();
    const QString serial = PegaSerialMB();
    const QString mac = PegaMacAddress();

    // Only the default table is keyed by PADRAO; any other table uses the chosen or actual
    // computer name.
    const QString computador = tabela == QStringLiteral("tbParametroSistemaDef") ? padrao : NomeComputador();

    // A missing network address only warns; the empty value is still stored in the insert below.
    if (mac.isEmpty())
        avisaSemMac();

    if (computador != padrao) {
        c.Executa(QStringLiteral("Update tbComputador set TI = 1 where TI is null"));
        c.Executa(QStringLiteral("Update tbComputador set usuario = ") + Aspas(UsuarioWindows())
                  + QStringLiteral(" where computador = ") + Aspas(computador));
        // Parameter rows of computers no longer in tbComputador are removed from
        // tbParametroSistema, whichever table was passed, as long as that table exists.
        if (c.TabelaExiste(tabela))
            c.Executa(QStringLiteral("Delete from tbParametrosistema where Computador not in (Select computador from tbcomputador)"));
    }

    // Runs before the existence check, so an existing row also gets default keys. After an insert,
    // only the F keys are set again.
    DefineTeclasF(computador, tabela);
    DefineTeclasCaixa(computador, tabela);

    // Nucleo is non-null here, because conexao() would have thrown otherwise. The index is the
    // settings' TI, or 0 without a settings reader; unlike GetTI, it ignores TIEscolhido.
    const QString indice = computador == padrao ? QStringLiteral("1")
                                                : QString::number(Nucleo->Winini ? Nucleo->Winini->GetTI() : 0);

    if (c.ConsultaInteiro(QStringLiteral("SELECT count(*) FROM ") + tabela + QStringLiteral(" where computador=")
                          + Aspas(computador) + QStringLiteral(" and TI=") + indice)
        <= 0) {
        if (computador != padrao
            && c.ConsultaInteiro(QStringLiteral("select count(*) from tbComputador where computador=") + Aspas(computador)
                                 + QStringLiteral(" and TI=") + indice)
                <= 0) {
            // Registered with the index the check above looked for, so the next start finds it.
            c.Executa(QStringLiteral("insert into tbComputador(computador, usuario, IP, TI, dtInserir, serialMB, macAddress) values(")
                      + Aspas(computador) + QStringLiteral(", ") + Aspas(UsuarioWindows()) + QStringLiteral(", ")
                      + Aspas(ip) + QStringLiteral(", ") + indice + QStringLiteral(", getdate(),") + Aspas(serial)
                      + QStringLiteral(",") + Aspas(mac) + QStringLiteral(")"));
        }
        // The lock hints are dropped when the parsed connection string names an embedded database.
        const bool embutido = sql::parseConnectionString(c.GetConexaoADO().connectionString()).isEmbedded();
        c.Executa(InsereParametroSql(tabela, computador, indice, !embutido));
        DefineTeclasF(computador, tabela);
    }

    // Removes any PADRAO row from tbParametroSistema at the end of every call, including one made
    // for the default table.
    c.Executa(QStringLiteral("delete from tbParametroSistema Where computador=") + Aspas(padrao));
}

Tparametro::Tparametro()
    : Tabela(QStringLiteral("tbParametroSistema"))
{
}

void Tparametro::ExcluiComputadorPadrao()
{
    // Only the register entry is deleted; parameter rows are not touched here.
    conexao().Executa(QStringLiteral("delete from tbComputador where computador=") + Aspas(padrao));
}
