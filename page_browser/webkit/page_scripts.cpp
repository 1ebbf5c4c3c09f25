#include "page_browser/webkit/page_scripts.h"

#include <webkit2/webkit2.h>

namespace platform::webkit {
namespace {

// The world our scripts run in, apart from the page's own scripts.
constexpr char kWorld[] = "vaultcore";

// What every script starts with: the table of elements our objects stand for. An element is
// known by its position in the table (its handle) together with the token of the page it was
// found on; a handle of another page, or of a page loaded since, finds nothing.
constexpr std::string_view kPrelude = R"js(
if (!globalThis.__vc) {
  const elements = [], handles = new WeakMap();
  const token = Array.from(crypto.getRandomValues(new Uint32Array(4)), n => n.toString(36)).join('-');
  globalThis.__vc = Object.freeze({
    token,
    ref(el) {
      if (!el) return null;
      let h = handles.get(el);
      if (h === undefined) { h = elements.length; elements.push(el); handles.set(el, h); }
      return { h, tag: String(el.tagName).toUpperCase() };
    },
    el(t, h) { return t === token && Number.isInteger(h) ? elements[h] || null : null; },
    // The document and those of its frames the page may reach itself and that have its own
    // origin (a frame reached through a widened document.domain has another), in order.
    documents() {
      const out = [];
      const walk = d => {
        out.push(d);
        for (const frame of d.querySelectorAll('iframe,frame')) {
          let inner = null;
          try { inner = frame.contentDocument; } catch (e) {}
          if (inner && inner.location.origin === location.origin) walk(inner);
        }
      };
      walk(document);
      return out;
    },
  });
}
const vc = globalThis.__vc;
)js";

GVariant* ToVariant(const nlohmann::json& value) {
    if (value.is_boolean()) return g_variant_new_boolean(value.get<bool>());
    if (value.is_number_integer()) return g_variant_new_int32(value.get<int32_t>());
    if (value.is_number()) return g_variant_new_double(value.get<double>());
    if (value.is_string()) {
        // A text that is not valid UTF-8 keeps its readable part; its bad bytes become U+FFFD.
        gchar* valid = g_utf8_make_valid(value.get_ref<const std::string&>().c_str(), -1);
        GVariant* text = g_variant_new_string(valid);
        g_free(valid);
        return text;
    }
    // Lists and objects travel as JSON texts, which the script parses.
    return g_variant_new_string(
        value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

GVariant* ToArguments(const nlohmann::json& args) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    if (args.is_object())
        for (const auto& [name, value] : args.items())
            g_variant_builder_add(&builder, "{sv}", name.c_str(), ToVariant(value));
    return g_variant_builder_end(&builder);
}

// One call on its way. The callback may come after the caller stopped waiting (a time-out);
// whoever finishes last frees it.
struct Waiting {
    bool done = false;
    bool abandoned = false;
    bool timedOut = false;
    std::optional<std::string> result;
    std::string error;
    GCancellable* cancellable = g_cancellable_new();
    ~Waiting() { g_object_unref(cancellable); }
};

void OnFinished(GObject* source, GAsyncResult* result, gpointer data) {
    auto* waiting = static_cast<Waiting*>(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                            result, &error);
    if (value) {
        if (jsc_value_is_string(value)) {
            gchar* text = jsc_value_to_string(value);
            waiting->result = text;
            g_free(text);
        } else {
            waiting->error = "the script gave no result";
        }
        g_object_unref(value);
    } else {
        waiting->error = error ? error->message : "the script failed";
    }
    if (error) g_error_free(error);
    waiting->done = true;
    if (waiting->abandoned) delete waiting;
}

gboolean OnTimeout(gpointer data) {
    auto* waiting = static_cast<Waiting*>(data);
    waiting->timedOut = true;
    return G_SOURCE_REMOVE;
}

}  // namespace

std::optional<nlohmann::json> PageScripts::Call(std::string_view body, const nlohmann::json& args,
                                                int timeoutMs) {
    lastError_.clear();
    if (!view_) {
        lastError_ = "the page is gone";
        return std::nullopt;
    }
    std::string script(kPrelude);
    script += "const __result = await (async () => {\n";
    script += body;
    script += "\n})();\nreturn JSON.stringify(__result === undefined ? null : __result);\n";

    auto* waiting = new Waiting();
    g_object_ref(view_);
    webkit_web_view_call_async_javascript_function(view_, script.c_str(), -1, ToArguments(args),
                                                   kWorld, nullptr, waiting->cancellable,
                                                   OnFinished, waiting);
    const guint timer = g_timeout_add(static_cast<guint>(timeoutMs), OnTimeout, waiting);
    ++depth_;
    while (!waiting->done && !waiting->timedOut) g_main_context_iteration(nullptr, TRUE);
    --depth_;
    g_object_unref(view_);
    if (depth_ == 0 && settled_) settled_();
    if (!waiting->timedOut) g_source_remove(timer);

    if (!waiting->done) {
        g_cancellable_cancel(waiting->cancellable);
        waiting->abandoned = true;
        lastError_ = "the page did not answer in time";
        return std::nullopt;
    }
    std::optional<std::string> text = std::move(waiting->result);
    lastError_ = std::move(waiting->error);
    delete waiting;
    if (!text) return std::nullopt;
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) {
        lastError_ = "the script's result is no JSON";
        return std::nullopt;
    }
    return parsed;
}

}  // namespace platform::webkit
