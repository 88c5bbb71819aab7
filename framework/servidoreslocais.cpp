#include "framework/servidoreslocais.h"

#include "framework/delphitext.h"
#include "platform/paradox.h"
#include "platform/textfile.h"
#include "sql/sqlerror.h"

#include <QDir>

QString ListaServidoresLocais::PastaTemp(const QString &pastaPrograma)
{
    return platform::findInFolder(pastaPrograma, QStringLiteral("TEMP"));
}

void ListaServidoresLocais::Abrir(const QString &pastaPrograma)
{
    Fechar();
    const QString pasta = PastaTemp(pastaPrograma);
    platform::openLocalFolderDatabase(pasta);
    platform::ParadoxTable tabela = platform::ParadoxTable::read(platform::findInFolder(pasta, QStringLiteral("Servers.db")));
    tabela.sortBy(QStringLiteral("nome"));

    QList<sql::Field> campos;
    for (const QString &coluna : tabela.columns())
        campos.append(sql::Field{coluna, sql::FieldType::Text, 0});
    QList<QVariantList> linhas;
    for (int i = 0; i < tabela.rowCount(); ++i) {
        QVariantList linha;
        for (const QString &valor : tabela.row(i))
            linha.append(valor);
        linhas.append(linha);
    }
    m_modelo.setRecordSet(sql::RecordSet(campos, linhas));
    m_aberta = true;
}

void ListaServidoresLocais::Fechar()
{
    m_modelo.setRecordSet(sql::RecordSet());
    m_aberta = false;
}

LinhaServidor ListaServidoresLocais::LinhaAtual() const
{
    const sql::RecordSet &registros = Registros();
    auto valor = [&registros](const QString &coluna) {
        if (registros.fieldIndex(coluna) < 0)
            throw sql::SqlError::fieldNotFound(coluna);
        // An empty list has no current row: every value reads as an empty text.
        if (registros.eof() || registros.bof())
            return QString();
        return framework::trimControls(registros.text(coluna));
    };
    LinhaServidor linha;
    linha.Servidor = valor(QStringLiteral("Server"));
    linha.Banco = valor(QStringLiteral("Database"));
    linha.Filial = valor(QStringLiteral("idfilial"));
    linha.ODBC = valor(QStringLiteral("odbc"));
    return linha;
}

QString ListaServidoresLocais::MensagemFalha(const QString &erro)
{
    const QString lfcr = QStringLiteral("\n\r");
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("URGENTE !!!") + lfcr + QStringLiteral(" ") + lfcr
        + QStringLiteral("OCORREU UM ERRO NA TENTATIVA DE CONEXÃO LOCAL") + lfcr
        + QStringLiteral("PARA IDENTIFICAR SERVIDORES DISPONÍVEIS DO SISTEMA.") + lfcr + QStringLiteral(" ") + lfcr
        + QStringLiteral("ERRO:") + crlf
        + erro + crlf
        + QStringLiteral("VERIFIQUE SE O SERVIDOR ESTÁ FUNCIONANDO, OU") + lfcr
        + QStringLiteral("SE O BANCO DE DADOS DO SISTEMA ESTÁ ATIVO, OU") + lfcr
        + QStringLiteral("SE A CONEXÃO ODBC UTILIZADA ESTÁ CORRETAMENTE") + lfcr
        + QStringLiteral("CONFIGURADA.") + lfcr + QStringLiteral(" ") + lfcr
        + QStringLiteral("EM CASO DE DÚVIDA CONSULTE O SUPORTE TÉCNICO");
}
