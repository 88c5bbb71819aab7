#pragma once
// The small borderless window that says what the label program is busy with.
#include <QPointer>
#include <QWidget>

class QLabel;

class TfrmAguarde : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAguarde(QWidget *parent = nullptr);
    QLabel *lblAviso = nullptr;
};

// The wait window while one exists; empty otherwise.
extern QPointer<TfrmAguarde> frmAguarde;
