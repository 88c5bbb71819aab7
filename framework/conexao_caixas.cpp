#include "conexao_caixas.h"
#include <QStringList>

namespace framework {

namespace {

const QString quebra = QStringLiteral("\n\r");

} // namespace

QString textoCaixaServidor(const QString &erro, const QString &servidor, const QString &banco, bool comSenha)
{
    const QStringList linhas{
        QStringLiteral("URGENTE !!!"),
        QStringLiteral(" "),
        QStringLiteral("OCORREU UM ERRO NA TENTATIVA DE CONEXÃO ADO AO"),
        QStringLiteral("SERVIDOR DO SISTEMA."),
        QStringLiteral(" "),
        QStringLiteral("ERRO: "),
        erro,
        QStringLiteral(" "),
        QStringLiteral("VERIFIQUE SE O SERVIDOR ESTÁ FUNCIONANDO, OU"),
        QStringLiteral("SE A CONEXÃO ADO UTILIZADA ESTÁ CORRETAMENTE"),
        QStringLiteral("CONFIGURADA."),
        QStringLiteral("SERVIDOR: ") + servidor,
        QStringLiteral("BANCO: ") + banco,
        QStringLiteral("PASSWORD: ") + (comSenha ? QStringLiteral("SIM") : QStringLiteral("NAO")),
        QStringLiteral("EM CASO DE DÚVIDA CONSULTE O SUPORTE TÉCNICO"),
    };
    return linhas.join(quebra);
}

QString textoCaixaODBC(const QString &erro)
{
    const QStringList linhas{
        QStringLiteral("URGENTE !!!"),
        QStringLiteral(" "),
        QStringLiteral("OCORREU UM ERRO NA TENTATIVA DE CONEXÃO ODBC AO"),
        QStringLiteral("VERIFIQUE SE O SERVIDOR ESTÁ FUNCIONANDO, OU"),
        QStringLiteral("SE A CONEXÃO ADO UTILIZADA ESTÁ CORRETAMENTE"),
        QStringLiteral(" "),
        QStringLiteral("ERRO: "),
        erro,
        QStringLiteral(" "),
        QStringLiteral("EM CASO DE DÚVIDA CONSULTE O SUPORTE TÉCNICO "),
    };
    // This box alone ends with a lone CR.
    return linhas.join(quebra) + QLatin1Char('\r');
}

QString textoCaixaBanco(const QString &erro)
{
    const QStringList linhas{
        QStringLiteral("URGENTE !!!"),
        QStringLiteral(" "),
        QStringLiteral("OCORREU UM ERRO NA TENTATIVA DE CONEXÃO ADO AO"),
        QStringLiteral("BANCO DE DADOS DO SISTEMA."),
        QStringLiteral(" "),
        QStringLiteral("ERRO: "),
        erro,
        QStringLiteral(" "),
        QStringLiteral("VERIFIQUE SE O SERVIDOR ESTÁ FUNCIONANDO, OU"),
        QStringLiteral("SE O BANCO DE DADOS DO SISTEMA ESTÁ ATIVO, OU"),
        QStringLiteral("SE A CONEXÃO ADO UTILIZADA ESTÁ CORRETAMENTE"),
        QStringLiteral("CONFIGURADA."),
        QStringLiteral(" "),
        QStringLiteral("EM CASO DE DÚVIDA CONSULTE O SUPORTE TÉCNICO"),
    };
    return linhas.join(quebra);
}

QString textoCaixaBancoLocal(const QString &erro)
{
    const QStringList linhas{
        QStringLiteral("URGENTE !!!"),
        QStringLiteral(" "),
        QStringLiteral("OCORREU UM ERRO NA TENTATIVA DE CONEXÃO NO BD PARADOXO"),
        QStringLiteral("BANCO DE DADOS TEPORARIO."),
        QStringLiteral(" "),
        QStringLiteral("ERRO: "),
        erro,
        QStringLiteral(" "),
        QStringLiteral("VERIFIQUE SE ESTÃO TODOS EM SUAS RESPECTIVAS PASTAS, OU"),
        QStringLiteral(" "),
        QStringLiteral("EM CASO DE DÚVIDA CONSULTE O SUPORTE TÉCNICO"),
    };
    return linhas.join(quebra);
}

QString textoCaixaConfiguracao()
{
    const QStringList linhas{
        QStringLiteral("URGENTE !!!"),
        QStringLiteral(" "),
        QStringLiteral("OCORREU UM ERRO NA TENTATIVA DE CARREGAMENTO"),
        QStringLiteral("DO ARQUIVO INI."),
        QStringLiteral(" "),
        QStringLiteral("VERIFIQUE SE O ARQUIVO ESTA NA SUA RESPECTIVA PASTA"),
        QStringLiteral(" "),
        QStringLiteral("EM CASO DE DÚVIDA CONSULTE O SUPORTE TÉCNICO"),
    };
    return linhas.join(quebra);
}

} // namespace framework
