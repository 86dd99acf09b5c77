#pragma once

// A fresh folder under the system's temporary folder, removed with all its
// contents when the test ends.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace tovaru::testing {

class TempFolder {
public:
    TempFolder() { make(); }

    // A death test's child (death_test_style "threadsafe") runs the test
    // again from its start and ends without running the destructors of the
    // test's objects, so a folder of its own would be left behind. This one
    // is made by the parent and handed to its children through the
    // environment variable `variable`; a child uses the parent's folder and
    // leaves it to the parent to remove.
    struct SharedWithDeathTests {
        const char* variable;
    };
    explicit TempFolder(SharedWithDeathTests shared) : m_variable(shared.variable) {
        if (const char* inherited = getenv(m_variable)) {
            m_path = inherited;
            m_owned = false;
            return;
        }
        make();
        setenv(m_variable, m_path.c_str(), 1);
    }

    ~TempFolder() {
        if (!m_owned) return;
        if (m_variable) unsetenv(m_variable);
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    void make() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tovaru-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }

    const char* m_variable = nullptr;
    bool m_owned = true;
    std::string m_path;
};

}  // namespace tovaru::testing
