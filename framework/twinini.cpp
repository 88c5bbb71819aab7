#include "twinini.h"
#include "tmsn.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/inifile.h"
#include "platform/textfile.h"
#include <QDir>
#include <QFileInfo>

namespace {

const QString conexao = QStringLiteral("Conexao");
const QString rede = QStringLiteral("REDE");

// Delphi's ReadInteger: the whole value must be a number, else the default.
qint32 readWhole(const platform::IniFile &ini, const QString &section, const QString &key, const QString &defaultText,
                 qint32 defaultValue)
{
    bool ok = false;
    const qint32 value = ini.readString(section, key, defaultText).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

} // namespace

QString TWinini::CaminhoArquivo(const QString &nomeArquivo)
{
    const QString nome = nomeArquivo.trimmed().isEmpty() ? QStringLiteral("config.ini") : nomeArquivo;
    QString pasta = platform::programFolder();
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta + nome;
}

bool TWinini::Carregar(const QString &nomeArquivo)
{
    const QString caminho = CaminhoArquivo(nomeArquivo);
    const QFileInfo pedido(caminho);
    // File names beside the program are matched without regard to letter case.
    const QString achado = platform::findInFolder(pedido.absolutePath(), pedido.fileName());
    const QFileInfo arquivo(achado);
    if (!arquivo.exists()) {
        const QString aviso = QStringLiteral("O arquivo ") + nomeArquivo + QStringLiteral(" não foi encontrado");
        if (Mensagens) {
            Mensagens->Informa(aviso);
        } else {
            platform::MessageRequest request;
            request.icon = platform::MessageIcon::Information;
            request.caption = QStringLiteral("Pluvet");
            request.text = aviso;
            platform::showMessage(request);
        }
        return false;
    }

    if (!arquivo.isFile() || !arquivo.isReadable())
        throw platform::FileError(QStringLiteral("Não foi possível ler o arquivo ") + QDir::toNativeSeparators(achado));
    const platform::IniFile ini(achado);
    m_server = ini.readString(conexao, QStringLiteral("Server"));
    m_database = ini.readString(conexao, QStringLiteral("Database"));
    m_serverCentral = ini.readString(conexao, QStringLiteral("ServerCentral"));
    m_databaseCentral = ini.readString(conexao, QStringLiteral("DatabaseCentral"));
    m_usuario = ini.readString(conexao, QStringLiteral("USUARIO"), QStringLiteral("vidora"));
    m_password = readWhole(ini, conexao, QStringLiteral("Password"), QStringLiteral("1"), 1);
    m_dataSistema = readWhole(ini, conexao, QStringLiteral("DATASISTEMA"), QStringLiteral("1"), 1);
    m_checaFormatoData = readWhole(ini, conexao, QStringLiteral("CHECAFORMATODATA"), QStringLiteral("1"), 1);
    m_odbc = ini.readString(conexao, QStringLiteral("ODBC"), QStringLiteral("VIDORA"));
    m_ti = readWhole(ini, conexao, QStringLiteral("TI"), QStringLiteral("1"), 1);
    m_computador = readWhole(ini, conexao, QStringLiteral("COMPUTADOR"), QStringLiteral("0"), 0);
    m_selecionaComputador = readWhole(ini, rede, QStringLiteral("SELECIONACOMPUTADOR"), QStringLiteral("0"), 0);
    m_caminhoRede = ini.readString(rede, QStringLiteral("caminhorede"));
    return true;
}
