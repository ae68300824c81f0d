/*
 * Serves the file manager's ShowItems method on the session bus from a thread of its own,
 * recording each requested URI with its startup id so tests can read them through Calls. The
 * constructor starts that thread and blocks until Serve reports whether it became the primary
 * owner of the name; running_ keeps the answer. Serve connects, registers the object, requests the
 * name and runs loop_ only when it owns the name. HandleCall runs on that thread and appends to
 * calls_ under mutex_, which Calls also takes. The destructor asks the loop to quit through its
 * context, joins the thread, and only then frees the loop and the context.
 */
#include "FakeFileManager.h"

namespace support {
namespace {

// Introspection data for the one method: an array of URI strings and a startup-id string as input,
// and no return values.
constexpr char kInterface[] = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
  </interface>
</node>)";

}  // namespace

// The loop is bound to a private context rather than the global default, so it dispatches only
// what Serve attaches there.
FakeFileManager::FakeFileManager() : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {
  std::promise<bool> ready;
  std::future<bool> started = ready.get_future();
  // `ready` is a local captured by reference. The constructor does not return before Serve has set
  // it, and Serve never touches it after that.
  thread_ = std::thread([this, &ready] { Serve(&ready); });
  running_ = started.get();
}

FakeFileManager::~FakeFileManager() {
  // Through the loop's own context, so that the quit cannot come before the loop has started.
  g_main_context_invoke(
      context_,
      [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        // G_SOURCE_REMOVE makes the quit run once.
        return G_SOURCE_REMOVE;
      },
      loop_);
  // Serve closes its connection and pops the context before returning, so the loop and the context
  // are released only after the join.
  thread_.join();
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

std::vector<std::string> FakeFileManager::Calls() {
  std::lock_guard lock(mutex_);
  return calls_;
}

void FakeFileManager::HandleCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                                 gpointer self) {
  // `self` is the `this` passed when the object was registered.
  auto* manager = static_cast<FakeFileManager*>(self);
  if (g_strcmp0(method, "ShowItems") == 0) {
    gchar** uris = nullptr;
    const gchar* startupId = nullptr;
    // "^as" yields a newly allocated string array, freed below with g_strfreev, while "&s" borrows
    // the string from `parameters` and must not be freed.
    g_variant_get(parameters, "(^as&s)", &uris, &startupId);
    {
      std::lock_guard lock(manager->mutex_);
      for (gchar** uri = uris; uri != nullptr && *uri != nullptr; ++uri) {
        manager->calls_.push_back(std::string(*uri) + " " + startupId);
      }
    }
    g_strfreev(uris);
  }
  // Every call gets an empty reply, so callers do not sit until their timeout.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

void FakeFileManager::Serve(std::promise<bool>* ready) {
  // Makes context_ this thread's default, so the sources of the connection created below are
  // dispatched by loop_.
  g_main_context_push_thread_default(context_);
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  GDBusConnection* connection =
      address == nullptr
          ? nullptr
          : g_dbus_connection_new_for_address_sync(
                address,
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, nullptr);
  g_free(address);
  bool owned = false;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
  if (connection != nullptr && node != nullptr) {
    // The vtable is static because the registration refers to it for as long as the object is
    // registered.
    static const GDBusInterfaceVTable vtable = {&FakeFileManager::HandleCall, nullptr, nullptr, {}};
    g_dbus_connection_register_object(connection, "/org/freedesktop/FileManager1", node->interfaces[0],
                                      &vtable, this, nullptr, nullptr);
    // 4: do not queue behind another owner.
    GVariant* reply = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.FileManager1", 4u), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (reply != nullptr) {
      guint32 result = 0;
      g_variant_get(reply, "(u)", &result);
      owned = result == 1;  // the primary owner
      g_variant_unref(reply);
    }
  }
  // The value is set on every path, before the loop runs, so the constructor always unblocks.
  ready->set_value(owned);
  // A manager that did not get the name skips the loop and cleans up at once.
  if (owned) g_main_loop_run(loop_);
  if (connection != nullptr) {
    // The connection is closed before its last reference is dropped.
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
  }
  if (node != nullptr) g_dbus_node_info_unref(node);
  // Matches the push at the start of Serve.
  g_main_context_pop_thread_default(context_);
}

}  // namespace support
