// The application's own origin: a custom URI scheme answered from the embedded files.
#include <webkit2/webkit2.h>

#include "assets/asset_service.h"
#include "shell/application.h"
#include "shell/bridge_request.h"
#include "shell/facilities.h"

namespace quirn::shell {
namespace {

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* app = static_cast<Application*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto response = assets::serve_asset(app->context().assets, path ? path : "");
  // A miss finishes the request with an error and returns, so that each request is finished
  // exactly once.
  if (!response.found) {
    GError* error = g_error_new_literal(g_quark_from_static_string("quirn-assets"), 404, response.error.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The bytes move into a heap string that the GBytes deletes with its last reference, because the
  // stream may be read after this function has returned.
  auto* body = new std::string(std::move(response.bytes));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* reply = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  const std::string& type = response.content_type;
  // "text/html; charset=utf-8" gives "text/html" here, while the header below keeps the full
  // value. Without a ';', find answers npos and the whole string is used.
  webkit_uri_scheme_response_set_content_type(reply, type.substr(0, type.find(';')).c_str());
  webkit_uri_scheme_response_set_status(reply, 200, "OK");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", std::string(kAppOrigin).c_str());
  webkit_uri_scheme_response_set_http_headers(reply, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, reply);
  // These drop only this function's own references; whatever still needs the objects holds its
  // own.
  g_object_unref(reply);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void register_asset_scheme(Application& app) {
  const std::string scheme(kAppScheme);
  // The web context must already exist. The application is passed as a bare pointer without a
  // destroy notify, so it must outlive the requests.
  webkit_web_context_register_uri_scheme(app.web_context(), scheme.c_str(), on_request, &app, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(app.web_context());
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace quirn::shell
