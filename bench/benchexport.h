#pragma once
// Brevot's export over the benchmark data: the request both export benchmarks send.
#include "db/benchdata.h"
#include "stock_export/relest.h"

#include <QDate>

namespace bench {

inline stock_export::ExportRequest exportRequest(const db::BenchExportFilter &filter)
{
    stock_export::ExportRequest request;
    request.cnpjEmpresa = QStringLiteral("12.345.678/0001-95");
    request.cnpjFornecedor = QString::fromStdString(filter.supplierCgc);
    request.loja = QString::fromStdString(filter.loja);
    request.marca = QStringLiteral("%%");
    request.versao = QStringLiteral("1");
    request.inicio = QDate(2026, filter.firstMonth, 1);
    request.fim = QDate(2026, filter.lastMonth, 30);
    return request;
}

} // namespace bench
