// The connection object's SQL routines: every statement runs on Conexao_ADO.
#include "delphitext.h"
#include "tconexao.h"
#include "tnucleo.h"
#include "platform/regional.h"
#include "sql/connection.h"
#include "sql/sqlerror.h"

namespace {

// The ADO default for a query's command time-out; only Executa lifts it.
constexpr int tempoConsulta = 30;
// What the data module stores for Conexao_ADO: no limit.
constexpr int tempoConexao = 0;

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The parameter names of a statement in order of appearance (":nome" outside string literals),
// as the query component finds them when its text is set.
QStringList nomesDeParametros(const QString &sql)
{
    QStringList nomes;
    bool emLiteral = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'')) {
            emLiteral = !emLiteral;
            continue;
        }
        if (emLiteral || c != QLatin1Char(':'))
            continue;
        if (i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char(':')) {
            ++i; // "::" is no parameter
            continue;
        }
        if (i > 0 && isNameChar(sql.at(i - 1)))
            continue;
        qsizetype fim = i + 1;
        while (fim < sql.size() && isNameChar(sql.at(fim)))
            ++fim;
        if (fim > i + 1) {
            nomes << sql.mid(i + 1, fim - i - 1);
            i = fim - 1;
        }
    }
    return nomes;
}

// Restores the connection's own command time-out when a routine ends, errors included.
class TempoDeComando {
public:
    TempoDeComando(sql::Connection &conexao, int segundos)
        : m_conexao(conexao)
    {
        m_conexao.setCommandTimeout(segundos);
    }
    ~TempoDeComando() { m_conexao.setCommandTimeout(tempoConexao); }
    TempoDeComando(const TempoDeComando &) = delete;
    TempoDeComando &operator=(const TempoDeComando &) = delete;

private:
    sql::Connection &m_conexao;
};

QString primeiroValor(const sql::RecordSet &dados)
{
    if (dados.isEmpty() || dados.fieldCount() == 0)
        return QString();
    return sql::RecordSet::valueText(dados.value(0, 0));
}

// The number of objects of a name, as the existence statements count them; 0 when no number.
qint32 contaObjetos(const Tconexao &conexao, const QString &consulta, const QString &nome)
{
    QString saida;
    conexao.Consulta(consulta + Aspas(nome), QStringList{QString()}, saida);
    bool ok = false;
    const qint32 numero = saida.toInt(&ok, 10);
    return ok ? numero : 0;
}

} // namespace

void Tconexao::Consulta(const QString &sql, const QStringList &valores, QString &saida) const
{
    sql::Connection &conexao = GetConexaoADO();
    sql::Params parametros;
    const QStringList nomes = nomesDeParametros(sql);
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        // Parameters beyond the values given are bound as empty texts.
        if (!parametros.contains(nomes.at(i)))
            parametros.insert(nomes.at(i), i < valores.size() ? valores.at(i) : QString());
    }
    TempoDeComando tempo(conexao, tempoConsulta);
    const sql::RecordSet dados = conexao.query(sql, parametros);
    QString texto;
    for (int linha = 0; linha < dados.rowCount(); ++linha) {
        for (int coluna = 0; coluna < dados.fieldCount(); ++coluna)
            texto += QLatin1Char(' ') + sql::RecordSet::valueText(dados.value(linha, coluna));
    }
    saida = framework::trimControls(texto);
}

qint32 Tconexao::ConsultaInteiro(const QString &sql) const
{
    sql::Connection &conexao = GetConexaoADO();
    TempoDeComando tempo(conexao, tempoConsulta);
    bool ok = false;
    const qint32 numero = primeiroValor(conexao.query(sql)).toInt(&ok, 10);
    return ok ? numero : 0;
}

void Tconexao::Executa(const QString &sql) const
{
    sql::Connection &conexao = GetConexaoADO();
    TempoDeComando tempo(conexao, 0);
    conexao.execute(sql);
}

// The twins differ only in the letter case of one keyword; any kind of object counts.
bool Tconexao::ExisteTabela(const QString &nome) const
{
    return contaObjetos(*this, QStringLiteral("Select count(*) as existe From dbo.sysobjects obj Where obj.name="), nome) > 0;
}

bool Tconexao::TabelaExiste(const QString &nome) const
{
    return contaObjetos(*this, QStringLiteral("Select count(*) as existe from dbo.sysobjects obj Where obj.name="), nome) > 0;
}

QDateTime Tconexao::ConsultaDataHora(const QString &sql) const
{
    sql::Connection &conexao = GetConexaoADO();
    TempoDeComando tempo(conexao, tempoConsulta);
    const sql::RecordSet dados = conexao.query(sql);
    const QVariant valor = dados.isEmpty() || dados.fieldCount() == 0 ? QVariant() : dados.value(0, 0);
    if (valor.typeId() == QMetaType::QDateTime || valor.typeId() == QMetaType::QDate) {
        const QDateTime momento = valor.toDateTime();
        if (momento.isValid())
            return momento;
    }
    if (valor.typeId() == QMetaType::QString) {
        const QDate data = platform::textToDate(valor.toString());
        if (data.isValid())
            return QDateTime(data, QTime(0, 0));
    }
    throw sql::SqlError(QLatin1Char('\'') + sql::RecordSet::valueText(valor)
                        + QStringLiteral("' is not a valid date and time"));
}
