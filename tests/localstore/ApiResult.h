#pragma once

#include <nlohmann/json.hpp>

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace localstore {

using Json = nlohmann::ordered_json;

// One answer of the REST API: status, JSON body and the headers of that route.
struct ApiResult {
    int status = 200;
    Json body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// WordPress's error answer: {"code", "message", "data": {"status", ...}}. Thrown by
// the stores; the server answers with it, a batch turns it into an item error.
class ApiError : public std::exception {
public:
    ApiError(int status, const std::string &code, const std::string &message,
        const Json &extraData = Json::object());

    // An error that WordPress raises without data: the REST server answers 500
    // and "data" is null.
    static ApiError withoutData(const std::string &code, const std::string &message);

    const ApiResult &result() const { return m_result; }
    const Json &body() const { return m_result.body; }
    const char *what() const noexcept override;

private:
    ApiError() = default;

    ApiResult m_result;
};

// "Invalid parameter(s): <param>", as WordPress validates arguments against the schema.
ApiError invalidParam(
    const std::string &param, const std::string &message, const std::string &detailCode);
// "Missing parameter(s): <param>".
ApiError missingParam(const std::string &param);

} // namespace localstore
