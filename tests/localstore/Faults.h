#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace localstore {

// What goes wrong with a request instead of (or before) its normal answer.
struct Fault {
    enum class Kind { Respond, Delay, Drop, Drip, Flood, AnswerThenDrop };

    Kind kind = Kind::Respond;
    int status = 500;
    std::string body;
    std::string contentType;
    std::chrono::milliseconds delay { 0 }; // for Drip: between two bytes
    std::size_t bytes = 0; // Flood
    bool declaredLength = false; // Flood
    std::vector<std::pair<std::string, std::string>> headers; // Respond

    // This status and body instead of the store's answer.
    static Fault respond(
        int status, std::string body, std::string contentType = "application/json; charset=UTF-8");
    // This fault's answer with one more header ("Retry-After", say).
    Fault withHeader(std::string name, std::string value) const;
    // An HTML page, as a hosting firewall or an error page answers.
    static Fault htmlPage(int status, std::string html);
    // The "are you human" page a hosting firewall puts before the store (503).
    static Fault captchaPage();
    // The normal answer, late.
    static Fault delayBy(std::chrono::milliseconds delay);
    // The connection closed without any answer.
    static Fault dropConnection();
    // A 200 answer that never ends: one byte, then a pause, and again, until
    // the client hangs up or the store stops.
    static Fault drip(std::chrono::milliseconds pause = std::chrono::seconds(1));
    // A 200 answer of that many bytes, made as it is sent; chunked unless its
    // length is declared up front.
    static Fault flood(std::size_t bytes, bool declaredLength = false);
    // The request done (an order's status changed, say), then the connection
    // closed before the answer went out, as a proxy timing out does.
    static Fault applyThenDrop();
};

// Faults by route: the method ("*" for any) and a regular expression that must
// match the whole path ("/wp-json/wc/v3/orders/\\d+"). Thread-safe.
class Faults {
public:
    static constexpr int always = -1;

    // For the next `times` matching requests, or always. The first rule added wins.
    void add(
        const std::string &method, const std::string &pathPattern, Fault fault, int times = always);
    // The fault for this request, counted as used; nothing when no rule matches.
    std::optional<Fault> take(const std::string &method, const std::string &path);
    void clear();

private:
    struct Rule {
        std::string method;
        std::regex path;
        Fault fault;
        int remaining;
    };

    std::mutex m_mutex;
    std::vector<Rule> m_rules;
};

} // namespace localstore
