#include "stock_export/relest.h"

#include "framework/aspas.h"
#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "platform/regional.h"
#include "platform/textfile.h"
#include "sql/connection.h"
#include "sql/sqlerror.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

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

// Writes text at p as Windows-1252 (ASCII byte for byte, anything else through the code page's
// table, one byte a character) and returns the end; room for text.size() bytes is needed.
char *writeText(char *p, QStringView text)
{
    char *const start = p;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            const QByteArray encoded = platform::toCp1252(text.toString());
            std::memcpy(start, encoded.constData(), size_t(encoded.size()));
            return start + encoded.size();
        }
        *p++ = char(c.unicode());
    }
    return p;
}

void appendText(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    out.truncate(writeText(out.data() + start, text) - out.constData());
}

// The regional settings the file's quantities follow: any workstation's, with "." as the decimal
// separator. Only the rare value that the direct form below does not cover reads them.
const platform::RegionalSettings &withPoint()
{
    thread_local platform::RegionalSettings settings;
    settings = platform::RegionalSettings::current();
    settings.decimalSeparator = QLatin1Char('.');
    return settings;
}

QString requiredText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        throw platform::Error(QStringLiteral("Could not convert variant of type (Null) into type (String)"));
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return sql::RecordSet::valueText(value);
}

// A text field of a record as the file's bytes: a plain ASCII text straight from the stream's
// UTF-8 (the same bytes in Windows-1252), anything else through its value as before.
class RecordText {
public:
    void read(const sql::RowStream &rows, int column)
    {
        const std::optional<QByteArrayView> utf8 = rows.utf8Text(column);
        if (utf8 && isAscii(*utf8)) {
            m_bytes = *utf8;
            return;
        }
        m_encoded.resize(0);
        appendText(m_encoded, requiredText(rows.value(column)));
        m_bytes = m_encoded;
    }
    QByteArrayView bytes() const { return m_bytes; }

private:
    static bool isAscii(QByteArrayView text)
    {
        return std::none_of(text.begin(), text.end(), [](char c) { return uchar(c) >= 0x80; });
    }
    QByteArrayView m_bytes;
    QByteArray m_encoded; // keeps its capacity for the next record
};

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
    const int column = sql::fieldIndex(rows.fields(), name);
    if (column >= 0)
        return column;
    throw sql::SqlError::fieldNotFound(name);
}

// The file's lines gathered into large writes; each line ends with CR LF.
class LineWriter {
public:
    explicit LineWriter(platform::AtomicFile &file) : m_file(file) { m_buffer.reserve(kChunk + 4096); }
    QByteArray &line() { return m_buffer; }
    void endLine()
    {
        m_buffer.append(kLineEnd);
        if (m_buffer.size() >= kChunk)
            flush();
    }
    void flush()
    {
        if (m_buffer.isEmpty())
            return;
        m_file.write(m_buffer);
        m_buffer.resize(0); // keeps its capacity for the next chunk
    }

private:
    static constexpr qsizetype kChunk = 64 * 1024;
    platform::AtomicFile &m_file;
    QByteArray m_buffer;
};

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

namespace {

// Room for any quantity: the longest is a double's largest whole value written out in full.
constexpr qsizetype kQuantityRoom = 400;

char *writeFormatted(char *p, double value)
{
    const QByteArray text = platform::formatFloat(QStringLiteral("0.00"), value, withPoint()).toLatin1();
    std::memcpy(p, text.constData(), size_t(text.size()));
    return p + text.size();
}

// Writes value at p in the format "0.00" with "." and returns the end; kQuantityRoom is enough.
char *writeQuantity(char *p, double value)
{
    // The digits a person reads (the shortest form that gives the value back), rounded at the
    // second decimal with a half away from zero: 0.125 gives 0.13 and 2.675 gives 2.68.
    const double magnitude = std::fabs(value);
    if (!std::isfinite(value) || magnitude >= 1e15)
        return writeFormatted(p, value);
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed);
    if (error != std::errc())
        return writeFormatted(p, value);
    const char *point = std::find(text, end, '.');
    // Whole digits and two decimals, then the carry from the third decimal.
    char digits[48];
    int count = 0;
    for (const char *c = text; c < point; ++c)
        digits[count++] = *c;
    const char *decimals = point < end ? point + 1 : end;
    for (int i = 0; i < 2; ++i)
        digits[count++] = decimals + i < end ? decimals[i] : '0';
    bool carry = decimals + 2 < end && decimals[2] >= '5';
    for (int i = count - 1; carry && i >= 0; --i) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            carry = false;
        }
    }
    bool allZero = !carry;
    for (int i = 0; i < count && allZero; ++i)
        allZero = digits[i] == '0';
    if (value < 0 && !allZero)
        *p++ = '-';
    if (carry)
        *p++ = '1';
    // The shortest form has no leading zero but the one before a point.
    std::memcpy(p, digits, size_t(count - 2));
    p += count - 2;
    *p++ = '.';
    *p++ = digits[count - 2];
    *p++ = digits[count - 1];
    return p;
}

} // namespace

void appendQuantity(QByteArray &out, double value)
{
    const qsizetype start = out.size();
    out.resize(start + kQuantityRoom);
    out.truncate(writeQuantity(out.data() + start, value) - out.constData());
}

namespace {

char *writeBytes(char *p, QByteArrayView bytes)
{
    std::memcpy(p, bytes.data(), size_t(bytes.size()));
    return p + bytes.size();
}

// The record from its text fields already in Windows-1252.
void appendEncodedRecord(QByteArray &out, QByteArrayView dataEstoque, QByteArrayView codInterno, QByteArrayView ean,
                         double emEstoque, double emTransito)
{
    // One resize to the most the record can take, the bytes written in place, then cut to size.
    const qsizetype start = out.size();
    out.resize(start + 7 + dataEstoque.size() + codInterno.size() + ean.size() + 2 * kQuantityRoom);
    char *p = out.data() + start;
    *p++ = '0';
    *p++ = '2';
    *p++ = '|';
    p = writeBytes(p, dataEstoque);
    *p++ = '|';
    p = writeBytes(p, codInterno);
    *p++ = '|';
    p = writeBytes(p, ean);
    *p++ = '|';
    p = writeQuantity(p, emEstoque);
    *p++ = '|';
    p = writeQuantity(p, emTransito);
    out.truncate(p - out.constData());
}

} // namespace

void appendDetailRecord(QByteArray &out, QStringView dataEstoque, QStringView codInterno, QStringView ean,
                        double emEstoque, double emTransito)
{
    QByteArray fields[3];
    appendText(fields[0], dataEstoque);
    appendText(fields[1], codInterno);
    appendText(fields[2], ean);
    appendEncodedRecord(out, fields[0], fields[1], fields[2], emEstoque, emTransito);
}

QString detailRecord(const QString &dataEstoque, const QString &codInterno, const QString &ean,
                     double emEstoque, double emTransito)
{
    QByteArray bytes;
    appendDetailRecord(bytes, dataEstoque, codInterno, ean, emEstoque, emTransito);
    return platform::fromCp1252(bytes);
}

ExportResult writeRelestFile(sql::Connection &connection, const ExportRequest &request, const QString &folder)
{
    return writeRelestFile(*connection.stream(exportStatement(request)), request, folder);
}

ExportResult writeRelestFile(sql::RowStream &rows, const ExportRequest &request, const QString &folder)
{
    if (!rows.next())
        return {ExportOutcome::NoData, QString()};

    const int emissaoColumn = requiredColumn(rows, QStringLiteral("Emissao"));
    const int dataColumn = requiredColumn(rows, QStringLiteral("dataEstoque"));
    const int codInternoColumn = requiredColumn(rows, QStringLiteral("codInterno"));
    const int eanColumn = requiredColumn(rows, QStringLiteral("EAN"));
    const int emEstoqueColumn = requiredColumn(rows, QStringLiteral("EmEstoque"));
    const int emTransitoColumn = requiredColumn(rows, QStringLiteral("EmTransito"));

    const QString emissao = requiredText(rows.value(emissaoColumn));
    const QString path = folder + QStringLiteral("/") + relestFileName(request, emissao);

    // Written beside the final name and renamed when complete: an export that fails midway (a
    // bad row, a full disk) leaves no partial file that a manufacturer could take for a complete
    // one, and an earlier export of the same name stays as it was.
    platform::AtomicFile file(path);

    LineWriter writer(file);
    appendText(writer.line(), headerRecord(request, emissao));
    writer.endLine();
    RecordText dataEstoque, codInterno, ean;
    do {
        // Each field is read and checked in the record's order, so that the first NULL of the
        // record is the one reported; the record goes into the buffer only when whole.
        dataEstoque.read(rows, dataColumn);
        codInterno.read(rows, codInternoColumn);
        ean.read(rows, eanColumn);
        const double emEstoque = requiredNumber(rows.value(emEstoqueColumn));
        const double emTransito = requiredNumber(rows.value(emTransitoColumn));
        appendEncodedRecord(writer.line(), dataEstoque.bytes(), codInterno.bytes(), ean.bytes(), emEstoque, emTransito);
        writer.endLine();
    } while (rows.next());
    writer.flush();
    file.commit();
    return {ExportOutcome::Written, path};
}

} // namespace stock_export
