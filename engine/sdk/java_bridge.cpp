/*
 * Carries calls both ways between the game and Java classes reached by name. A game-side call goes
 * from JavaClass::Find, which looks the name up in a process-wide registry, through CallStatic to
 * the plug-in; an answer from the Java side comes in through JavaProxy::Invoke, which looks the
 * method up in that proxy's own table. Arguments and results cross as JavaValue, whose typed reads
 * throw a JavaException on a mismatch. A class has to be registered before Find is asked for it,
 * while a handle already given out keeps its plug-in even after Unregister.
 */
#include "engine/sdk/java_bridge.h"

#include "engine/core/statics.h"
#include "engine/core/trace.h"

namespace engine::sdk {
namespace {
struct Registry {
  // The transparent std::less<> lets Find search with a string_view without building a
  // std::string.
  std::map<std::string, std::shared_ptr<JavaPlugin>, std::less<>> classes;
};
Registry& R() { return ProcessSingleton<Registry>(); }

// The reference points into the value's own storage, so it holds only while that value lives
// unchanged.
template <class T>
const T& Expect(const JavaValue::Storage& v, const char* want) {
  if (auto* p = std::get_if<T>(&v)) return *p;
  throw JavaException(std::string("Java value is not a ") + want + ".");
}

nlohmann::ordered_json ArgsJson(const JavaArgs& args) {
  auto out = nlohmann::ordered_json::array();
  for (auto& a : args) out.push_back(a.ToJson());
  return out;
}
}  // namespace

bool JavaValue::AsBool() const { return Expect<bool>(v_, "boolean"); }
int32_t JavaValue::AsInt() const { return Expect<int32_t>(v_, "int"); }
int64_t JavaValue::AsLong() const {
  // The variant holds exact types, so an int has to be tried first: an int 7 reads as the long 7.
  // Nothing narrows the other way, and AsInt on a long throws.
  if (auto* i = std::get_if<int32_t>(&v_)) return *i;
  return Expect<int64_t>(v_, "long");
}
double JavaValue::AsDouble() const { return Expect<double>(v_, "double"); }
// The view must not outlive this value. A null throws here, unlike in AsProxy and AsObject.
std::string_view JavaValue::AsString() const { return Expect<pool::String>(v_, "String"); }
std::shared_ptr<JavaProxy> JavaValue::AsProxy() const {
  if (IsNull()) return nullptr;
  return Expect<std::shared_ptr<JavaProxy>>(v_, "proxy");
}
std::shared_ptr<JavaObject> JavaValue::AsObject() const {
  if (IsNull()) return nullptr;
  return Expect<std::shared_ptr<JavaObject>>(v_, "object");
}

const char* JavaValue::TypeName() const {
  // The numbers follow the order of the alternatives in Storage; reordering those means changing
  // these cases too.
  switch (v_.index()) {
    case 0: return "null";
    case 1: return "boolean";
    case 2: return "int";
    case 3: return "long";
    case 4: return "double";
    case 5: return "String";
    case 6: return "proxy";
    default: return "object";
  }
}

nlohmann::ordered_json JavaValue::ToJson() const {
  return std::visit(
      [](const auto& x) -> nlohmann::ordered_json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, std::shared_ptr<JavaProxy>>) {
          // A value can hold an empty proxy pointer without being IsNull, so the pointer is tested
          // and then gives an empty name.
          return {{"proxy", x ? std::string(x->javaInterface()) : std::string()}};
        } else if constexpr (std::is_same_v<T, std::shared_ptr<JavaObject>>) {
          return {{"object", x ? x->javaClass() : std::string()}};
        } else if constexpr (std::is_same_v<T, pool::String>) {
          return std::string_view(x);
        } else {
          return x;
        }
      },
      v_);
}

const JavaValue& JavaObject::Get(const std::string& field) const {
  auto it = fields_.find(field);
  if (it == fields_.end()) throw JavaException("No field '" + field + "' in " + class_ + ".");
  return it->second;
}

void JavaProxy::Put(std::string_view method, Entry entry) {
  // Forwarding a name again replaces its entry; an Invoke still running the old one keeps it alive
  // through its own shared pointer.
  methods_.insert_or_assign(Name(method.data(), method.size()), std::shared_ptr<const Entry>(pool::MakeShared<Entry>(std::move(entry))));
}

void JavaProxy::Forward(std::string_view method, Method fn) { Put(method, Entry{std::move(fn), {}}); }

void JavaProxy::Forward(std::string_view method, std::function<void()> fn) { Put(method, Entry{{}, std::move(fn)}); }

JavaValue JavaProxy::Invoke(const std::string& method, const JavaArgs& args) {
  // Traced before the lookup, so a call to a method the proxy lacks still shows in the trace ahead
  // of the exception.
  if (Trace::Enabled()) {
    TraceFields f = TraceFields::object();
    f["interface"] = std::string_view(interface_);
    f["method"] = method;
    if (!args.empty()) f["args"] = ArgsJson(args);
    Trace::Emit("plugin_callback", f);
  }
  auto it = methods_.find(method);
  if (it == methods_.end()) throw JavaException("No such proxy method: " + std::string(interface_) + "." + method);
  std::shared_ptr<const Entry> fn = it->second;  // the method may replace the table while it runs
  // A plain method gets no arguments, even if the caller passed some, and answers with the Java
  // null.
  if (fn->plain) {
    fn->plain();
    return JavaValue();
  }
  return fn->with_args(args);
}

std::shared_ptr<JavaClass> JavaClass::Find(std::string_view className) {
  auto it = R().classes.find(className);
  if (it == R().classes.end() || !it->second) return nullptr;
  return pool::MakeShared<JavaClass>(className, it->second);
}

void JavaClass::Register(const std::string& className, std::shared_ptr<JavaPlugin> plugin) {
  // Registering a name again replaces its plug-in for later Find calls; earlier handles go on
  // using the old one.
  R().classes[className] = std::move(plugin);
}

void JavaClass::Unregister(const std::string& className) { R().classes.erase(className); }

bool JavaClass::IsRegistered(const std::string& className) { return R().classes.count(className) > 0; }

JavaValue JavaClass::CallStatic(const std::string& method, const JavaArgs& args) const {
  // Traced before the call runs, so that whatever the Java side does follows it in the trace.
  if (Trace::Enabled()) {
    TraceFields f = TraceFields::object();
    f["class"] = std::string_view(name_);
    f["method"] = method;
    f["args"] = ArgsJson(args);
    Trace::Emit("plugin", f);
  }
  // Find never makes a handle without a plug-in, so this catches handles constructed directly with
  // a null one.
  if (!plugin_) throw JavaException("Java class " + std::string(name_) + " is not loaded.");
  return plugin_->CallStatic(method, args);
}

const JavaValue& Arg(const JavaArgs& args, std::size_t i, const std::string& method) {
  // The index counts from 0 and the message from 1: i = 2 with two arguments gives "expected at
  // least 3 arguments, got 2".
  if (i >= args.size())
    throw JavaException(method + ": expected at least " + std::to_string(i + 1) + " arguments, got " +
                        std::to_string(args.size()) + ".");
  return args[i];
}

}  // namespace engine::sdk
