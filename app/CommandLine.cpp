/*
 * Turns the arguments after the program name into a run mode, and gives the help and version
 * texts. The argument count is checked before the table lookup, so an Invalid result always
 * carries a message and every other result has an empty one.
 */
#include "app/CommandLine.h"

#include <utility>

CommandLine readCommandLine(const QStringList &arguments)
{
    // Matching is exact and case-sensitive; "-h" and "--help" both give Help.
    static const std::pair<const char *, RunMode> options[] = {
        { "--catalog", RunMode::Catalog },
        { "--orders", RunMode::Orders },
        { "--service", RunMode::Service },
        { "--help", RunMode::Help },
        { "-h", RunMode::Help },
        { "--version", RunMode::Version },
    };
    if (arguments.isEmpty())
        return {};
    // Checked first, so "--catalog --orders" is refused even though each option alone is known.
    if (arguments.size() > 1)
        return { RunMode::Invalid, QStringLiteral("Use apenas uma opção por vez.") };
    for (const auto &[name, mode] : options) {
        if (arguments.first() == QLatin1String(name))
            return { mode, {} };
    }
    // Example: "--foo" gives Invalid with a message that names "--foo".
    return { RunMode::Invalid, QStringLiteral("Opção desconhecida: %1").arg(arguments.first()) };
}

QString usageText()
{
    return QStringLiteral(
        "Uso: integrador [opção]\n"
        "Sem opção, abre a janela do integrador.\n"
        "\n"
        "  --catalog   envia o catálogo de produtos à loja uma vez, sem janela\n"
        "  --orders    importa os pedidos da loja uma vez, sem janela\n"
        "  --service   executa as duas integrações nos intervalos das configurações,\n"
        "              sem janela, até receber SIGTERM ou SIGINT (termina a execução\n"
        "              em andamento antes de sair)\n"
        "  --help      mostra esta ajuda\n"
        "  --version   mostra a versão\n"
        "\n"
        "Sem janela, as configurações são lidas de settings.xml na pasta atual e cada\n"
        "linha do andamento vai para a saída padrão.\n"
        "\n"
        "Códigos de saída:\n"
        "  0  integração concluída (ou serviço encerrado por sinal)\n"
        "  1  a integração terminou com erro\n"
        "  2  configurações ausentes ou inválidas, ou opção desconhecida\n"
        "  3  outro integrador já está em execução nesta pasta\n");
}

QString versionText()
{
    // INTEGRADOR_VERSION must expand to a string literal, since it is joined with the literals
    // around it.
    return QStringLiteral("integrador " INTEGRADOR_VERSION "\n");
}
