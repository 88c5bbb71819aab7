#include "customer_labels/frmgeraretiquetas.h"

#include "customer_labels/customerlookup.h"
#include "customer_labels/labelpreview.h"
#include "customer_labels/labelrun.h"
#include "customer_labels/labelsettings.h"
#include "customer_labels/texts.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/installation.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The window is laid out in pixels and not scaled to the desktop's font size.
constexpr int kClientWidth = 887;
constexpr int kClientHeight = 408;
constexpr int kFieldHeight = 30;
constexpr int kCaptionHeight = 14;
// The default colour of an active title bar on the desktops the window was drawn for.
const QColor kActiveCaptionColour(153, 180, 209);

QFont windowFont(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// 8 pt and 15 pt at the 96 dots per inch the window was designed at.
QFont captionFont() { return windowFont(11); }
QFont fieldFont() { return windowFont(20); }

void showPlainBox(const QString &text)
{
    platform::MessageRequest request;
    request.style = platform::MessageStyle::MessageBox;
    request.icon = platform::MessageIcon::None;
    request.buttons = unsigned(platform::MessageButton::Ok);
    request.defaultButton = platform::MessageButton::Ok;
    request.caption = dorvik::texts::applicationTitle();
    request.text = text;
    platform::showMessage(request);
}

} // namespace

TFrmGerarEtiquetas::TFrmGerarEtiquetas(const QString &programFolder, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , m_programFolder(programFolder)
{
    buildWindow();
    m_reportPreview = [this](const QList<dorvik::ReportPage> &pages) { dorvik::showLabelPreview(pages, this); };
    FormCreate();
}

TFrmGerarEtiquetas::~TFrmGerarEtiquetas() = default;

QLineEdit *TFrmGerarEtiquetas::addField(QWidget *box, const QString &objectName, const QString &caption, int x,
                                        int y, int width)
{
    auto *label = new QLabel(caption, box);
    label->setFont(captionFont());
    label->setGeometry(x, y, width, kCaptionHeight);
    auto *edit = new QLineEdit(box);
    edit->setObjectName(objectName);
    edit->setFont(fieldFont());
    edit->setGeometry(x, y + kCaptionHeight, width, kFieldHeight);
    label->setBuddy(edit);
    edit->setAccessibleName(caption);
    edit->installEventFilter(this);
    return edit;
}

void TFrmGerarEtiquetas::buildWindow()
{
    setObjectName(QStringLiteral("FrmGerarEtiquetas"));
    setWindowTitle(QStringLiteral("Dorvik"));
    setFixedSize(kClientWidth, kClientHeight);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kActiveCaptionColour);
    setPalette(colours);
    setAutoFillBackground(true);
    setFont(captionFont());

    gbCliente = new QGroupBox(QStringLiteral("DADOS CLIENTE"), this);
    gbCliente->setFont(captionFont());
    gbCliente->setGeometry(8, 4, 871, 288);
    // Five rows of captioned fields, each read left to right.
    constexpr int row1 = 20, row2 = 72, row3 = 124, row4 = 176, row5 = 228;
    EdtCodigoCliente = addField(gbCliente, QStringLiteral("EdtCodigoCliente"), QStringLiteral("CODIGO"), 10, row1, 120);
    EdtRazaoSocial = addField(gbCliente, QStringLiteral("EdtRazaoSocial"), QStringLiteral("RAZÃO SOCIAL"), 138, row1, 723);
    EdtLogradouro = addField(gbCliente, QStringLiteral("EdtLogradouro"), QStringLiteral("LOGRADOURO"), 10, row2, 700);
    EdtNumero = addField(gbCliente, QStringLiteral("EdtNumero"), QStringLiteral("NÚMERO"), 718, row2, 143);
    EdtComplemento = addField(gbCliente, QStringLiteral("EdtComplemento"), QStringLiteral("COMPLEMENTO"), 10, row3, 560);
    EdtCPF_CNPJ = addField(gbCliente, QStringLiteral("EdtCPF_CNPJ"), QStringLiteral("CPF/CNPJ"), 578, row3, 283);
    EdtBairro = addField(gbCliente, QStringLiteral("EdtBairro"), QStringLiteral("BAIRRO"), 10, row4, 380);
    EdtCep = addField(gbCliente, QStringLiteral("EdtCep"), QStringLiteral("CEP"), 398, row4, 150);
    EdtContato = addField(gbCliente, QStringLiteral("EdtContato"), QStringLiteral("CONTATO"), 556, row4, 305);
    EdtUF = addField(gbCliente, QStringLiteral("EdtUF"), QStringLiteral("UF"), 10, row5, 60);
    EdtMunic = addField(gbCliente, QStringLiteral("EdtMunic"), QStringLiteral("MUNICÍPIO DESTINATÁRIO"), 78, row5, 400);
    EdtFone = addField(gbCliente, QStringLiteral("EdtFone"), QStringLiteral("FONE"), 486, row5, 190);
    EdtPais = addField(gbCliente, QStringLiteral("EdtPais"), QStringLiteral("PAÍS"), 684, row5, 177);

    gbVolume = new QGroupBox(QStringLiteral("VOLUME"), this);
    gbVolume->setFont(captionFont());
    gbVolume->setGeometry(8, 296, 600, 104);
    auto *lblQtd = new QLabel(QStringLiteral("QUANTIDADE: "), gbVolume);
    lblQtd->setGeometry(12, 28, 100, kCaptionHeight);
    EdtQtd = new QLineEdit(QStringLiteral("1"), gbVolume);
    EdtQtd->setObjectName(QStringLiteral("EdtQtd"));
    EdtQtd->setGeometry(112, 20, 140, kFieldHeight);
    lblQtd->setBuddy(EdtQtd);
    EdtQtd->setAccessibleName(lblQtd->text().remove(QLatin1Char(':')).trimmed());
    auto *lblEspecie = new QLabel(QStringLiteral("ESPÉCIE: "), gbVolume);
    lblEspecie->setGeometry(12, 66, 100, kCaptionHeight);
    EdtEspecie = new QLineEdit(QStringLiteral("CAIXA"), gbVolume);
    EdtEspecie->setObjectName(QStringLiteral("EdtEspecie"));
    EdtEspecie->setGeometry(112, 58, 476, kFieldHeight);
    lblEspecie->setBuddy(EdtEspecie);
    EdtEspecie->setAccessibleName(lblEspecie->text().remove(QLatin1Char(':')).trimmed());
    for (QLineEdit *edit : {EdtQtd, EdtEspecie}) {
        edit->setFont(fieldFont());
        edit->installEventFilter(this);
    }

    btnGerar = new QPushButton(QStringLiteral("GERAR"), this);
    btnGerar->setObjectName(QStringLiteral("btnGerar"));
    btnGerar->setFont(captionFont());
    btnGerar->setGeometry(628, 318, 240, 60);
    // Enter on the focused button presses it, as on the desktops the window was made for.
    btnGerar->setAutoDefault(true);
    btnGerar->setEnabled(false);
    connect(btnGerar, &QPushButton::clicked, this, [this] { platform::Application::guarded([this] { btnGerarClick(); }); });

    const QList<QLineEdit *> order = fields();
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order.at(i), order.at(i + 1));
    setTabOrder(order.last(), btnGerar);
    EdtQtd->setFocus();
}

QList<QLineEdit *> TFrmGerarEtiquetas::fields() const
{
    return {EdtQtd,      EdtEspecie, EdtCodigoCliente, EdtRazaoSocial, EdtLogradouro,
            EdtNumero,   EdtComplemento, EdtCPF_CNPJ,  EdtBairro,      EdtCep,
            EdtContato,  EdtUF,      EdtMunic,         EdtFone,        EdtPais};
}

void TFrmGerarEtiquetas::setReportPreview(std::function<void(const QList<dorvik::ReportPage> &)> preview)
{
    m_reportPreview = std::move(preview);
}

void TFrmGerarEtiquetas::FormCreate()
{
    // Also the limits of a later lookup that tries the connection again.
    ADOConexao.setConnectTimeout(dorvik::kConnectTimeoutSeconds);
    ADOConexao.setCommandTimeout(dorvik::kCommandTimeoutSeconds);

    const std::optional<dorvik::ConexaoSettings> settings = dorvik::readConexaoSettings(m_programFolder);
    if (!settings) {
        platform::MessageRequest request;
        request.style = platform::MessageStyle::MessageDialog;
        request.icon = platform::MessageIcon::Error;
        request.buttons = unsigned(platform::MessageButton::Ok);
        request.defaultButton = platform::MessageButton::Ok;
        request.text = dorvik::texts::iniMissing();
        platform::showMessage(request);
        platform::Application::requestTerminate();
        return;
    }

    QString password;
    try {
        password = platform::Installation::current().vidoraPassword();
    } catch (const platform::Error &error) {
        // The installation's own message says which file is wrong and what to do about it.
        platform::Application::showError(error);
        return;
    }

    try {
        ADOConexao.setConnectionString(dorvik::connectionString(*settings, password));
        ADOConexao.open();
    } catch (const std::exception &) {
        // Whatever the reason, the user is told only that the connection data are wrong.
        showPlainBox(dorvik::texts::invalidConnection());
        return;
    }
    btnGerar->setEnabled(true);
}

void TFrmGerarEtiquetas::EdtCodigoClienteExit()
{
    const QString code = EdtCodigoCliente->text();
    if (code.isEmpty())
        return;
    EdtRazaoSocial->setFocus(Qt::OtherFocusReason);
    // After a failed start the lookup tries the connection again; "GERAR" stays as it was.
    if (!ADOConexao.isOpen())
        ADOConexao.open();
    const std::optional<dorvik::CustomerAddress> found = dorvik::findCustomer(ADOConexao, code);
    if (!found) {
        showPlainBox(dorvik::texts::customerNotFound());
        return;
    }
    EdtRazaoSocial->setText(found->razaoSocial);
    EdtLogradouro->setText(found->logradouro);
    EdtNumero->setText(found->numero);
    EdtComplemento->setText(found->complemento);
    EdtCPF_CNPJ->setText(found->cpfCnpj);
    EdtBairro->setText(found->bairro);
    EdtCep->setText(found->cep);
    EdtFone->setText(found->fone);
    EdtPais->setText(found->pais);
    EdtUF->setText(found->uf);
    EdtMunic->setText(found->municipio);
}

void TFrmGerarEtiquetas::btnGerarClick()
{
    dorvik::LabelFields label;
    label.nomcli = EdtRazaoSocial->text();
    label.end1 = EdtLogradouro->text();
    label.numero = EdtNumero->text();
    label.ref1 = EdtComplemento->text();
    label.documento = EdtCPF_CNPJ->text();
    label.obscliente = EdtContato->text();
    label.baidados = EdtBairro->text();
    label.cep1 = EdtCep->text();
    label.fon1 = EdtFone->text();
    label.pais = EdtPais->text();
    label.siglaUF = EdtUF->text();
    label.nomeMunic = EdtMunic->text();
    label.especie = EdtEspecie->text();
    try {
        dorvik::runLabels(ADOConexao, label, EdtQtd->text(), [this](const sql::RecordSet &rows) {
            m_reportPreview(dorvik::buildLabelPages(rows));
        });
    } catch (const dorvik::QuantityRefused &refused) {
        showPlainBox(refused.message());
    }
}

bool TFrmGerarEtiquetas::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves on to the next control of the tab order; the field never sees it.
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == EdtCodigoCliente) {
        // Leaving the field means moving to another control of this window (the new focus widget
        // is already set when the field hears of it), not the window losing the activation to a
        // message box or another program, nor the window closing.
        QWidget *next = QApplication::focusWidget();
        if (next && next != EdtCodigoCliente && isAncestorOf(next))
            platform::Application::guarded([this] { EdtCodigoClienteExit(); });
    }
    return QWidget::eventFilter(watched, event);
}
