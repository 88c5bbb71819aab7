#include "customer_labels/labelreport.h"

#include "platform/errors.h"
#include "sql/recordset.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <array>

namespace dorvik {

namespace {

struct LabelLine {
    const char *caption;     // UTF-8
    double captionTop, captionLeft;
    const char *field;
    double fieldTop, fieldLeft;
    int size;                // characters the report reads of the value
};

// The label, line by line, in millimetres from the band's top-left corner.
const std::array<LabelLine, 13> kLabelLayout = {{
    {"DESTINATÁRIO:", 0.79, 0.53, "nomcli", 0.26, 29.37, 70},
    {"Nº", 5.29, 137.58, "numero", 5.29, 143.14, 70},
    {"ENDEREÇO:", 7.94, 0.26, "end1", 7.94, 21.70, 70},
    {"COMPLEMENTO:", 14.55, 0.26, "ref1", 14.55, 29.90, 70},
    {"BAIRRO:", 21.96, 0.53, "baidados", 21.96, 16.93, 70},
    {"CIDADE:", 21.43, 71.97, "NomeMunic", 21.43, 86.25, 70},
    {"CEP:", 21.70, 137.32, "cep1", 21.70, 147.11, 70},
    {"UF:", 28.84, 0.53, "SiglaUF", 28.84, 7.14, 70},
    {"PAÍS:", 28.84, 71.97, "pais", 28.84, 81.23, 70},
    {"CONTATO:", 36.25, 0.26, "obscliente", 35.98, 18.79, 20},
    {"FONE:", 35.72, 72.23, "fon1", 35.72, 83.61, 70},
    {"QUANTIDADE:", 42.60, 0.53, "Qtd", 42.60, 25.40, 20},
    {"ESPÉCIE:", 42.60, 71.97, "especie", 42.60, 88.64, 20},
}};

QString valueOf(const sql::RecordSet &rows, int row, const QString &field, int size)
{
    const int column = rows.fieldIndex(field);
    if (column < 0)
        return QString();
    return sql::RecordSet::valueText(rows.value(row, column)).left(size);
}

} // namespace

int labelsPerPage()
{
    int count = 0;
    while ((count + 1) * report::kBandHeight <= report::kPrintableHeight)
        ++count;
    return count;
}

QList<ReportPage> buildLabelPages(const sql::RecordSet &rows)
{
    const int perPage = labelsPerPage();
    QList<ReportPage> pages;
    pages.append(ReportPage{});
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (pages.last().labels == perPage)
            pages.append(ReportPage{});
        ReportPage &page = pages.last();
        const double bandTop = report::kMargin + page.labels * report::kBandHeight;
        const double bandLeft = report::kMargin;
        for (const LabelLine &line : kLabelLayout) {
            ReportElement caption;
            caption.kind = ReportElement::Kind::Caption;
            caption.text = QString::fromUtf8(line.caption);
            caption.top = bandTop + line.captionTop;
            caption.left = bandLeft + line.captionLeft;
            page.elements.append(caption);

            ReportElement value;
            value.kind = ReportElement::Kind::Field;
            value.field = QString::fromLatin1(line.field);
            value.text = valueOf(rows, row, value.field, line.size);
            value.top = bandTop + line.fieldTop;
            value.left = bandLeft + line.fieldLeft;
            page.elements.append(value);
        }
        ReportElement rule;
        rule.kind = ReportElement::Kind::Rule;
        rule.top = bandTop + report::kRuleTop;
        rule.left = bandLeft + report::kRuleLeft;
        rule.width = report::kRuleWidth;
        page.elements.append(rule);
        ++page.labels;
    }
    return pages;
}

QFont reportFont(bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPointSizeF(report::kFontPoints);
    font.setBold(bold);
    return font;
}

void paintLabelPages(QPagedPaintDevice &device, const QList<ReportPage> &pages)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw platform::Error(QStringLiteral("The report cannot be drawn on this device."));
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    const QFont captionFont = reportFont(true);
    const QFont fieldFont = reportFont(false);
    const QFontMetricsF captionMetrics(captionFont, &device);
    const QFontMetricsF fieldMetrics(fieldFont, &device);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        for (const ReportElement &element : pages.at(i).elements) {
            const QPointF at(element.left * dotsPerMm, element.top * dotsPerMm);
            if (element.kind == ReportElement::Kind::Rule) {
                // Width 0: the thinnest line the device draws, one printer dot.
                painter.setPen(QPen(Qt::black, 0));
                painter.drawLine(at, QPointF((element.left + element.width) * dotsPerMm, at.y()));
                continue;
            }
            const bool caption = element.kind == ReportElement::Kind::Caption;
            const QFontMetricsF &metrics = caption ? captionMetrics : fieldMetrics;
            painter.setFont(caption ? captionFont : fieldFont);
            // Each element is one line as wide as its text, on an opaque white ground.
            const QRectF box(at, QSizeF(metrics.horizontalAdvance(element.text), metrics.height()));
            painter.fillRect(box, Qt::white);
            painter.setPen(Qt::black);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, element.text);
        }
    }
    painter.end();
}

void writeLabelPdf(const QString &path, const QList<ReportPage> &pages)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw platform::FileError(QStringLiteral("Cannot write the file %1: %2").arg(path, file.errorString()));
    QPdfWriter writer(&file);
    writer.setCreator(QStringLiteral("Dorvik"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    paintLabelPages(writer, pages);
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw platform::FileError(QStringLiteral("Cannot write the file %1: %2").arg(path, file.errorString()));
}

} // namespace dorvik
