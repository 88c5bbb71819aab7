#pragma once
// The quotation form: the flag ConfirmaPeso that the weight window sets, a code field, and the
// declaration of a product search through the database's stored procedure Sp_Pesquisa_Produtos.
// The form has no code of its own; nothing opens the procedure.
#include "framework/baseform.h"

#include <QList>
#include <QVariant>

class DataSource;
class QLineEdit;

// A stored-procedure dataset as declared on a form: the call, its parameters and its fields.
struct StoredProcedureDeclaration {
    enum class Type { Integer, Text, Decimal, Boolean };
    enum class Direction { ReturnValue, Input };

    struct Parameter {
        QString name;
        Type type = Type::Text;
        int size = 0; // digits for numbers, length for texts
        Direction direction = Direction::Input;
        bool nullable = true;
        QVariant value;
    };
    struct Field {
        QString name;
        Type type = Type::Text;
        int size = 0;      // length of a text, digits of a decimal
        int scale = 0;     // places of a decimal
        bool readOnly = false;
        QString displayFormat; // money fields: "###,###,##0.00"
    };

    QString procedureName;
    int commandTimeout = 0; // 0: no limit
    bool active = false;
    QList<Parameter> parameters;
    QList<Field> fields;
};

class TfrmOrcamento : public BaseForm {
    Q_OBJECT
public:
    explicit TfrmOrcamento(QWidget *parent = nullptr);

    bool ConfirmaPeso = false; // the last answer of the weight window

    QLineEdit *txtcod = nullptr;
    DataSource *dsqrproduto = nullptr;
    StoredProcedureDeclaration qrProduto;

    static StoredProcedureDeclaration DeclaracaoPesquisaProdutos();
};

extern TfrmOrcamento *frmOrcamento; // made by the program block
