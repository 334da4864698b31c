/*
 * Builds REST error answers as a status plus a JSON body of code, message and data, including the
 * invalid- and missing-parameter forms.
 */
#include "localstore/ApiResult.h"

namespace localstore {

ApiError::ApiError(
    int status, const std::string &code, const std::string &message, const Json &extraData)
{
    // Status goes in first; update() overwrites equal keys, so a "status" in extraData replaces
    // it.
    Json data = { { "status", status } };
    data.update(extraData);
    m_result.status = status;
    m_result.body = { { "code", code }, { "message", message }, { "data", data } };
}

ApiError ApiError::withoutData(const std::string &code, const std::string &message)
{
    ApiError error;
    // Status 500 with null data.
    error.m_result.status = 500;
    error.m_result.body = { { "code", code }, { "message", message }, { "data", nullptr } };
    return error;
}

const char *ApiError::what() const noexcept
{
    return m_result.body["message"].get_ref<const std::string &>().c_str();
}

ApiError invalidParam(
    const std::string &param, const std::string &message, const std::string &detailCode)
{
    Json detail
        = { { "code", detailCode }, { "message", message }, { "data", { { "param", param } } } };
    // Example: invalidParam("sku", "bad", "x") gives status 400, message "Invalid parameter(s):
    // sku", and data holding status, params {"sku":"bad"} and details for sku.
    return ApiError(400, "rest_invalid_param", "Invalid parameter(s): " + param,
        { { "params", { { param, message } } }, { "details", { { param, detail } } } });
}

ApiError missingParam(const std::string &param)
{
    // Here params is an array of names, whereas invalidParam maps each name to its message.
    return ApiError(400, "rest_missing_callback_param", "Missing parameter(s): " + param,
        { { "params", Json::array({ param }) } });
}

} // namespace localstore
