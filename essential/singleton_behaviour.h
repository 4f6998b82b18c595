// A base for components of which one instance per type is registered and can be found from
// anywhere; the getter finds or creates the instance on demand.
// Owner: the registered instance is owned by its node like any component; the registry holds a
// handle only, so a destroyed instance reads as none.
#pragma once
#include <mutex>
#include <string>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"

namespace morvik::essential {

template <class T>
class SingletonBehaviour : public engine::Component {
 public:
  // The registered instance: found among loaded scenes (inactive ones too) or created on a new
  // root node named after the type. Once the type is shutting down, warns and returns whatever
  // registered last (possibly null).
  static T* Singleton() {
    auto& st = State();
    if (!st.s_ShuttingDown) {
      std::lock_guard<std::recursive_mutex> lock(st.s_Lock);
      if (!st.s_Singleton) {
        if (T* found = engine::World::Current().FindObjectOfType<T>(true)) st.s_Singleton = found;
      }
      if (!st.s_Singleton) {
        engine::Node* node = engine::World::Current().CreateNode(s_NodeName);
        T* created = node->AddComponent<T>();  // its creation step registers it
        if (!st.s_Singleton) st.s_Singleton = created;
      }
      return st.s_Singleton.Get();
    }
    engine::Log::Warning("[Singleton] Instance '" + engine::QualifiedTypeName(typeid(T)) +
                         "' already destroyed. Returning null.");
    return st.s_Singleton.Get();
  }
  static bool ShuttingDown() { return State().s_ShuttingDown; }

  // Creation step: deriving types that add their own Awake call this first.
  void Awake() override {
    auto& st = State();
    if (!st.s_Singleton) {
      st.s_Singleton = static_cast<T*>(this);
    } else if (st.s_Singleton.Get() != static_cast<T*>(this)) {
      engine::World::Current().Destroy(this);  // takes effect at the end of the frame
    }
    if (nodePtr() && !node().parent()) {
      ResetName();
      node().MarkPersistent();
    }
  }
  // Destruction step.
  void OnDestroy() override { State().s_ShuttingDown = true; }
  void OnApplicationQuit() override { State().s_ShuttingDown = true; }

  void ResetName() {
    const std::string& name = node().name();
    if (&name == &s_NodeName)
      node().SetName(s_RootName);
    else if (name.empty() || name[0] != '[')
      node().SetName("[" + name + "]");
  }

 private:
  struct TypeState {
    bool s_ShuttingDown = false;
    std::recursive_mutex s_Lock;
    engine::Ref<T> s_Singleton;
  };
  static TypeState& State() { return engine::ProcessSingleton<TypeState>(); }
  // The names of a created instance's node, made with the program (a singleton is often first
  // asked for in a frame): the type's name, and the bracketed one Awake gives a root node.
  static inline const std::string& s_NodeName = engine::InternNodeName(engine::SimpleTypeName(typeid(T)));
  static std::string Bracketed(std::string name) {
    name.insert(name.begin(), '[');
    name.push_back(']');
    return name;
  }
  static inline const std::string& s_RootName = engine::InternNodeName(Bracketed(engine::SimpleTypeName(typeid(T))));
};

}  // namespace morvik::essential
