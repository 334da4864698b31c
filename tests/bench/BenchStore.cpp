#include "BenchStore.h"

#include "localstore/LocalStore.h"

#include <map>
#include <regex>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void writeAll(int fd, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += std::size_t(n);
    }
}

std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, std::size_t(n));
    return text;
}

localstore::Json seedFor(const BenchStoreSetup &setup)
{
    using localstore::Json;
    Json categories = Json::array();
    int id = 100;
    for (int g = 1; g <= setup.groups; ++g) {
        const int groupId = id++;
        categories.push_back({ { "id", groupId }, { "name", "Grupo " + std::to_string(g) },
            { "slug", std::to_string(g) } });
        for (int s = 1; s <= setup.subgroups; ++s)
            categories.push_back({ { "id", id++ },
                { "name", "Subgrupo " + std::to_string(g) + "-" + std::to_string(s) },
                { "slug", std::to_string(g) + "-" + std::to_string(s) }, { "parent", groupId } });
    }
    Json products = Json::array();
    for (int p = 1; p <= setup.products; ++p)
        products.push_back({ { "name", "Produto " + std::to_string(p) },
            { "sku", std::to_string(p) }, { "regular_price", "10.50" } });
    return { { "categories", categories }, { "products", products } };
}

// "PUT /wp-json/wc/v3/products/categories/123" counts as ".../categories/<id>".
std::string routesOf(localstore::Journal &journal)
{
    static const std::regex id("/\\d+(/|$)");
    // The store fetching the pictures products name, one file each.
    static const std::regex upload("^/wp-content/uploads/.*");
    std::map<std::string, int> counts;
    for (const localstore::JournalEntry &entry : journal.entries()) {
        const std::string path
            = std::regex_replace(entry.path, upload, "/wp-content/uploads/<file>");
        ++counts[entry.method + ' ' + std::regex_replace(path, id, "/<id>$1")];
    }
    std::string text;
    for (const auto &[route, count] : counts)
        text += route + ' ' + std::to_string(count) + '\n';
    return text;
}

[[noreturn]] void serve(const BenchStoreSetup &setup, int commands, int answers)
{
    try {
        localstore::StoreConfig config;
        config.consumerKey = BenchStore::consumerKey();
        config.consumerSecret = BenchStore::consumerSecret();
        config.latency = setup.latency;
        localstore::LocalStore store(config);
        store.seed(seedFor(setup));
        store.start();
        writeAll(answers, store.baseUrl() + '\n');
        char command = 0;
        if (::read(commands, &command, 1) == 1)
            writeAll(answers, routesOf(store.journal()));
        store.stop();
    } catch (const std::exception &e) {
        writeAll(answers, std::string("error: ") + e.what() + '\n');
    }
    ::close(answers);
    ::_exit(0);
}

} // namespace

BenchStore::BenchStore(const BenchStoreSetup &setup)
{
    int commands[2];
    int answers[2];
    if (::pipe(commands) != 0 || ::pipe(answers) != 0)
        throw std::runtime_error("pipe failed");
    m_child = ::fork();
    if (m_child < 0)
        throw std::runtime_error("fork failed");
    if (m_child == 0) {
        ::close(commands[1]);
        ::close(answers[0]);
        serve(setup, commands[0], answers[1]);
    }
    ::close(commands[0]);
    ::close(answers[1]);
    m_toChild = commands[1];
    m_fromChild = answers[0];

    // The first line is the base URL, once the store accepts requests.
    char c;
    while (::read(m_fromChild, &c, 1) == 1 && c != '\n')
        m_baseUrl += c;
    if (m_baseUrl.rfind("http", 0) != 0)
        throw std::runtime_error("the store did not start: " + m_baseUrl);
}

BenchStore::~BenchStore()
{
    if (m_toChild >= 0)
        ::close(m_toChild); // a store still waiting stops without a report
    if (m_fromChild >= 0)
        ::close(m_fromChild);
    if (m_child > 0)
        ::waitpid(m_child, nullptr, 0);
}

const char *BenchStore::consumerKey()
{
    return "ck_0123456789abcdef0123456789abcdef01234567";
}

const char *BenchStore::consumerSecret()
{
    return "cs_89abcdef0123456789abcdef0123456789abcdef";
}

std::string BenchStore::callsByRoute()
{
    writeAll(m_toChild, "c");
    std::string report = readAll(m_fromChild);
    ::close(m_toChild);
    ::close(m_fromChild);
    m_toChild = m_fromChild = -1;
    ::waitpid(m_child, nullptr, 0);
    m_child = -1;
    return report;
}
