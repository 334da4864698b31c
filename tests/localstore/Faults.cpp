/*
 * Builds Fault values through named factories, each setting only the fields its kind uses, and
 * keeps a mutex-guarded list of rules that match requests by method and whole path. take returns
 * the first matching rule's fault and counts one use against it; a rule added for a number of
 * requests is removed when that count runs out.
 */
#include "localstore/Faults.h"

namespace localstore {

Fault Fault::respond(int status, std::string body, std::string contentType)
{
    Fault fault;
    fault.status = status;
    fault.body = std::move(body);
    fault.contentType = std::move(contentType);
    return fault;
}

Fault Fault::withHeader(std::string name, std::string value) const
{
    // Returns a changed copy; the fault it is called on is left as it was.
    Fault fault = *this;
    fault.headers.emplace_back(std::move(name), std::move(value));
    return fault;
}

Fault Fault::htmlPage(int status, std::string html)
{
    return respond(status, std::move(html), "text/html; charset=UTF-8");
}

Fault Fault::captchaPage()
{
    return htmlPage(503,
        "<!DOCTYPE html>\n<html><head><title>Verificação de segurança</title></head>"
        "<body><h1>Confirme que você não é um robô</h1>"
        "<form method=\"post\"><div class=\"captcha\"></div></form></body></html>\n");
}

Fault Fault::delayBy(std::chrono::milliseconds delay)
{
    Fault fault;
    fault.kind = Kind::Delay;
    fault.delay = delay;
    return fault;
}

Fault Fault::dropConnection()
{
    Fault fault;
    fault.kind = Kind::Drop;
    return fault;
}

// For Drip, delay holds the pause between two bytes.
Fault Fault::drip(std::chrono::milliseconds pause)
{
    Fault fault;
    fault.kind = Kind::Drip;
    fault.status = 200;
    fault.contentType = "application/json; charset=UTF-8";
    fault.delay = pause;
    return fault;
}

Fault Fault::flood(std::size_t bytes, bool declaredLength)
{
    Fault fault;
    fault.kind = Kind::Flood;
    fault.status = 200;
    fault.contentType = "application/json; charset=UTF-8";
    fault.bytes = bytes;
    fault.declaredLength = declaredLength;
    return fault;
}

Fault Fault::applyThenDrop()
{
    Fault fault;
    fault.kind = Kind::AnswerThenDrop;
    return fault;
}

void Faults::add(const std::string &method, const std::string &pathPattern, Fault fault, int times)
{
    // A rule for zero requests could never fire, so it is not stored.
    if (times == 0)
        return;
    const std::lock_guard lock(m_mutex);
    // The pattern is compiled here, once, not on every request.
    m_rules.push_back({ method, std::regex(pathPattern), std::move(fault), times });
}

std::optional<Fault> Faults::take(const std::string &method, const std::string &path)
{
    const std::lock_guard lock(m_mutex);
    for (auto rule = m_rules.begin(); rule != m_rules.end(); ++rule) {
        // "*" matches any method. regex_match requires the whole path to match, not just part of
        // it.
        if ((rule->method != "*" && rule->method != method) || !std::regex_match(path, rule->path))
            continue;
        // Copied before the rule may be erased, so the fault returned stays valid.
        Fault fault = rule->fault;
        // Example: added with times 2, the first take leaves 1 and the second reaches 0 and erases
        // the rule. A rule added as always is never counted down.
        if (rule->remaining != always && --rule->remaining == 0)
            m_rules.erase(rule);
        return fault;
    }
    return std::nullopt;
}

void Faults::clear()
{
    const std::lock_guard lock(m_mutex);
    m_rules.clear();
}

} // namespace localstore
