#pragma once
// The texts and statements of Brevot's export window.
#include <QString>

namespace stock_export {

inline const QString kApplicationTitle = QStringLiteral("Brevot");
inline const QString kAvisoEmpresa = QStringLiteral("É NECESSÁRIO ESCOLHER EMPRESA!");
inline const QString kAvisoFabricante = QStringLiteral("É NECESSÁRIO ESCOLHER FABRICANTE!");
inline const QString kAvisoSemDados = QStringLiteral("NÃO FORAM ENCONTRADAS DADOS PARA ESTE FILTRO!");

inline const QString kQrEmp = QStringLiteral("Select * from Empresas Order by Codemp");
inline const QString kQrFornecedor = QStringLiteral(
    "Select * from Fornecedor\r\nwhere (not Razsoc is null ) and (not NomFan is null ) \r\norder by Nomfan");
inline const QString kQrMarcas = QStringLiteral("Select * from Marcas\r\norder by Descri");

// Brand filter when no brand is chosen: matches every brand code.
inline const QString kQualquerMarca = QStringLiteral("%%");
inline const QString kVersao = QStringLiteral("1");

} // namespace stock_export
