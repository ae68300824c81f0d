/*
 * Makes one blocking ShowItems call on the session bus and releases the connection, the reply and
 * any error on each path; only whether a reply came back matters.
 */
#include "platform/FileManager.h"

#include <gio/gio.h>

namespace platform {
namespace {
// The call's timeout, in milliseconds.
constexpr int kAnswerTimeoutMs = 5000;
}

bool ShowInFileManager(const std::string& fileUri) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    g_clear_error(&error);
    return false;
  }
  const gchar* uris[] = {fileUri.c_str(), nullptr};
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kAnswerTimeoutMs,
      nullptr, &error);
  g_object_unref(bus);
  if (reply == nullptr) {
    g_clear_error(&error);
    return false;
  }
  g_variant_unref(reply);
  return true;
}

}  // namespace platform
