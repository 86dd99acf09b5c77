#pragma once

// A throw-away home folder for download tests: HOME points at it for the
// life of the object, XDG_CONFIG_HOME is cleared so the user-dirs file is
// looked for under it, and both come back afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace tovaru::testing {

class SavedVariable {
public:
    explicit SavedVariable(const char* name) : m_name(name) {
        if (const char* value = std::getenv(name)) m_value = value;
    }
    ~SavedVariable() {
        if (m_value)
            setenv(m_name, m_value->c_str(), 1);
        else
            unsetenv(m_name);
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_value;
};

class TemporaryHome {
public:
    TemporaryHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tovaru-home-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        setenv("HOME", m_path.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    ~TemporaryHome() {
        std::error_code ignored;
        std::filesystem::permissions(downloads(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path downloads() const { return m_path / "Downloads"; }

    // Creates an empty file (and its folders) under the home folder.
    std::filesystem::path add_file(const std::filesystem::path& relative) const {
        auto full = m_path / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full).put('x');
        return full;
    }
    void write_user_dirs(const std::string& text) const {
        std::filesystem::create_directories(m_path / ".config");
        std::ofstream(m_path / ".config" / "user-dirs.dirs") << text;
    }

private:
    SavedVariable m_saved_home{"HOME"};
    SavedVariable m_saved_config{"XDG_CONFIG_HOME"};
    std::filesystem::path m_path;
};

}  // namespace tovaru::testing
