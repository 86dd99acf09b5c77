#pragma once

// A fake of the shell's interfaces that records what the features asked of
// it. Thread-safe, so receiver and redirect threads can use it too.

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/api/app_handle.h"

namespace tovaru::testing {

class FakeWindow : public shell::Window {
public:
    explicit FakeWindow(std::string label) : m_label(std::move(label)) {}

    std::string label() const override { return m_label; }
    void navigate(const std::string& url) override { record("navigate " + url); }
    void unminimize() override { record("unminimize"); }
    void show() override { record("show"); }
    void focus(const shell::ActivationToken& token) override {
        record(token.empty() ? "focus" : "focus " + token);
    }
    void show_message(shell::WindowMessage message) override {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(std::move(message));
    }
    void announce(const std::string& text) override { record("announce " + text); }
    std::optional<bool> is_focused() override { std::lock_guard lock(m_mutex); return focused; }
    std::optional<bool> is_minimized() override { std::lock_guard lock(m_mutex); return minimized; }
    std::optional<std::string> current_url() override { std::lock_guard lock(m_mutex); return url; }

    std::vector<std::string> requests() const { std::lock_guard lock(m_mutex); return m_requests; }
    // Every message shown, oldest first (the bar shows the last).
    std::vector<shell::WindowMessage> messages() const { std::lock_guard lock(m_mutex); return m_messages; }
    // The user presses a button of the message shown now; false when it has
    // no button with that label.
    bool press(const std::string& label) {
        std::function<void()> run;
        {
            std::lock_guard lock(m_mutex);
            if (m_messages.empty()) return false;
            for (const auto& action : m_messages.back().actions)
                if (action.label == label) run = action.run;
        }
        if (!run) return false;
        run();
        return true;
    }
    // Waits until at least n requests have been recorded, or the time-out passes.
    bool wait_for_requests(size_t n, int timeout_ms = 5000) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                  [&] { return m_requests.size() >= n; });
    }

    // What the queries answer; set by tests.
    std::optional<bool> focused = false;
    std::optional<bool> minimized = false;
    std::optional<std::string> url;

private:
    void record(std::string request) {
        { std::lock_guard lock(m_mutex); m_requests.push_back(std::move(request)); }
        m_changed.notify_all();
    }
    std::string m_label;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_requests;
    std::vector<shell::WindowMessage> m_messages;
};

class FakeApp : public shell::AppHandle, public shell::Opener, public shell::Badge,
                public shell::Notifier, public shell::FileViewer, public shell::Clipboard {
public:
    std::shared_ptr<shell::Window> window(std::string_view label) override {
        std::lock_guard lock(m_mutex);
        auto it = windows.find(std::string(label));
        return it == windows.end() ? nullptr : it->second;
    }
    // Kept until the test runs them, as the main loop would once the
    // caller's callback has returned.
    void post_task(std::function<void()> task) override {
        std::lock_guard lock(m_mutex);
        posted.push_back(std::move(task));
    }
    // Runs what was posted, in order, including what those tasks post.
    std::size_t run_posted_tasks() {
        std::size_t ran = 0;
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard lock(m_mutex);
                if (posted.empty()) return ran;
                task = std::move(posted.front());
                posted.erase(posted.begin());
            }
            task();
            ++ran;
        }
    }
    shell::Opener& opener() override { return *this; }
    shell::Badge& badge() override { return *this; }
    shell::Notifier& notifier() override { return *this; }
    shell::FileViewer& file_viewer() override { return *this; }
    shell::Clipboard& clipboard() override { return *this; }
    void copy_text(const std::string& text) override { std::lock_guard lock(m_mutex); copied.push_back(text); }

    using shell::Opener::open_url;
    // Records the URL and reports open_result at once, as if the launch had
    // finished before open_url returned.
    void open_url(const std::string& url, Done done) override {
        shell::OpenResult result;
        {
            std::lock_guard lock(m_mutex);
            opened.push_back(url);
            result = open_result;
        }
        if (done) done(result);
    }
    shell::OpenResult open_result = shell::OpenResult::opened;
    void set_count(std::optional<std::int64_t> count) override {
        std::lock_guard lock(m_mutex);
        badge_updates.push_back(count);
    }
    void post(const std::string& title, const std::string& body) override {
        std::lock_guard lock(m_mutex);
        notifications.push_back({title, body});
    }
    void show_files(const std::vector<std::string>& paths) override {
        std::lock_guard lock(m_mutex);
        shown_files.insert(shown_files.end(), paths.begin(), paths.end());
    }

    std::shared_ptr<FakeWindow> add_window(const std::string& label) {
        auto made = std::make_shared<FakeWindow>(label);
        std::lock_guard lock(m_mutex);
        windows[label] = made;
        return made;
    }

    std::map<std::string, std::shared_ptr<FakeWindow>> windows;
    std::vector<std::string> opened;
    std::vector<std::optional<std::int64_t>> badge_updates;
    std::vector<std::pair<std::string, std::string>> notifications;
    std::vector<std::string> shown_files;
    std::vector<std::string> copied;
    std::vector<std::function<void()>> posted;

private:
    std::mutex m_mutex;
};

}  // namespace tovaru::testing
