// The bridge to the application's Java classes: handles on classes reached by name with static
// calls by method name, proxies that implement a named Java interface, and plain Java objects.
// Owner: the registry owns the plug-ins (the Java side); a JavaClass handle shares its plug-in;
// a proxy is shared by the game side that created it and by every plug-in that was handed it.
//
// On Android this layer would sit on JNI. Here each Java class is a registered C++ plug-in; a
// class that nobody registered is unreachable (JavaClass::Find answers null). Every static call
// is traced as "plugin" (class, method, args) and every proxy call as
// "plugin_callback" (interface, method[, args]).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/pool.h"

namespace engine::sdk {

// A Java-side failure: no such class method, no such proxy method, a wrong argument type.
class JavaException : public std::runtime_error {
 public:
  explicit JavaException(const std::string& what) : std::runtime_error(what) {}
};

class JavaProxy;
class JavaObject;

// One argument or result: nothing (void / null), a Java boolean, int, long, double, String, a
// proxy (passed as the interface it implements) or an object.
class JavaValue {
 public:
  // Texts are kept in pool strings: plug-in calls pass ids and names in nearly every frame of a
  // game's start.
  using Storage = std::variant<std::monostate, bool, int32_t, int64_t, double, pool::String,
                               std::shared_ptr<JavaProxy>, std::shared_ptr<JavaObject>>;

  JavaValue() = default;
  JavaValue(std::nullptr_t) {}
  JavaValue(bool v) : v_(v) {}
  JavaValue(int32_t v) : v_(v) {}
  JavaValue(int64_t v) : v_(v) {}
  JavaValue(double v) : v_(v) {}
  JavaValue(const char* v) : v_(pool::String(v ? v : "")) {}
  JavaValue(std::string_view v) : v_(pool::String(v)) {}
  JavaValue(const std::string& v) : v_(pool::String(v)) {}
  template <class P, class = std::enable_if_t<std::is_base_of_v<JavaProxy, P>>>
  JavaValue(std::shared_ptr<P> proxy) : v_(std::shared_ptr<JavaProxy>(std::move(proxy))) {}
  JavaValue(std::shared_ptr<JavaObject> object) : v_(std::move(object)) {}

  bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }
  const Storage& storage() const { return v_; }

  // Typed reads; a value of another type is a JavaException (like a failed JNI conversion).
  bool AsBool() const;
  int32_t AsInt() const;
  int64_t AsLong() const;  // an int widens
  double AsDouble() const;
  std::string_view AsString() const;
  std::shared_ptr<JavaProxy> AsProxy() const;    // null for a Java null
  std::shared_ptr<JavaObject> AsObject() const;  // null for a Java null

  // For the trace: booleans, numbers and strings as themselves, a proxy as {"proxy": interface},
  // an object as {"object": class}, null as null.
  nlohmann::ordered_json ToJson() const;
  const char* TypeName() const;

 private:
  Storage v_;
};

// Argument lists are made for nearly every plug-in call: their storage comes from the pool.
using JavaArgs = std::vector<JavaValue, pool::Allocator<JavaValue>>;

// A Java object with named fields (a result record handed to a listener).
class JavaObject {
 public:
  explicit JavaObject(std::string javaClass) : class_(std::move(javaClass)) {}
  const std::string& javaClass() const { return class_; }
  void Set(const std::string& field, JavaValue value) { fields_[field] = std::move(value); }
  // The field's value; a missing field is a JavaException (NoSuchFieldError).
  const JavaValue& Get(const std::string& field) const;

 private:
  std::string class_;
  std::map<std::string, JavaValue> fields_;
};

// A game-side object that implements a Java interface. A derived proxy declares each of its
// interface methods with Forward(); a call from Java reaches the method of the same name.
class JavaProxy {
 public:
  using Method = std::function<JavaValue(const JavaArgs&)>;

  explicit JavaProxy(std::string_view javaInterface) : interface_(javaInterface) {}
  virtual ~JavaProxy() = default;
  JavaProxy(const JavaProxy&) = delete;
  JavaProxy& operator=(const JavaProxy&) = delete;

  std::string_view javaInterface() const { return interface_; }
  bool Implements(const std::string& method) const { return methods_.count(method) > 0; }
  // Called by the Java side. Traced; a method the proxy does not implement is a JavaException.
  JavaValue Invoke(const std::string& method, const JavaArgs& args = {});

 protected:
  void Forward(std::string_view method, Method fn);
  // A method that takes no argument and returns nothing.
  void Forward(std::string_view method, std::function<void()> fn);

 private:
  // One method: either with arguments and a result, or plain (most callbacks), held as given so
  // that a plain one is not wrapped in a second function object.
  struct Entry {
    Method with_args;
    std::function<void()> plain;
  };
  using Name = std::basic_string<char, std::char_traits<char>, pool::Allocator<char>>;
  struct ByName {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a < b; }
  };
  void Put(std::string_view method, Entry entry);

  pool::String interface_;  // from the pool: bridges are made in the first frames
  // Shared, so a call holds its method (which may replace the table while it runs) without
  // copying it. Entries, names and the table's nodes come from the pool: bridges are made as ads
  // are first asked for, during play.
  std::map<Name, std::shared_ptr<const Entry>, ByName, pool::Allocator<std::pair<const Name, std::shared_ptr<const Entry>>>>
      methods_;
};

// The Java side of one class: its static methods, by name.
class JavaPlugin {
 public:
  virtual ~JavaPlugin() = default;
  // Runs static `method`; an unknown method is a JavaException (NoSuchMethodError).
  virtual JavaValue CallStatic(const std::string& method, const JavaArgs& args) = 0;
};

// A handle on a Java class.
class JavaClass {
 public:
  // The handle on `className`, or null when no plug-in provides that class (unreachable).
  static std::shared_ptr<JavaClass> Find(std::string_view className);

  // Registry of the Java side, reset with the process-wide state.
  static void Register(const std::string& className, std::shared_ptr<JavaPlugin> plugin);
  static void Unregister(const std::string& className);
  static bool IsRegistered(const std::string& className);

  JavaClass(std::string_view className, std::shared_ptr<JavaPlugin> plugin)
      : name_(className), plugin_(std::move(plugin)) {}
  std::string_view name() const { return name_; }

  // Calls static `method` with `args`, traced. Errors of the Java side propagate as JavaException.
  JavaValue CallStatic(const std::string& method, const JavaArgs& args = {}) const;
  bool CallStaticBool(const std::string& method, const JavaArgs& args = {}) const {
    return CallStatic(method, args).AsBool();
  }

 private:
  pool::String name_;
  std::shared_ptr<JavaPlugin> plugin_;
};

// Reads argument `i` of a call, or throws a JavaException naming the method.
const JavaValue& Arg(const JavaArgs& args, std::size_t i, const std::string& method);

}  // namespace engine::sdk
