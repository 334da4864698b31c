/*
 * Implements onlyFields: the comma-separated field list is cut down to its top-level names, and
 * each object of the body keeps only members with those names. Values that are not objects,
 * whether the body itself or items of a list, are returned unchanged.
 */
#include "localstore/FieldFilter.h"

#include "localstore/WpText.h"

#include <set>

namespace localstore {

namespace {

std::set<std::string> topLevelNames(const std::string &fields)
{
    std::set<std::string> names;
    std::size_t begin = 0;
    // Using <= also reads the piece after a trailing comma. Example: "id, dimensions.width,,name"
    // gives id, dimensions and name, and the empty pieces are skipped.
    while (begin <= fields.size()) {
        const std::size_t end = std::min(fields.find(',', begin), fields.size());
        const std::string name = trim(fields.substr(begin, end - begin));
        if (!name.empty())
            names.insert(name.substr(0, name.find('.')));
        begin = end + 1;
    }
    return names;
}

Json filtered(const Json &object, const std::set<std::string> &names)
{
    if (!object.is_object())
        return object;
    // An empty field list matches nothing, so each object becomes empty.
    Json kept = Json::object();
    for (const auto &[name, value] : object.items()) {
        if (names.count(name) != 0)
            kept[name] = value;
    }
    return kept;
}

} // namespace

Json onlyFields(const Json &body, const std::string &fields)
{
    const std::set<std::string> names = topLevelNames(fields);
    if (!body.is_array())
        return filtered(body, names);
    Json list = Json::array();
    for (const Json &item : body)
        list.push_back(filtered(item, names));
    return list;
}

} // namespace localstore
