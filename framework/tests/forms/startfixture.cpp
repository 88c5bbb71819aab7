#include "startfixture.h"

#include "dbfixture.h"
#include "formsfixture.h"

#include "framework/tconexao.h"
#include "framework/tdmdataaccess.h"
#include "framework/tnucleo.h"
#include "platform/dialogs.h"
#include "platform/installation.h"

namespace startfixture {

Environment::Environment() = default;
Environment::~Environment() = default;

void Environment::initTestCase()
{
    m_install = std::make_unique<dbfixture::Installation>();
}

void Environment::cleanupTestCase()
{
    m_install.reset();
}

void Environment::init()
{
    m_install->resetFrameworkTables();
    m_dialogs = std::make_unique<platform::ScriptedDialogService>();
}

void Environment::cleanup()
{
    formsfixture::cancelModalActions();
    m_dialogs.reset();
    formsfixture::removeTemp();
    formsfixture::removeConfig();
    formsfixture::settleTerminateRequest();
}

Start::Start(const QByteArray &config)
{
    formsfixture::writeConfig(config);
    dmDataAccess = new TdmDataAccess();
    Nucleo = new TNucleo(nullptr);
    Nucleo->SetModulo(5);
    Nucleo->Conexao->SetUsuario(QStringLiteral("vidora"));
    Nucleo->Conexao->SetSenha(platform::Installation::current().vidoraPassword());
}

Start::~Start()
{
    delete Nucleo;
    Nucleo = nullptr;
    delete dmDataAccess;
    dmDataAccess = nullptr;
}

bool Start::conectar(const QString &sistema)
{
    return Nucleo->Conexao->Conectar(sistema, QString(), QString(), true);
}

QByteArray config(const QByteArray &extra, bool withServer)
{
    QByteArray text = "[Conexao]\r\n";
    if (withServer)
        text += "Server=(embedded)\r\nDatabase=Pluvet\r\n";
    text += "Password=1\r\nODBC=VIDORA\r\n";
    return text + extra;
}

QStringList boxes(const platform::ScriptedDialogService &dialogs)
{
    QStringList shown;
    for (const platform::MessageRequest &request : dialogs.requests()) {
        if (request.text.startsWith(QStringLiteral("O Sistema não conseguiu Identificar MAC")))
            continue;
        shown << request.caption + QStringLiteral(": ") + request.text.section(QLatin1Char('\n'), 0, 0).trimmed();
    }
    return shown;
}

} // namespace startfixture
