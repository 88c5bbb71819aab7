#include "framework/listacomputadores.h"

#include "sql/connection.h"

#include <QStringList>

QString ListaComputadores::Sql()
{
    // One line per line of the query's text; the query's text ends every line with CR LF.
    static const QStringList linhas{
        QStringLiteral("select computador, TI, * from tbComputador"),
        QStringLiteral(" order by  "),
        QStringLiteral(" case when substring(IP, len(IP)-1, 1 )='.' then '00'"),
        QStringLiteral("else "),
        QStringLiteral("   case when substring(IP, len(IP)-2, 1 )='.' then"),
        QStringLiteral("      '0'+substring(IP, len(IP)-1, 1 ) --10"),
        QStringLiteral("   else"),
        QStringLiteral("      substring(IP, len(IP)-2, 1 )+substring(IP, len(IP)-1, 1 ) -- 100"),
        QStringLiteral("   end"),
        QString(),
        QStringLiteral("end"),
        QString(),
        QStringLiteral("+ substring(IP, len(IP), 1 )"),
        QString(),
        QStringLiteral(", computador, TI"),
    };
    return linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void ListaComputadores::Abrir(sql::Connection &conexao)
{
    Fechar();
    m_modelo.setRecordSet(conexao.query(Sql()));
}

void ListaComputadores::Fechar()
{
    m_modelo.setRecordSet(sql::RecordSet());
}

bool ListaComputadores::Localiza(const QString &computador, qint32 ti)
{
    // The partial match applies to the last key value given, so the name goes last.
    return Registros().locate({QStringLiteral("TI"), QStringLiteral("computador")}, {ti, computador}, true, true);
}

ListaComputadores::Escolha ListaComputadores::LinhaAtual() const
{
    const sql::RecordSet &registros = Registros();
    Escolha escolha;
    if (registros.eof() || registros.bof())
        return escolha;
    escolha.computador = registros.text(QStringLiteral("computador"));
    bool ok = false;
    const qlonglong ti = registros.field(QStringLiteral("TI")).toLongLong(&ok);
    escolha.ti = ok ? qint32(ti) : 0;
    return escolha;
}
