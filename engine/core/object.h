// Engine objects and the handles that refer to them.
// Owner: an Object is owned by whoever created it (a node by its parent or scene, a component by
// its node); Ref<T> owns nothing and reads as empty once the object is destroyed.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/core/pool.h"
#include "engine/core/type_name.h"

namespace engine {

// Thrown when code reaches through a handle whose object is gone (or was never set).
class MissingReferenceError : public std::runtime_error {
 public:
  explicit MissingReferenceError(const std::string& what) : std::runtime_error(what) {}
};

struct ObjectSlot {
  class Object* object = nullptr;  // null once the object is destroyed
};

class Object {
 public:
  Object() : slot_(std::allocate_shared<ObjectSlot>(pool::Allocator<ObjectSlot>())) { slot_->object = this; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { slot_->object = nullptr; }

  // Every object type takes its memory from the pool; the sized delete gets the dynamic type's
  // size through the virtual destructor.
  static void* operator new(std::size_t bytes) { return pool::Allocate(bytes); }
  static void operator delete(void* p, std::size_t bytes) noexcept { pool::Free(p, bytes); }
  static void* operator new(std::size_t bytes, std::align_val_t align) { return ::operator new(bytes, align); }
  static void operator delete(void* p, std::size_t bytes, std::align_val_t align) noexcept {
    ::operator delete(p, bytes, align);
  }

  const std::shared_ptr<ObjectSlot>& Slot() const { return slot_; }
  // True between creation and the moment destruction took effect.
  bool Alive() const { return slot_->object != nullptr && !destroyed_; }
  bool DestroyPending() const { return destroy_pending_; }

 protected:
  friend class World;
  friend class Node;
  bool destroy_pending_ = false;
  bool destroyed_ = false;

 private:
  std::shared_ptr<ObjectSlot> slot_;
};

// A handle to an engine object. Empty when default-constructed or once its object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {
    if (object) slot_ = static_cast<const Object*>(object)->Slot();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const {
    if (!slot_ || !slot_->object) return nullptr;
    auto* o = slot_->object;
    if (!o->Alive()) return nullptr;
    return static_cast<T*>(o);
  }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return &Require(); }
  T& operator*() const { return Require(); }
  T& Require() const {
    T* p = Get();
    if (!p) {
      throw MissingReferenceError(std::string("The object of type '") + QualifiedTypeName(typeid(T)) +
                                  "' has been destroyed or was never assigned.");
    }
    return *p;
  }
  void Reset() { slot_.reset(); }
  bool SameAs(const Ref& o) const { return slot_ == o.slot_; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  std::shared_ptr<ObjectSlot> slot_;
};

template <class T>
Ref<T> MakeRef(T* object) {
  return Ref<T>(object);
}

}  // namespace engine
