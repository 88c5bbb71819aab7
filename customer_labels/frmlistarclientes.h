#pragma once
// The customer list window: created at start with the label window, holds nothing, never shown.
#include <QWidget>

class TFrmListarClientes : public QWidget {
    Q_OBJECT
public:
    explicit TFrmListarClientes(QWidget *parent = nullptr);
};
