#include "customer_labels/frmlistarclientes.h"

TFrmListarClientes::TFrmListarClientes(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmListarClientes"));
    setWindowTitle(QStringLiteral("Lista de Clientes"));
    resize(557, 482);
}
