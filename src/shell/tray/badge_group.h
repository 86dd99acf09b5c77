#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "shell/api/desktop_integration.h"

namespace tovaru::shell {

// Several places that show the unread count, set together. Desktops differ
// in which of them they draw (a dock's launcher badge, a panel's tray icon),
// so the count goes to all of them and each desktop shows what it can.
class BadgeGroup : public Badge {
public:
    void add(std::unique_ptr<Badge> badge) { m_badges.push_back(std::move(badge)); }

    void set_count(std::optional<std::int64_t> count) override {
        for (auto& badge : m_badges) badge->set_count(count);
    }

private:
    std::vector<std::unique_ptr<Badge>> m_badges;
};

}  // namespace tovaru::shell
