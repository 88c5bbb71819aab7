#pragma once
// The label layout interpreter: a layout file and the current product in, a printer job out.
//
// A layout names its printer language (<LINGUAGEM=n>) and its labels across (<COLUNAS=n>), carries
// printer command lines as they are, and holds one block per label position between <ETIQUETA> and
// <FIMETIQUETA>, with field keywords (<CODIGOBARRA>, <PRECOVENDA>, ...) where the product's data goes.
// When the labels across are given, the job ends the row with the printer's quantity command, so the
// printer prints the row as often as the requested quantity needs.
#include "label_emitter/productrow.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace marlott {

// Reads a layout one line at a time: before each line every character with a code up to 32 is
// skipped, across line ends; LF or CR LF ends a line; a Ctrl-Z ends the file. Only the current
// line is held, however long it is.
class LayoutLineReader {
public:
    explicit LayoutLineReader(QIODevice &device);
    // The next line (Windows-1252 decoded); false when only skipped characters were left.
    // Throws platform::FileError when the device cannot be read.
    bool next(QString &line);

private:
    bool fill();
    QIODevice &m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_end = false;
};

// A layout line cut at its first "<": the prefix before it (the whole line without one), the
// keyword text after it with every "<" and ">" left out, and that text with a to z in capitals.
struct LayoutLine {
    QString prefix;
    QString keywordText;
    QString keyword;
};
LayoutLine splitLayoutLine(const QString &line);

// Only a to z become capitals: keywords are plain ASCII, and the rest of the text keeps its bytes.
QString capitalizeAscii(const QString &text);

// Interprets the whole layout for `quantity` labels (at least 1) of `row` and writes the job lines,
// each in Windows-1252 followed by CR LF. Throws ConversionError for a LINGUAGEM or COLUNAS value
// that is no whole number and platform::FileError when reading or writing fails; what was written
// before stays written.
void writeLabelJob(QIODevice &layout, QIODevice &job, const ProductRow &row, int quantity);

} // namespace marlott
