#include <gtk/gtk.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "base/end_process.h"
#include "base/native_language.h"
#include "shell/api/activation_token.h"
#include "shell/api/builder.h"
#include "shell/api/names.h"
#include "shell/assembly/gtk/shell_application.h"
#include "shell/desktop_integration/gtk/dbus_services.h"
#include "shell/desktop_integration/gtk/gio_opener.h"
#include "shell/glib/main_thread.h"
#include "shell/instance/single_instance.h"
#include "shell/tray/badge_group.h"
#include "shell/tray/gtk/status_notifier_item.h"

namespace tovaru::shell {

namespace {

using gtk::ShellAppHandle;
using gtk::ShellApplication;

enum class Service { single_instance, window_state, notifications, opener };

// The launch's own arguments, handed to a running instance as they are.
std::vector<std::string> own_arguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

std::string working_directory() {
    std::string buffer(4096, '\0');
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.c_str();
}

// The unread count goes to the dock's launcher badge and to a tray icon:
// docks that draw badges (KDE Plasma, Dash to Dock, Plank) show the first,
// panels with a tray (KDE, Xfce, GNOME with the AppIndicator extension and
// others) the second.
// The downloads in flight are shown in the same two places: a progress bar
// on the launcher and a line in the tray's tooltip.
std::unique_ptr<Badge> count_badges(const ShellConfig& config, std::function<void(ActivationToken)> bring_forward,
                                    DownloadActivityGroup& downloads) {
    auto badges = std::make_unique<BadgeGroup>();
    badges->add(std::make_unique<gtk::LauncherBadge>(config.identifier + ".desktop"));
    downloads.add(std::make_unique<gtk::LauncherProgress>(config.identifier + ".desktop"));
    gtk::TrayOptions tray;
    tray.id = config.identifier;
    tray.title = config.product_name;
    tray.mark = config.icon;
    tray.language = native_language_from_environment();
    // A panel on Wayland hands over the click's activation token first; the
    // window is presented with it as with a notification click's token.
    tray.on_activate = [bring_forward = std::move(bring_forward)](const std::string& token) {
        bring_forward(accepted_activation_token(token).value_or(ActivationToken{}));
    };
    // Quitting from the tray ends the application as closing its window or
    // a session's SIGTERM does: the loop ends and the window state is saved.
    tray.on_quit = [] { gtk_main_quit(); };
    auto tray_item = std::make_unique<gtk::StatusNotifierTray>(std::move(tray));
    downloads.add(tray_item->download_view());
    badges->add(std::move(tray_item));
    return badges;
}

class GtkShellBuilder : public Builder {
public:
    void register_single_instance(SecondInstanceCallback on_second_instance) override {
        m_on_second_instance = std::move(on_second_instance);
        m_services.push_back(Service::single_instance);
    }
    void register_window_state() override { m_services.push_back(Service::window_state); }
    void register_notifications(NotificationClickCallback on_click) override {
        m_on_notification_click = std::move(on_click);
        m_services.push_back(Service::notifications);
    }
    void register_opener() override { m_services.push_back(Service::opener); }
    void set_command_handler(CommandHandler handler) override { m_handler = std::move(handler); }
    void set_setup_hook(SetupHook hook) override { m_setup = std::move(hook); }

    BuildResult build(ShellConfig config) override {
        gtk::mark_main_thread();
        // Read (and left for GTK) before any service starts a thread.
        m_launch_token = take_activation_token_from_environment();
        auto handle = std::make_shared<ShellAppHandle>();
        auto app = std::make_unique<ShellApplication>(handle, std::move(m_setup));
        gtk::DesktopIntegration desktop;
        for (Service service : m_services) {
            switch (service) {
                case Service::single_instance:
                    start_single_instance(config, *app, handle);
                    break;
                case Service::window_state:
                    app->set_window_state(std::make_unique<gtk::WindowStateStore>(config.identifier));
                    break;
                case Service::notifications: {
                    // A click on a notification or on the tray icon brings the
                    // window forward, with the notification server's token when
                    // it sent one.
                    auto on_click = [callback = m_on_notification_click,
                                     weak = std::weak_ptr<ShellAppHandle>(handle)](ActivationToken token) {
                        auto app_handle = weak.lock();
                        if (app_handle && callback) callback(app_handle, std::move(token));
                    };
                    auto downloads = std::make_unique<DownloadActivityGroup>();
                    desktop.badge = count_badges(config, on_click, *downloads);
                    desktop.download_activity = std::move(downloads);
                    // The desktop entry is named after the identifier, and
                    // names its icon so as well.
                    desktop.notifier = std::make_unique<gtk::DbusNotifier>(
                        config.product_name, config.identifier, config.identifier, on_click);
                    break;
                }
                case Service::opener:
                    desktop.opener = std::make_unique<gtk::GioOpener>();
                    desktop.file_viewer = std::make_unique<gtk::DbusFileViewer>(*desktop.opener);
                    break;
            }
        }
        handle->install(std::move(desktop));
        std::string error = app->start_gtk(std::move(config), std::move(m_handler));
        if (!error.empty()) return {nullptr, error};
        return {std::move(app), {}};
    }

private:
    void start_single_instance(const ShellConfig& config, ShellApplication& app,
                               const std::shared_ptr<ShellAppHandle>& handle) {
        auto on_launch = [callback = m_on_second_instance,
                          weak = std::weak_ptr<ShellAppHandle>(handle)](LaunchMessage launch) {
            auto app_handle = weak.lock();
            if (app_handle && callback) {
                callback(app_handle, std::move(launch.args), std::move(launch.cwd),
                         std::move(launch.activation_token));
            }
        };
        // A later launch carries its launcher's token to the running
        // instance, whose window is the one to come forward.
        auto [role, listener] = SingleInstance::start(config.identifier, own_arguments(), working_directory(),
                                                      on_launch, m_launch_token);
        // A running instance took over this launch: nothing else may start.
        if (role == InstanceRole::handed_over) end_process(0);
        app.set_single_instance(std::move(listener));
    }

    std::vector<Service> m_services;
    SecondInstanceCallback m_on_second_instance;
    NotificationClickCallback m_on_notification_click;
    ActivationToken m_launch_token;
    CommandHandler m_handler;
    SetupHook m_setup;
};

}  // namespace

std::unique_ptr<Builder> Builder::create() { return std::make_unique<GtkShellBuilder>(); }

}  // namespace tovaru::shell
