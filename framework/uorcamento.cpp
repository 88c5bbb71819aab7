#include "framework/uorcamento.h"

#include "framework/datasource.h"
#include "framework/themewidgets.h"

#include <QLineEdit>

TfrmOrcamento *frmOrcamento = nullptr;

TfrmOrcamento::TfrmOrcamento(QWidget *parent)
    : BaseForm(parent)
{
    design(QStringLiteral("frmOrcamento"), QStringLiteral("frmOrcamento"),
           Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint,
           Position::Designed, theme::buttonFace());
    setFont(theme::font(QStringLiteral("MS Sans Serif"), 8));

    txtcod = new QLineEdit(this);
    txtcod->setObjectName(QStringLiteral("txtcod"));
    txtcod->setGeometry(104, 24, 49, 19);
    txtcod->setFrame(false);
    txtcod->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid gray; background: white; }"));

    dsqrproduto = new DataSource(this);
    dsqrproduto->setObjectName(QStringLiteral("dsqrproduto"));
    qrProduto = DeclaracaoPesquisaProdutos();

    setOuterSize(452, 307);
}

StoredProcedureDeclaration TfrmOrcamento::DeclaracaoPesquisaProdutos()
{
    using T = StoredProcedureDeclaration::Type;
    using D = StoredProcedureDeclaration::Direction;
    StoredProcedureDeclaration sp;
    sp.procedureName = QStringLiteral("Sp_Pesquisa_Produtos;1");
    sp.commandTimeout = 0;
    sp.active = false;
    const QString any = QStringLiteral("%%");
    sp.parameters = {
        {QStringLiteral("@RETURN_VALUE"), T::Integer, 10, D::ReturnValue, false, 0},
        {QStringLiteral("@L"), T::Text, 40, D::Input, true, any},
        {QStringLiteral("@C"), T::Text, 20, D::Input, true, any},
        {QStringLiteral("@T"), T::Text, 20, D::Input, true, any},
        {QStringLiteral("@M"), T::Text, 20, D::Input, true, any},
        {QStringLiteral("@CP"), T::Text, 20, D::Input, true, any},
        {QStringLiteral("@Cor"), T::Text, 30, D::Input, true, any},
        {QStringLiteral("@Tam"), T::Text, 30, D::Input, true, any},
        {QStringLiteral("@Pv"), T::Text, 13, D::Input, true, QStringLiteral("0")},
        {QStringLiteral("@Loja"), T::Text, 2, D::Input, true, QStringLiteral("01")},
        {QStringLiteral("@Segmento"), T::Integer, 10, D::Input, true, 1},
        {QStringLiteral("@PrecoVenda"), T::Decimal, 19, D::Input, true, 0.0},
        {QStringLiteral("@Tipo"), T::Integer, 10, D::Input, true, 0},
    };
    const QString money = QStringLiteral("###,###,##0.00");
    auto text = [](const char *name, int size, bool readOnly = false) {
        return StoredProcedureDeclaration::Field{QString::fromLatin1(name), T::Text, size, 0, readOnly, {}};
    };
    auto decimal = [](const char *name, bool readOnly = false, const QString &format = {}) {
        return StoredProcedureDeclaration::Field{QString::fromLatin1(name), T::Decimal, 19, 4, readOnly, format};
    };
    sp.fields = {
        text("codprd", 6),
        text("Codlin", 6),
        text("nomlin", 40),
        text("Descri", 40),
        decimal("Atual", true),
        text("Endereco", 10),
        {QStringLiteral("Reserva"), T::Decimal, 2, 2, true, {}},
        decimal("Disponivel", true),
        text("Codmod", 6),
        text("Cod_Produto", 10),
        decimal("prccom", false, money),
        decimal("prcven", false, money),
        text("nomcor", 1, true),
        text("tam", 1, true),
        decimal("PrecoVenda", false, money),
        decimal("PrecoVenda2", true, money),
        text("Codloj", 4),
        {QStringLiteral("Subtrib"), T::Boolean, 0, 0, false, {}},
        text("Produto", 134, true),
        text("Nomseg", 20),
        text("Desgrp", 30),
        decimal("Icms", false, money),
        decimal("Comissao", false, money),
    };
    return sp;
}
