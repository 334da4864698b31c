/*
 * Loads seed JSON into a StoreState. readSeedFile opens and parses a file. applySeed passes its
 * categories, then products, then orders lists to each store's seed method through seedEach, which
 * adds the section and entry index to any error.
 */
#include "localstore/Seed.h"

#include <fstream>
#include <functional>
#include <stdexcept>

namespace localstore {

namespace {

// A missing section is skipped, but a present one must be an array whose entries are all objects.
// Whatever add returns is ignored.
void seedEach(const Json &seed, const char *section, const std::function<int(const Json &)> &add)
{
    if (!seed.contains(section))
        return;
    if (!seed[section].is_array())
        throw std::runtime_error(std::string("seed: \"") + section + "\" is not a list");
    std::size_t index = 0;
    for (const auto &entry : seed[section]) {
        // Built before add runs so the rethrown error names the entry. Indexes start at zero, so
        // the third product reads "seed: products #2".
        const std::string where = std::string("seed: ") + section + " #" + std::to_string(index++);
        if (!entry.is_object())
            throw std::runtime_error(where + ": not an object");
        try {
            add(entry);
        } catch (const std::exception &error) {
            throw std::runtime_error(where + ": " + error.what());
        }
    }
}

} // namespace

void applySeed(StoreState &state, const Json &seed)
{
    seedEach(seed, "categories", [&](const Json &entry) { return state.categories.seed(entry); });
    seedEach(seed, "products", [&](const Json &entry) { return state.products.seed(entry); });
    seedEach(seed, "orders", [&](const Json &entry) { return state.orders.seed(entry); });
}

Json readSeedFile(const std::string &path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot open the seed file " + path);
    try {
        return Json::parse(file);
    } catch (const Json::parse_error &error) {
        throw std::runtime_error("the seed file " + path + " is not JSON: " + error.what());
    }
}

} // namespace localstore
