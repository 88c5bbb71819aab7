/*
 * Shows the framework's message boxes and fetches numbered message texts from a table in the
 * chosen language. Mensagem closes the wait window and picks the text, taking it from the table
 * when a number is given. It maps the kind byte to an icon, buttons and a default button through
 * estiloDoTipo, then shows the box through the platform layer. Only numbered texts need the core's
 * connection.
 */
#include "tmsn.h"
#include "delphitext.h"
#include "frmaguardar.h"
#include "tconexao.h"
#include "tnucleo.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

Tmsn *Mensagens = nullptr;

namespace {

struct Estilo {
    platform::MessageIcon icon;
    platform::MessageButtons buttons;
    platform::MessageButton defaultButton;
    // Set only for the Yes/No kinds, and only for these can Mensagem return true.
    bool pergunta;
};

Estilo estiloDoTipo(quint8 tipo)
{
    using platform::MessageButton;
    using platform::MessageIcon;
    const platform::MessageButtons simNao = MessageButton::Yes | MessageButton::No;
    switch (tipo) {
    case 1:
    case 4:
        return {MessageIcon::Question, simNao, MessageButton::Yes, true};
    case 5:
        return {MessageIcon::Question, simNao, MessageButton::No, true};
    case 2:
        return {MessageIcon::Warning, unsigned(MessageButton::Ok), MessageButton::Ok, false};
    case 6:
        return {MessageIcon::Error, unsigned(MessageButton::Ok), MessageButton::Ok, false};
    default: // 0, 3 and every kind above 6
        return {MessageIcon::Information, unsigned(MessageButton::Ok), MessageButton::Ok, false};
    }
}

} // namespace

Tmsn::Tmsn()
    : Tabela(QStringLiteral("zsismensagem"))
{
    // The window made at start-up stays hidden; from now on this one is the wait window.
    frmAguardar = new TfrmAguardar(nullptr);
}

void Tmsn::FechaAguarde()
{
    if (frmAguardar)
        frmAguardar->close();
}

QString Tmsn::CodigoIdioma() const
{
    // Any Idioma other than 1 or 2 falls back to PTB.
    switch (Idioma) {
    case 1:
        return QStringLiteral("ENG");
    case 2:
        return QStringLiteral("ESP");
    default:
        return QStringLiteral("PTB");
    }
}

void Tmsn::CarregaMensagem(qint32 numero)
{
    if (!Nucleo || !Nucleo->Conexao)
        throw platform::Error(QStringLiteral("Não há conexão com o banco de dados para ler a mensagem ")
                              + QString::number(numero) + QLatin1Char('.'));
    const QString sql = QStringLiteral("select mensagem from ") + Tabela + QStringLiteral(" where id =")
        + QString::number(numero) + QStringLiteral(" and ling=") + Aspas(CodigoIdioma());
    QString texto;
    Nucleo->Conexao->Consulta(sql, QStringList{QString()}, texto);
    // Texto is replaced only after the query returns, so a query that throws leaves the previous
    // text in place.
    Texto = texto;
}

bool Tmsn::Mensagem(qint32 numero, const QString &texto, const QString &titulo, quint8 tipo)
{
    // The wait window is closed before every box, information boxes included.
    FechaAguarde();

    platform::MessageRequest request;
    request.style = platform::MessageStyle::MessageBox;
    // A caption that is empty or holds only control characters takes the default.
    request.caption = framework::trimControls(titulo).isEmpty() ? QStringLiteral("Pluvet") : titulo;
    if (numero != 0) {
        CarregaMensagem(numero);
        request.text = Texto;
    } else {
        request.text = texto;
    }
    const Estilo estilo = estiloDoTipo(tipo);
    request.icon = estilo.icon;
    request.buttons = estilo.buttons;
    request.defaultButton = estilo.defaultButton;

    const platform::MessageButton resposta = platform::showMessage(request);
    // An information, warning or error box always yields false, whatever button closes it.
    return estilo.pergunta && resposta == platform::MessageButton::Yes;
}

void Tmsn::Informa(const QString &texto)
{
    Mensagem(0, texto, QString(), 0);
}
