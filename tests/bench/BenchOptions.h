#pragma once

#include <map>
#include <stdexcept>
#include <string>

// Reads "--name value" pairs of whole numbers into the variables named.
inline void readIntOptions(int argc, char **argv, const std::map<std::string, int *> &names)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const auto found = names.find(argv[i]);
        if (found == names.end())
            throw std::invalid_argument(std::string("unknown option ") + argv[i]);
        *found->second = std::stoi(argv[i + 1]);
    }
}
