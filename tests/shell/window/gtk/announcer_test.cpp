#include "shell/window/gtk/announcer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tovaru::shell::gtk {
namespace {

// The names of the announcer's alerts that are shown, in their places.
std::vector<std::string> shown_alerts(GtkWidget* widget) {
    std::vector<std::string> names;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child; child = child->next) {
        auto* voice = static_cast<GtkWidget*>(child->data);
        AtkObject* accessible = gtk_widget_get_accessible(voice);
        if (atk_object_get_role(accessible) != ATK_ROLE_ALERT || !gtk_widget_get_visible(voice)) continue;
        names.emplace_back(atk_object_get_name(accessible));
    }
    g_list_free(children);
    return names;
}

// A screen reader reads an alert's name when it handles the alert's
// showing, maybe after the next announcement; each announcement keeps its
// own text until its alert's turn comes round again.
TEST(Announcer, EachAnnouncementKeepsItsTextUntilItsTurnComesAgain) {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    auto announcer = std::make_unique<Announcer>();
    gtk_container_add(GTK_CONTAINER(window), announcer->widget());
    gtk_widget_show_all(window);
    EXPECT_TRUE(shown_alerts(announcer->widget()).empty()) << "no empty alert when the window opens";

    announcer->say("Downloading a");
    announcer->say("");
    announcer->say("a downloaded");
    EXPECT_EQ(shown_alerts(announcer->widget()), (std::vector<std::string>{"Downloading a", "a downloaded"}));

    for (std::size_t i = 2; i < Announcer::kVoices; ++i) announcer->say("n" + std::to_string(i));
    announcer->say("the first alert again");
    const auto names = shown_alerts(announcer->widget());
    ASSERT_EQ(names.size(), Announcer::kVoices);
    EXPECT_EQ(names.front(), "the first alert again");
    EXPECT_EQ(names[1], "a downloaded");
    gtk_widget_destroy(window);
    // The window took the widget with it; the announcer then says nothing.
    EXPECT_EQ(announcer->widget(), nullptr);
    announcer->say("after");
}

}  // namespace
}  // namespace tovaru::shell::gtk
