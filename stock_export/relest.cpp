#include "stock_export/relest.h"

#include "framework/aspas.h"
#include "platform/errors.h"
#include "platform/regional.h"
#include "platform/textfile.h"
#include "sql/connection.h"

#include <QSaveFile>

namespace stock_export {

namespace {

const QString kSeparator = QStringLiteral("|");
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// The period dates enter the statement as 'yyyymmdd', which every SQL Server reads the same way
// whatever its language or date order; the workstation's short date format would be read by a
// server with another date order as another day, or refused.
QString periodLiteral(const QDate &date)
{
    return Aspas(date.toString(QStringLiteral("yyyyMMdd")));
}

// The header forms the period dates itself, on the workstation: year "0000", month and day "00".
QString headerDate(const QDate &date)
{
    return QStringLiteral("%1%2%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString quantity(double value)
{
    // "0.00" always with a decimal point: the manufacturer reads the file, not the workstation.
    platform::RegionalSettings withPoint = platform::RegionalSettings::current();
    withPoint.decimalSeparator = QLatin1Char('.');
    return platform::formatFloat(QStringLiteral("0.00"), value, withPoint);
}

QString requiredText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        throw platform::Error(QStringLiteral("Could not convert variant of type (Null) into type (String)"));
    return sql::RecordSet::valueText(value);
}

double requiredNumber(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        throw platform::Error(QStringLiteral("Could not convert variant of type (Null) into type (Double)"));
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw platform::Error(QStringLiteral("Could not convert variant of type (String) into type (Double)"));
    return number;
}

int requiredColumn(const sql::RowStream &rows, const QString &name)
{
    const auto &fields = rows.fields();
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw platform::Error(QStringLiteral("Field '%1' not found").arg(name));
}

void writeLine(QSaveFile &file, const QString &line)
{
    const QByteArray bytes = platform::toCp1252(line) + kLineEnd;
    if (file.write(bytes) != bytes.size())
        throw platform::FileError(QStringLiteral("Cannot write \"%1\": %2").arg(file.fileName(), file.errorString()));
}

} // namespace

QString TiraPontuacao(const QString &s)
{
    QString result;
    result.reserve(s.size());
    for (const QChar c : s)
        if (c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('/'))
            result.append(c);
    return result;
}

QString LimpaCNPJ(const QString &s)
{
    if (s.size() > 14) {
        // The positions of "99.999.999/9999-99", applied whether or not the mask is there.
        return s.mid(0, 2) + s.mid(3, 3) + s.mid(7, 3) + s.mid(11, 4) + s.mid(16, 2);
    }
    if (s.contains(QLatin1Char('.')) || s.contains(QLatin1Char('-')))
        return TiraPontuacao(s);
    return s;
}

QString storeCodeFromCompany(const QString &companyCode)
{
    return companyCode.mid(2, 2);
}

QString exportStatement(const ExportRequest &request)
{
    const QStringList lines = {
        QStringLiteral("select CONVERT(VARCHAR(40),GETDATE(),112)+ RIGHT(") + Aspas(QStringLiteral("00"))
            + QStringLiteral(" + CONVERT(VARCHAR, DATEPART(HOUR, GETDATE())), 2) + RIGHT(") + Aspas(QStringLiteral("00")),
        QStringLiteral(" + CONVERT(VARCHAR, DATEPART(minute, GETDATE())), 2) as Emissao ,CONVERT(VARCHAR(40),i.DATA,112) as dataEstoque,"),
        QStringLiteral("e.cod_produto as codInterno, i.CODPRD as EAN, (case when i.QTD<=0 then 0 else i.QTD end) as EmEstoque , 0.0 as EmTransito"),
        QStringLiteral("from tbInventarioEstoque i"),
        QStringLiteral("left join estoq e on (i.CODPRD=e.Codprd and i.CODLOJ=e.Codloj)"),
        QStringLiteral("Left Join Linhas L ON (L.Codprd = E.Codprd)"),
        QStringLiteral("Left Join Marcas M on (L.Codmar=M.CodMar)"),
        QStringLiteral("Left Join Fornecedor F on (M.CodForn=F.CodForn)"),
        QStringLiteral("where I.Codloj=") + Aspas(request.loja) + QStringLiteral(" and I.DATA between ")
            + periodLiteral(request.inicio) + QStringLiteral(" and ") + periodLiteral(request.fim),
        QStringLiteral("and L.Codmar like ") + Aspas(request.marca) + QStringLiteral(" and F.Cgc like ")
            + Aspas(request.cnpjFornecedor),
        QStringLiteral("order by i.DATA, e.cod_produto"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

QString relestFileName(const ExportRequest &request, const QString &emissao)
{
    return QStringLiteral("RELEST_") + LimpaCNPJ(request.cnpjFornecedor) + QStringLiteral("_")
        + LimpaCNPJ(request.cnpjEmpresa) + QStringLiteral("_") + emissao + request.versao + QStringLiteral(".txt");
}

QString headerRecord(const ExportRequest &request, const QString &emissao)
{
    return QStringList{QStringLiteral("01"), QStringLiteral("RELEST"), QStringLiteral("100"), request.versao,
                       emissao, headerDate(request.inicio), headerDate(request.fim),
                       LimpaCNPJ(request.cnpjEmpresa), LimpaCNPJ(request.cnpjFornecedor)}
        .join(kSeparator);
}

QString detailRecord(const QString &dataEstoque, const QString &codInterno, const QString &ean,
                     double emEstoque, double emTransito)
{
    return QStringList{QStringLiteral("02"), dataEstoque, codInterno, ean, quantity(emEstoque), quantity(emTransito)}
        .join(kSeparator);
}

ExportResult writeRelestFile(sql::Connection &connection, const ExportRequest &request, const QString &folder)
{
    auto rows = connection.stream(exportStatement(request));
    if (!rows->next())
        return {ExportOutcome::NoData, QString()};

    const int emissaoColumn = requiredColumn(*rows, QStringLiteral("Emissao"));
    const int dataColumn = requiredColumn(*rows, QStringLiteral("dataEstoque"));
    const int codInternoColumn = requiredColumn(*rows, QStringLiteral("codInterno"));
    const int eanColumn = requiredColumn(*rows, QStringLiteral("EAN"));
    const int emEstoqueColumn = requiredColumn(*rows, QStringLiteral("EmEstoque"));
    const int emTransitoColumn = requiredColumn(*rows, QStringLiteral("EmTransito"));

    const QString emissao = requiredText(rows->value(emissaoColumn));
    const QString path = folder + QStringLiteral("/") + relestFileName(request, emissao);

    // Written beside the final name and renamed when complete: an export that fails midway
    // leaves no partial file that a manufacturer could take for a complete one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw platform::FileError(QStringLiteral("Cannot create \"%1\": %2").arg(path, file.errorString()));

    writeLine(file, headerRecord(request, emissao));
    do {
        writeLine(file, detailRecord(requiredText(rows->value(dataColumn)),
                                     requiredText(rows->value(codInternoColumn)),
                                     requiredText(rows->value(eanColumn)),
                                     requiredNumber(rows->value(emEstoqueColumn)),
                                     requiredNumber(rows->value(emTransitoColumn))));
    } while (rows->next());

    if (!file.commit())
        throw platform::FileError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    return {ExportOutcome::Written, path};
}

} // namespace stock_export
