// woo-local-store: the local store as a program, for the demo and benchmarks.
//   woo-local-store --port 8089 --key ck_... --secret cs_... [--seed file.json]
//                   [--latency-ms N] [--journal file.jsonl] [--decimal-comma]
// Prints its base URL once it accepts requests and runs until SIGINT or SIGTERM.

#include "localstore/LocalStore.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

namespace {

const char *usage
    = "usage: woo-local-store --port N --key ck_... --secret cs_... [--seed file.json]\n"
      "                       [--latency-ms N] [--journal file.jsonl] [--decimal-comma]\n";

// "--name value" pairs; a flag without a value maps to "".
std::map<std::string, std::string> readArguments(int argc, char **argv)
{
    std::map<std::string, std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name.rfind("--", 0) != 0)
            throw std::invalid_argument("unexpected argument " + name);
        const bool flag = name == "--decimal-comma";
        if (!flag && i + 1 >= argc)
            throw std::invalid_argument(name + " needs a value");
        arguments[name] = flag ? std::string() : argv[++i];
    }
    return arguments;
}

localstore::StoreConfig configFrom(const std::map<std::string, std::string> &arguments)
{
    localstore::StoreConfig config;
    for (const char *required : { "--port", "--key", "--secret" }) {
        if (arguments.count(required) == 0)
            throw std::invalid_argument(std::string(required) + " is required");
    }
    config.port = std::stoi(arguments.at("--port"));
    config.consumerKey = arguments.at("--key");
    config.consumerSecret = arguments.at("--secret");
    if (arguments.count("--latency-ms") != 0)
        config.latency = std::chrono::milliseconds(std::stoll(arguments.at("--latency-ms")));
    if (arguments.count("--journal") != 0)
        config.journalPath = arguments.at("--journal");
    if (arguments.count("--decimal-comma") != 0)
        config.decimalSeparator = ',';
    return config;
}

} // namespace

int main(int argc, char **argv)
{
    // Blocked here, the signals stay blocked in httplib's threads and reach sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const std::map<std::string, std::string> arguments = readArguments(argc, argv);
        localstore::LocalStore store(configFrom(arguments));
        if (arguments.count("--seed") != 0)
            store.seedFile(arguments.at("--seed"));
        store.start();
        std::cout << store.baseUrl() << std::endl;
        int received = 0;
        sigwait(&stopSignals, &received);
        store.stop();
    } catch (const std::exception &error) {
        std::cerr << "woo-local-store: " << error.what() << '\n' << usage;
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
