#include "label_emitter/labellayout.h"

#include "label_emitter/conversion.h"
#include "label_emitter/labelfields.h"
#include "label_emitter/printerlanguage.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QIODevice>

namespace marlott {

namespace {
constexpr char CtrlZ = 26;
constexpr qint64 ChunkSize = 64 * 1024;

QString deviceName(const QIODevice &device)
{
    const QString name = device.objectName();
    return name.isEmpty() ? QStringLiteral("the label layout") : name;
}
} // namespace

LayoutLineReader::LayoutLineReader(QIODevice &device)
    : m_device(device)
{
}

bool LayoutLineReader::fill()
{
    if (m_end)
        return false;
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype before = m_buffer.size();
    m_buffer.resize(before + ChunkSize);
    const qint64 got = m_device.read(m_buffer.data() + before, ChunkSize);
    if (got < 0) {
        m_buffer.resize(before);
        throw platform::FileError(QStringLiteral("Could not read %1: %2").arg(deviceName(m_device), m_device.errorString()));
    }
    m_buffer.resize(before + got);
    if (got == 0) {
        m_end = true;
        return false;
    }
    return true;
}

bool LayoutLineReader::next(QString &line)
{
    // Skip every control character and blank in front of the line, line ends included.
    for (;;) {
        if (m_pos >= m_buffer.size() && !fill())
            return false;
        const unsigned char c = static_cast<unsigned char>(m_buffer.at(m_pos));
        if (c == CtrlZ) {
            m_end = true;
            m_buffer.clear();
            m_pos = 0;
            return false;
        }
        if (c > 32)
            break;
        ++m_pos;
    }
    // Collect up to the line end (LF) or the end of the file (Ctrl-Z or the device's end).
    qsizetype scan = m_pos;
    bool ctrlZ = false;
    for (;;) {
        if (scan >= m_buffer.size()) {
            const qsizetype offset = scan - m_pos;
            if (!fill()) {
                scan = m_buffer.size();
                break;
            }
            scan = m_pos + offset;
            continue;
        }
        const char c = m_buffer.at(scan);
        if (c == '\n')
            break;
        if (c == CtrlZ) {
            ctrlZ = true;
            break;
        }
        ++scan;
    }
    qsizetype end = scan;
    if (end > m_pos && scan < m_buffer.size() && m_buffer.at(scan) == '\n' && m_buffer.at(end - 1) == '\r')
        --end;
    line = platform::fromCp1252(QByteArray(m_buffer.constData() + m_pos, end - m_pos));
    if (ctrlZ) {
        m_end = true;
        m_buffer.clear();
        m_pos = 0;
    } else {
        m_pos = scan < m_buffer.size() ? scan + 1 : scan;
    }
    return true;
}

QString capitalizeAscii(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return result;
}

LayoutLine splitLayoutLine(const QString &line)
{
    LayoutLine split;
    const qsizetype open = line.indexOf(QLatin1Char('<'));
    if (open < 0) {
        split.prefix = line;
        return split;
    }
    split.prefix = line.left(open);
    split.keywordText = line.mid(open + 1);
    split.keywordText.remove(QLatin1Char('<'));
    split.keywordText.remove(QLatin1Char('>'));
    split.keyword = capitalizeAscii(split.keywordText);
    return split;
}

namespace {

class JobLines {
public:
    explicit JobLines(QIODevice &device) : m_device(device) {}
    void write(const QString &line)
    {
        QByteArray bytes = platform::toCp1252(line);
        bytes.append("\r\n", 2);
        if (m_device.write(bytes) != bytes.size())
            throw platform::FileError(QStringLiteral("Could not write %1: %2")
                                          .arg(m_device.objectName().isEmpty() ? QStringLiteral("the print job")
                                                                                 : m_device.objectName(),
                                               m_device.errorString()));
    }
    void write(const QStringList &lines)
    {
        for (const QString &line : lines)
            write(line);
    }

private:
    QIODevice &m_device;
};

} // namespace

void writeLabelJob(QIODevice &layout, QIODevice &job, const ProductRow &row, int quantity)
{
    const QString LINGUAGEM = QStringLiteral("LINGUAGEM");
    const QString COLUNAS = QStringLiteral("COLUNAS");
    const QString ETIQUETA = QStringLiteral("ETIQUETA");
    const QString FIMETIQUETA = QStringLiteral("FIMETIQUETA");

    int Linguagem = EPL2;
    int Colunas = 0;
    int EtiquetasNaLinha = 0;
    // Counted wider than the printer's 32 bits so that a huge quantity cannot overflow the arithmetic.
    qint64 Repeticoes = 0;
    qint64 Restantes = quantity;
    bool rowComplete = false;

    LayoutLineReader reader(layout);
    JobLines out(job);
    QString line;
    while (reader.next(line)) {
        const LayoutLine split = splitLayoutLine(line);
        const QString &K = split.keyword;
        const bool isLinguagem = K.startsWith(LINGUAGEM);
        const bool isColunas = K.startsWith(COLUNAS);

        if (isLinguagem) {
            Linguagem = strToInt(K.mid(10, 1));
            if (Linguagem == DPL)
                out.write(dplFormatStartLine());
        }
        if (isColunas)
            Colunas = strToInt(K.mid(8, 5));
        if (EtiquetasNaLinha == 0 && Colunas > 0) {
            Repeticoes = Restantes / Colunas;
            if (Restantes % Colunas != 0)
                ++Repeticoes;
        }
        QString written = line;
        if (Restantes > 0 && putsFieldValues(Linguagem)) {
            if (const auto value = fieldValue(K, row))
                written = fieldLine(Linguagem, K, split.prefix, *value);
        }
        if (K == FIMETIQUETA)
            ++EtiquetasNaLinha;
        const bool control = isLinguagem || isColunas || K == ETIQUETA || K == FIMETIQUETA;
        if (!control && Restantes > 0)
            out.write(written);
        if (Colunas <= 0)
            continue;
        if (K == FIMETIQUETA)
            --Restantes;
        // The row completes once: the lines after it never add another quantity command, which would
        // make the printer print the buffered label again.
        if (!rowComplete && EtiquetasNaLinha == Colunas) {
            rowComplete = true;
            if (Repeticoes > 0) {
                out.write(trailerLines(Linguagem, Repeticoes));
                Restantes -= (Repeticoes - 1) * Colunas;
                Repeticoes = 0;
            } else {
                // COLUNAS came after the first block: no row quantity was worked out.
                out.write(trailerLines(Linguagem, 1));
            }
        }
    }
}

} // namespace marlott
