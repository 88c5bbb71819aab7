#include "tnucleo.h"
#include "delphitext.h"
#include "tconexao.h"
#include "tmsn.h"
#include "tparametro.h"
#include "twinini.h"
#include "platform/dialogs.h"
#include "platform/identity.h"
#include <QLabel>
#include <cerrno>
#include <QStatusBar>
#include <QWidget>

TNucleo *Nucleo = nullptr;

TNucleo::TNucleo(QObject *owner)
{
    Q_UNUSED(owner); // the owner never frees the core: it lives until the process ends
    Titulo = QStringLiteral("Pluvet");
    // The connection object keeps the module code of this moment (0) for the whole run.
    Conexao = new Tconexao(Modulo);
    DataAtual = QDate::currentDate();
    DataHoraAtual = QDateTime(DataAtual, QTime(0, 0));
    TIEscolhido = 0;
    ComputadorEscolhido.clear();
    Parametro = new Tparametro();
    // Made before the settings are read: the reader's missing-file notice goes through it.
    Mensagens = new Tmsn();
    Winini = new TWinini();
    Winini->Carregar(QStringLiteral("Config.ini"));
    Filial = Winini->GetIdFilial();
}

TNucleo::~TNucleo()
{
    delete Conexao;
    Conexao = nullptr;
    delete Parametro;
    Parametro = nullptr;
    delete Mensagens;
    Mensagens = nullptr;
    delete Winini;
    Winini = nullptr;
}

qint32 TNucleo::GetTI() const
{
    if (TIEscolhido != 0)
        return TIEscolhido;
    return Winini ? Winini->GetTI() : 0;
}

QDate TNucleo::DataServidor()
{
    const QDate hoje = QDate::currentDate();
    if (!Conexao || !Conexao->Conectado)
        return hoje;
    // Read as a date and time value, so any regional date format works.
    static const QString agora = QStringLiteral("select getdate() ");
    DataAtual = Conexao->ConsultaDataHora(agora).date();
    DataHoraAtual = Conexao->ConsultaDataHora(agora);
    return DataAtual;
}

QString TNucleo::TextoStatusBar(const QString &nomeForm, const QString &banco)
{
    return nomeForm.mid(3) + QStringLiteral(" [") + banco + QLatin1Char(']');
}

void TNucleo::AtualizaStatusBar(QStatusBar *barra, QWidget *form) const
{
    if (!barra || !form)
        return;
    // The bar's first panel is its first label; made when the bar has none yet.
    QLabel *painel = barra->findChild<QLabel *>(QStringLiteral("painel0"));
    if (!painel) {
        painel = new QLabel(barra);
        painel->setObjectName(QStringLiteral("painel0"));
        barra->insertWidget(0, painel);
    }
    painel->setFixedWidth(200);
    painel->setText(TextoStatusBar(form->objectName(), Conexao ? Conexao->GetBanco() : QString()));
}

QString PegaMacAddress()
{
    return platform::networkCardAddress();
}

QString PegaSerialMB()
{
    const auto registros = platform::cpuidLeaf1();
    QStringList grupos;
    for (const std::uint32_t registro : registros)
        grupos << QStringLiteral("%1").arg(registro, 8, 16, QLatin1Char('0')).toUpper();
    return grupos.join(QLatin1Char('-'));
}

QString NomeComputadorWindows()
{
    errno = 0;
    const QString nome = platform::computerName();
    const int codigo = errno;
    if (nome.isEmpty()) {
        // The host name could not be read: say so as the Windows call's failure was said.
        platform::MessageRequest request;
        request.style = platform::MessageStyle::MessageDialog;
        request.icon = platform::MessageIcon::Error;
        request.text = QStringLiteral("Ocorreu o erro ") + QString::number(codigo)
            + QStringLiteral(" ao procurar o nome do computador.");
        platform::showMessage(request);
    }
    return nome;
}

QString NomeComputador()
{
    if (Nucleo && !framework::trimControls(Nucleo->ComputadorEscolhido).isEmpty())
        return Nucleo->ComputadorEscolhido;
    return NomeComputadorWindows();
}

QString UsuarioWindows()
{
    return platform::userName();
}

QString PegaIP()
{
    return platform::localIPv4Address();
}
