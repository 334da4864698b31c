/*
 * Runs a seeded local store in a forked child process and talks to it over two pipes. The parent
 * writes one byte "r" per report; the child answers with "name value" lines ended by "end". The
 * constructor forks, and the child builds, seeds and starts the store, then sends its base URL as
 * the first line; the parent fails unless that line starts with "http". In the child, ReportMaker
 * clears the store's journal at each report, so every count covers only the time since the
 * previous one. The destructor closes the command pipe, which ends the child's loop, and then
 * waits for the child.
 */
#include "BenchStore.h"

#include "localstore/LocalStore.h"

#include <map>
#include <regex>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes until every byte is out. A write that returns 0 or an error ends the loop quietly, so the
// rest of the text is dropped.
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

// One line without its end; what is left when the other side closed.
std::string readLine(int fd)
{
    // Reads one byte at a time, so nothing past the newline is taken from the pipe and the next
    // line stays whole. When the other end closes, the loop ends with whatever was read, possibly
    // "".
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

// Ids count up from 100, each group followed by its subgroups. With 2 groups of 3 subgroups: group
// 1 is 100 and its subgroups are 101..103; group 2 is 104 and its subgroups are 105..107. Slugs
// are "g" for a group and "g-s" for a subgroup.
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

const std::string uploadsPrefix = "/wp-content/uploads/";

// "PUT /wp-json/wc/v3/products/categories/123" counts as ".../categories/<id>".
std::string routeOf(const localstore::JournalEntry &entry)
{
    // "$1" puts back the slash or end that followed the digits, so each numeric segment becomes
    // "/<id>" and the rest of the path stays as it was.
    static const std::regex id("/\\d+(/|$)");
    // Every upload path maps to one route, whatever the file name.
    if (entry.path.rfind(uploadsPrefix, 0) == 0)
        return entry.method + ' ' + uploadsPrefix + "<file>";
    return entry.method + ' ' + std::regex_replace(entry.path, id, "/<id>$1");
}

// Counts since the previous report, which the store's own totals do not give.
class ReportMaker {
public:
    explicit ReportMaker(localstore::LocalStore &store)
        : m_store(store)
    {
    }

    std::string next()
    {
        // The journal is awaited, read and cleared in that order. Clearing is what makes the next
        // report count only new requests.
        m_store.journal().awaitRecorded();
        std::map<std::string, long> routes;
        long calls = 0;
        for (const localstore::JournalEntry &entry : m_store.journal().entries()) {
            ++routes[routeOf(entry)];
            // The bool adds 1 only for paths outside the uploads prefix, so the store's fetches of
            // its own pictures appear under "route" lines but not in "calls".
            calls += entry.path.rfind(uploadsPrefix, 0) != 0;
        }
        m_store.journal().clear();
        // Connections are totals, so m_connections keeps the last total and the report gives the
        // difference. With totals of 5 and then 8, the reports say 5 and then 3.
        const std::size_t connections = m_store.acceptedConnections() - m_store.ownPictureFetches();
        std::string text = "calls " + std::to_string(calls) + "\nconnections "
            + std::to_string(connections - m_connections) + "\nproducts "
            + std::to_string(m_store.productCount()) + "\ncategories "
            + std::to_string(m_store.categoryCount()) + '\n';
        m_connections = connections;
        // std::map orders the route lines by route text.
        for (const auto &[route, count] : routes)
            text += "route " + route + ' ' + std::to_string(count) + '\n';
        return text + "end\n";
    }

private:
    localstore::LocalStore &m_store;
    std::size_t m_connections = 0;
};

// Answers a report for each "r" until the integrator closes its end.
[[noreturn]] void serve(const BenchStoreSetup &setup, int commands, int answers)
{
    try {
        localstore::StoreConfig config;
        config.consumerKey = BenchStore::consumerKey();
        config.consumerSecret = BenchStore::consumerSecret();
        config.latency = setup.latency;
        config.journalWholeRequests = false;
        // A connection is closed only by the client, so that the connections
        // counted are the integrator's own doing.
        config.requestsPerConnection = 1000000;
        // If anything here throws, the error line is the first thing the parent reads, and the
        // constructor's "http" check turns it into an exception.
        localstore::LocalStore store(config);
        store.seed(seedFor(setup));
        store.start();
        writeAll(answers, store.baseUrl() + '\n');
        ReportMaker reporter(store);
        char command = 0;
        // A read of 0 means the parent closed its end, which ends the loop and stops the store.
        while (::read(commands, &command, 1) == 1)
            writeAll(answers, reporter.next());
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
        // serve never returns. It ends with _exit, so the child runs none of the parent's
        // destructors or exit handlers that it copied in fork.
        serve(setup, commands[0], answers[1]);
    }
    ::close(commands[0]);
    ::close(answers[1]);
    m_toChild = commands[1];
    m_fromChild = answers[0];

    // The first line is the base URL, once the store accepts requests.
    m_baseUrl = readLine(m_fromChild);
    // A child that fails or dies before sending its URL gives either an "error: ..." line or "",
    // and both fail this check.
    if (m_baseUrl.rfind("http", 0) != 0)
        throw std::runtime_error("the store did not start: " + m_baseUrl);
}

BenchStore::~BenchStore()
{
    // Closing this end is what makes the child's read return 0, stop the store and exit, so
    // waitpid below does not wait forever.
    if (m_toChild >= 0)
        ::close(m_toChild); // the store stops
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

BenchStoreReport BenchStore::report()
{
    writeAll(m_toChild, "r");
    BenchStoreReport report;
    // A closed pipe yields "", and an error yields "error: ...". Both fall to the final else and
    // throw, so the loop cannot spin on end-of-file.
    for (std::string line = readLine(m_fromChild); line != "end"; line = readLine(m_fromChild)) {
        const std::size_t space = line.find(' ');
        const std::string name = line.substr(0, space);
        // A line without a space gives an empty value, and std::stol throws on it for every name
        // except "route".
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (name == "route")
            report.routes += value + '\n';
        else if (name == "calls")
            report.calls = std::stol(value);
        else if (name == "connections")
            report.connections = std::stol(value);
        else if (name == "products")
            report.products = std::stol(value);
        else if (name == "categories")
            report.categories = std::stol(value);
        else
            throw std::runtime_error("the store stopped: " + line);
    }
    return report;
}
