// Readable C++ type names for messages (demangled, so a log says "morvik::game::Racket", not a
// mangled symbol). Owner: no state; the strings are the caller's.
#pragma once
#include <string>
#include <typeinfo>

namespace engine {

// Demangled, namespace-qualified C++ name of a type ("morvik::essential::Score").
std::string QualifiedTypeName(const std::type_info& type);
// The same without namespaces ("Score").
std::string SimpleTypeName(const std::type_info& type);

}  // namespace engine
