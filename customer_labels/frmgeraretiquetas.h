#pragma once
// The label window: customer lookup by code, volumes and kind, and "GERAR".
#include "customer_labels/labelreport.h"
#include "sql/connection.h"

#include <QList>
#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmGerarEtiquetas : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs FormCreate with config.ini of programFolder.
    explicit TFrmGerarEtiquetas(const QString &programFolder, QWidget *parent = nullptr);
    ~TFrmGerarEtiquetas() override;

    // Reads the settings and opens the connection; "GERAR" is enabled only when it opens.
    void FormCreate();
    // The customer lookup, run when the code field loses the focus.
    void EdtCodigoClienteExit();
    // The label run.
    void btnGerarClick();

    // Who shows the finished pages; the print preview unless replaced (tests).
    void setReportPreview(std::function<void(const QList<dorvik::ReportPage> &)> preview);

    sql::Connection &connection() { return ADOConexao; }

    QGroupBox *gbCliente = nullptr;
    QGroupBox *gbVolume = nullptr;
    QLineEdit *EdtCodigoCliente = nullptr;
    QLineEdit *EdtRazaoSocial = nullptr;
    QLineEdit *EdtLogradouro = nullptr;
    QLineEdit *EdtNumero = nullptr;
    QLineEdit *EdtComplemento = nullptr;
    QLineEdit *EdtCPF_CNPJ = nullptr;
    QLineEdit *EdtBairro = nullptr;
    QLineEdit *EdtCep = nullptr;
    QLineEdit *EdtContato = nullptr;
    QLineEdit *EdtUF = nullptr;
    QLineEdit *EdtMunic = nullptr;
    QLineEdit *EdtFone = nullptr;
    QLineEdit *EdtPais = nullptr;
    QLineEdit *EdtQtd = nullptr;
    QLineEdit *EdtEspecie = nullptr;
    QPushButton *btnGerar = nullptr;

    // The fifteen fields in tab order.
    QList<QLineEdit *> fields() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    QLineEdit *addField(QWidget *box, const QString &objectName, const QString &caption, int x, int y, int width);

    QString m_programFolder;
    sql::Connection ADOConexao;
    std::function<void(const QList<dorvik::ReportPage> &)> m_reportPreview;
};
