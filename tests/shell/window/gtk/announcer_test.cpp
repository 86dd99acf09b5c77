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

// Screen readers keep an accessible's name until told it changed: ATK tells
// them of every change but the first name an accessible ever gets. Each
// announcement, each alert's first one included, must be told.
TEST(Announcer, EveryAnnouncementTellsScreenReadersOfItsNewName) {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    Announcer announcer;
    gtk_container_add(GTK_CONTAINER(window), announcer.widget());
    gtk_widget_show_all(window);

    int told = 0;
    GList* voices = gtk_container_get_children(GTK_CONTAINER(announcer.widget()));
    for (GList* voice = voices; voice; voice = voice->next) {
        g_signal_connect_swapped(gtk_widget_get_accessible(static_cast<GtkWidget*>(voice->data)),
                                 "notify::accessible-name", G_CALLBACK(+[](int* count) { ++*count; }), &told);
    }
    g_list_free(voices);
    for (std::size_t i = 0; i < Announcer::kVoices + 1; ++i) announcer.say("news " + std::to_string(i));
    EXPECT_EQ(told, static_cast<int>(Announcer::kVoices) + 1);
    gtk_widget_destroy(window);
}

}  // namespace
}  // namespace tovaru::shell::gtk
