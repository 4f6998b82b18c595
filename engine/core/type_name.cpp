/*
 * Turns a type_info into a readable name by demangling it, then cuts the enclosing namespaces off
 * for the short form.
 */
#include "engine/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string QualifiedTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                               std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string SimpleTypeName(const std::type_info& type) {
  std::string q = QualifiedTypeName(type);
  // Strip template arguments' namespaces are kept; only the outer qualification is removed.
  auto lt = q.find('<');
  // Cutting at the first '<' keeps rfind out of the template arguments: a::B<c::D> gives B<c::D>.
  auto head = q.substr(0, lt);
  auto pos = head.rfind("::");
  return pos == std::string::npos ? q : q.substr(pos + 2);
}

}  // namespace engine
