#pragma once

// The shell's assets from a map of paths to files, for the tests that serve
// pages of their own through the asset scheme. Toolkit-free.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "shell/api/shell_config.h"

namespace tovaru::testing {

class MapAssets : public shell::AssetSource {
public:
    // `files`: each keyed by its path with the leading "/", as the scheme asks.
    explicit MapAssets(std::map<std::string, shell::Asset> files = {}) : m_files(std::move(files)) {}

    std::optional<shell::Asset> lookup(std::string_view key) const override {
        auto found = m_files.find(std::string(key));
        if (found == m_files.end()) return std::nullopt;
        return found->second;
    }

private:
    std::map<std::string, shell::Asset> m_files;
};

}  // namespace tovaru::testing
