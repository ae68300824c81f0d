/*
 * Checks that the GTK host's error box shows a message dialog with a title, the error type, the
 * text and an OK button, and that answering it ends the process with the given exit code. A task
 * posted before the box runs inside the box's loop. It prints each visible message dialog to
 * stderr as one line and answers it with OK, and EXPECT_EXIT matches that line and the exit code.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "ui/gtk/GtkHost.h"

namespace uigtk {
namespace {

// The open message dialog, described as "title|type|text|buttons"; pressing its OK button.
void DescribeAndAnswerErrorBox() {
  // Every visible message dialog among the toplevels is described and answered, not only the
  // first.
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next) {
    if (!GTK_IS_MESSAGE_DIALOG(item->data) || !gtk_widget_get_visible(GTK_WIDGET(item->data))) continue;
    auto* dialog = GTK_DIALOG(item->data);
    GtkMessageType type = GTK_MESSAGE_OTHER;
    gchar* text = nullptr;
    g_object_get(dialog, "message-type", &type, "text", &text, nullptr);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GList* buttons = gtk_container_get_children(GTK_CONTAINER(gtk_dialog_get_action_area(dialog)));
    G_GNUC_END_IGNORE_DEPRECATIONS
    std::string labels;
    // Labels are joined with ";" exactly as GTK holds them, mnemonic underscore included, giving
    // "_OK;".
    for (GList* b = buttons; b; b = b->next)
      labels += std::string(gtk_button_get_label(GTK_BUTTON(b->data))) + ";";
    g_list_free(buttons);
    std::fprintf(stderr, "box:%s|%s|%s|%s\n", gtk_window_get_title(GTK_WINDOW(dialog)),
                 type == GTK_MESSAGE_ERROR ? "error" : "other", text, labels.c_str());
    g_free(text);
    gtk_dialog_response(dialog, GTK_RESPONSE_OK);
  }
  g_list_free(toplevels);
}

void ShowBox() {
  ui::GtkHost host;
  host.Post(DescribeAndAnswerErrorBox);
  host.ErrorBoxAndExit("Duilib", "加载资源文件失败：main.xml", 1);
}

TEST(GtkErrorBoxDeathTest, ShowsTheMessageThenEndsTheProcessWithTheCode) {
  // The threadsafe style runs the death test in a fresh run of the test binary rather than in a
  // fork of the current process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ShowBox(), testing::ExitedWithCode(1),
              "box:Duilib\\|error\\|加载资源文件失败：main.xml\\|_OK;\n");
}

}  // namespace
}  // namespace uigtk
