// Binding composites: one value made from several named parts, each part bound to controls
// (for instance a contact button and a position). Owner: each composite binding of an action
// owns its own composite instance; the registry owns only factories.
#pragma once
#include <any>
#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/input/control.h"
#include "engine/math/math.h"

namespace engine::input {

// A value as an action's handlers receive it: a button's actuation, a control's Vector2 or a
// composite's value. Every input event makes one, so a small trivially copyable value (every
// control's and the game's composites') is kept in place; any other goes to a std::any.
class InputValue {
 public:
  static constexpr std::size_t kInlineBytes = 32;

  InputValue() = default;
  template <class T, class D = std::decay_t<T>, class = std::enable_if_t<!std::is_same_v<D, InputValue>>>
  InputValue(T&& value) : type_(&typeid(D)) {  // NOLINT: converts from any value, as std::any does
    if constexpr (kInline<D>)
      ::new (static_cast<void*>(inline_)) D(std::forward<T>(value));
    else
      other_ = std::forward<T>(value);
  }

  bool has_value() const { return type_ != nullptr; }
  const std::type_info& type() const { return type_ ? *type_ : typeid(void); }
  // The value when it is a T; null otherwise.
  template <class T>
  const T* get() const {
    if (!type_ || *type_ != typeid(T)) return nullptr;
    if constexpr (kInline<T>)
      return std::launder(reinterpret_cast<const T*>(inline_));
    else
      return std::any_cast<T>(&other_);
  }

 private:
  template <class T>
  static constexpr bool kInline =
      std::is_trivially_copyable_v<T> && sizeof(T) <= kInlineBytes && alignof(T) <= alignof(std::max_align_t);
  alignas(std::max_align_t) unsigned char inline_[kInlineBytes] = {};
  const std::type_info* type_ = nullptr;
  std::any other_;
};

// The current readings of one composite binding's parts, handed to the composite.
class InputBindingCompositeContext {
 public:
  struct Reading {
    std::string part;
    ControlKind kind;
    Vector2 value;  // a button reads (0 or 1, 0)
  };
  explicit InputBindingCompositeContext(const std::vector<Reading>& readings) : readings_(readings) {}

  // The part's value: among several controls bound to the part, the one of largest magnitude;
  // zero when nothing is bound to it. T is float (a button's actuation) or Vector2.
  template <class T>
  T ReadValue(std::string_view part) const {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vector2>, "a part reads as float or Vector2");
    if constexpr (std::is_same_v<T, float>)
      return EvaluateMagnitude(part);
    else
      return ReadVector2(part);
  }
  bool ReadValueAsButton(std::string_view part) const { return EvaluateMagnitude(part) >= kButtonPressPoint; }
  float EvaluateMagnitude(std::string_view part) const;

 private:
  Vector2 ReadVector2(std::string_view part) const;
  const Reading* Largest(std::string_view part) const;
  const std::vector<Reading>& readings_;
};

struct CompositePart {
  std::string name;
  ControlKind kind;
};

// Type-erased composite, as the registry and the actions hold it.
class InputComposite {
 public:
  virtual ~InputComposite() = default;
  // The parts a definition may bind, with the kind of control each expects.
  virtual std::vector<CompositePart> Parts() const = 0;
  virtual InputValue ReadValueAsObject(const InputBindingCompositeContext& context) = 0;
  // Actuation when the composite drives a button action: the largest part magnitude by default.
  virtual float EvaluateMagnitude(const InputBindingCompositeContext& context);
};

// Base of concrete composites producing a TValue.
template <class TValue>
class InputBindingComposite : public InputComposite {
 public:
  using ValueType = TValue;
  virtual TValue ReadValue(const InputBindingCompositeContext& context) = 0;
  InputValue ReadValueAsObject(const InputBindingCompositeContext& context) final { return ReadValue(context); }
};

}  // namespace engine::input
