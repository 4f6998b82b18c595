// Building action sets from definition text (the format is described in input_action.h).
#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/checked_read.h"
#include "engine/input/input_action.h"
#include "engine/input/input_system.h"

namespace engine::input {

using nlohmann::json;

// Walks a parsed definition from the top down and fills an InputActionAsset. One builder serves
// one definition, because Build stores the name that Fail then quotes. A rule that is broken ends
// the build with an exception, and the half-built asset is released on the way out.
struct DefinitionBuilder {
  std::string definition;  // the definition's name, once known

  // Joins the known parts of the location into one sentence, for example: Input definition "Game",
  // map "UI", action 2: "name" is missing. The definition's name is left out until Build has read
  // it.
  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    std::string msg = "Input definition";
    if (!definition.empty()) msg += " \"" + definition + "\"";
    if (!where.empty()) msg += ", " + where;
    throw InputDefinitionError(msg + ": " + what);
  }

  const json& Object(const json& j, const std::string& where) const {
    if (!j.is_object()) Fail(where, "expected an object, found " + std::string(j.type_name()) + ".");
    return j;
  }

  // An absent key and an explicit null count as the same thing. `required` asks only for presence,
  // so "" passes, and callers that need text test for empty themselves. A value of another type
  // fails even when the key is optional.
  std::string String(const json& obj, const char* key, const std::string& where, bool required) const {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
      if (required) Fail(where, "\"" + std::string(key) + "\" is missing.");
      return {};
    }
    if (!it->is_string()) Fail(where, "\"" + std::string(key) + "\" must be a string.");
    return it->get<std::string>();
  }

  bool Bool(const json& obj, const char* key, const std::string& where) const {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return false;
    if (!it->is_boolean()) Fail(where, "\"" + std::string(key) + "\" must be true or false.");
    return it->get<bool>();
  }

  // Returns a reference into `obj`, so the parsed tree must outlive its use. The empty list is
  // static so that the reference to it is still valid after the return.
  const json& Array(const json& obj, const char* key, const std::string& where, bool required) const {
    static const json kEmpty = json::array();
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
      if (required) Fail(where, "\"" + std::string(key) + "\" is missing.");
      return kEmpty;
    }
    if (!it->is_array()) Fail(where, "\"" + std::string(key) + "\" must be a list.");
    return *it;
  }

  static std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

  // Turns the reader's CheckError into InputDefinitionError, so callers meet one exception type
  // for bad text and bad content.
  json Parse(std::string_view text) const {
    try {
      return checked::ParseJson(text, "");
    } catch (const checked::CheckError& e) {
      Fail("", std::string("the text is not valid JSON (") + e.what() + ").");
    }
  }

  std::unique_ptr<InputActionAsset> Build(const json& root) {
    Object(root, "top level");
    definition = String(root, "name", "top level", true);
    if (definition.empty()) Fail("top level", "\"name\" is empty.");

    std::unique_ptr<InputActionAsset> asset(new InputActionAsset());
    asset->name_ = definition;
    const json& maps = Array(root, "maps", "top level", true);
    for (std::size_t i = 0; i < maps.size(); ++i) BuildMap(*asset, maps[i], "map " + std::to_string(i + 1));
    // Flattened once all maps are complete, in map order and then action order: maps of two and
    // one actions give entries 0, 1 and 2. The pointers do not own; the maps keep the actions
    // alive.
    for (const auto& m : asset->maps_)
      for (const auto& a : m->actions_) asset->all_actions_.push_back(a.get());

    const json& schemes = Array(root, "controlSchemes", "top level", false);
    for (std::size_t i = 0; i < schemes.size(); ++i) BuildScheme(*asset, schemes[i], i);
    return asset;
  }

  // The map joins the asset only as the last step, so the duplicate check sees just the maps
  // before it. Messages use the position in `at` until the name is known, then the name.
  void BuildMap(InputActionAsset& asset, const json& j, const std::string& at) {
    Object(j, at);
    std::string name = String(j, "name", at, true);
    if (name.empty()) Fail(at, "\"name\" is empty.");
    if (asset.FindActionMap(name)) Fail(at, "there is already a map " + Quoted(name) + ".");
    std::string where = "map " + Quoted(name);

    std::unique_ptr<InputActionMap> map(new InputActionMap());
    map->name_ = name;
    // The asset is already on the heap, so this address stays right when Build hands over
    // ownership.
    map->asset_ = &asset;
    const json& actions = Array(j, "actions", where, true);
    for (std::size_t i = 0; i < actions.size(); ++i) BuildAction(*map, actions[i], where + ", action " + std::to_string(i + 1));
    // Must come after the actions, because bindings look up their action by name in this map.
    BuildBindings(*map, Array(j, "bindings", where, true), where);
    asset.maps_.push_back(std::move(map));
  }

  void BuildAction(InputActionMap& map, const json& j, const std::string& at) {
    Object(j, at);
    std::string name = String(j, "name", at, true);
    if (name.empty()) Fail(at, "\"name\" is empty.");
    std::string where = "map " + Quoted(map.name_) + ", action " + Quoted(name);
    if (map.FindAction(name)) Fail(where, "the map already has an action of this name.");

    std::shared_ptr<InputAction> action(new InputAction());
    action->name_ = name;
    // BuildMap later moves only the unique_ptr, not the map itself, so this back pointer remains
    // valid.
    action->map_ = &map;
    std::string type = String(j, "type", where, true);
    if (type == "Button")
      action->type_ = ActionType::Button;
    else if (type == "Value")
      action->type_ = ActionType::Value;
    else
      Fail(where, "unknown action type " + Quoted(type) + " (expected \"Button\" or \"Value\").");
    action->expected_control_type_ = String(j, "expectedControlType", where, false);
    const auto& ect = action->expected_control_type_;
    if (!ect.empty() && ect != "Button" && ect != "Vector2")
      Fail(where, "unknown expected control type " + Quoted(ect) + " (expected \"Button\", \"Vector2\" or none).");
    action->processors_ = String(j, "processors", where, false);
    action->interactions_ = String(j, "interactions", where, false);
    // Text is accepted here only if empty, so an action that gets past these two checks has
    // neither processors nor interactions.
    if (!action->processors_.empty()) Fail(where, "processors are not supported (" + Quoted(action->processors_) + ").");
    if (!action->interactions_.empty())
      Fail(where, "interactions are not supported (" + Quoted(action->interactions_) + ").");
    map.actions_.push_back(std::move(action));
  }

  // Each entry of the list is kept in map.bindings_, but only composites and plain bindings get a
  // ResolvedBinding on their action; parts add their control to the composite before them. A
  // composite, two parts and a plain binding for one action give four map bindings and two
  // resolved ones, with bindingIndex 0 and 3.
  void BuildBindings(InputActionMap& map, const json& list, const std::string& mapWhere) {
    InputAction* composite_action = nullptr;  // the composite whose parts may follow
    // Points into the action's own list. It is dropped by close_composite before another binding
    // is appended, as growth of the list could move the element.
    InputAction::ResolvedBinding* composite = nullptr;
    std::string composite_where;
    // Runs when a binding that is not a part arrives, and at the end of the list. One part is
    // enough to pass; parts left unbound are not reported.
    auto close_composite = [&] {
      if (composite && composite->controls.empty()) Fail(composite_where, "the composite has no parts.");
      composite = nullptr;
      composite_action = nullptr;
    };

    for (std::size_t i = 0; i < list.size(); ++i) {
      std::string where = mapWhere + ", binding " + std::to_string(i + 1);
      const json& j = Object(list[i], where);
      InputBinding b;
      b.name = String(j, "name", where, false);
      b.path = String(j, "path", where, true);
      b.groups = String(j, "groups", where, false);
      b.isComposite = Bool(j, "isComposite", where);
      b.isPartOfComposite = Bool(j, "isPartOfComposite", where);
      if (!b.name.empty()) where += " (" + Quoted(b.name) + ")";
      if (b.isComposite && b.isPartOfComposite) Fail(where, "a binding cannot be both a composite and a part.");
      // Only a part may leave out its action, since it can take it from its composite.
      b.action = String(j, "action", where, !b.isPartOfComposite);

      if (b.isPartOfComposite) {
        if (!composite) Fail(where, "a part of a composite must follow its composite binding.");
        if (b.action.empty()) b.action = composite_action->name_;
        // The part's control is stored with the composite, so it cannot serve a different action.
        if (b.action != composite_action->name_)
          Fail(where, "the part is bound to action " + Quoted(b.action) + " but its composite to " +
                          Quoted(composite_action->name_) + ".");
        // Held in a local because `part` points into it until the kind check below is done. The
        // same part may be bound more than once; each binding adds another control.
        std::vector<CompositePart> parts = composite->composite->Parts();
        auto part = std::find_if(parts.begin(), parts.end(), [&](const CompositePart& p) { return p.name == b.name; });
        if (part == parts.end()) {
          std::string names;
          for (const auto& p : parts) names += (names.empty() ? "" : ", ") + p.name;
          Fail(where, "composite " + Quoted(*composite->path) + " has no part " + Quoted(b.name) + " (its parts: " +
                          names + ").");
        }
        const ControlInfo* control = FindControl(b.path);
        if (!control) Fail(where, "unknown control path " + Quoted(b.path) + ".");
        if (control->kind != part->kind)
          Fail(where, "part " + Quoted(part->name) + " takes a " + KindName(part->kind) + " control, but " +
                          Quoted(b.path) + " is a " + KindName(control->kind) + ".");
        // Controls and readings grow together, so the same index in both means the same control.
        // Readings start at zero.
        composite->controls.push_back({control, b.name, b.groups});
        composite->readings.push_back({b.name, control->kind, Vector2{0, 0}});
        map.bindings_.push_back(std::move(b));
        continue;
      }

      // Has to precede the push onto the action's bindings below, while `composite` still points
      // at a valid element.
      close_composite();
      InputAction* action = map.FindAction(b.action);
      if (!action) Fail(where, "unknown action " + Quoted(b.action) + ".");
      InputAction::ResolvedBinding resolved;
      // The binding itself is appended at the end of this pass, so the current size is the index
      // it will get: 2 for the third entry.
      resolved.bindingIndex = map.bindings_.size();
      resolved.path = std::make_shared<const std::string>(b.path);
      if (b.isComposite) {
        // The factory is looked up now, so a composite must be registered before a definition that
        // names it is built.
        resolved.composite = InputSystem::CreateComposite(b.path);
        if (!resolved.composite) Fail(where, "unknown composite " + Quoted(b.path) + " (it has not been registered).");
        action->bindings_.push_back(std::move(resolved));
        composite = &action->bindings_.back();
        composite_action = action;
        // Kept because a composite without parts is noticed only later, when `where` already
        // describes another binding.
        composite_where = where;
      } else {
        const ControlInfo* control = FindControl(b.path);
        if (!control) Fail(where, "unknown control path " + Quoted(b.path) + ".");
        // A plain binding has the same shape as a composite with a single control, but with an
        // empty part name and no composite object.
        resolved.controls.push_back({control, std::string(), b.groups});
        resolved.readings.push_back({std::string(), control->kind, Vector2{0, 0}});
        action->bindings_.push_back(std::move(resolved));
      }
      map.bindings_.push_back(std::move(b));
    }
    close_composite();
  }

  // `index` counts from 0 and messages count from 1. A scheme may omit its binding group and
  // devices, but a listed device must be known, and the scheme is added only once all its devices
  // have passed.
  void BuildScheme(InputActionAsset& asset, const json& j, std::size_t index) {
    std::string at = "control scheme " + std::to_string(index + 1);
    Object(j, at);
    InputControlScheme scheme;
    scheme.name = String(j, "name", at, true);
    if (scheme.name.empty()) Fail(at, "\"name\" is empty.");
    std::string where = "control scheme " + Quoted(scheme.name);
    if (asset.FindControlSchemeIndex(scheme.name) >= 0) Fail(where, "there is already a scheme of this name.");
    scheme.bindingGroup = String(j, "bindingGroup", where, false);
    const json& devices = Array(j, "devices", where, false);
    for (std::size_t i = 0; i < devices.size(); ++i) {
      std::string dw = where + ", device " + std::to_string(i + 1);
      Object(devices[i], dw);
      DeviceRequirement r;
      r.controlPath = String(devices[i], "devicePath", dw, true);
      r.isOptional = Bool(devices[i], "isOptional", dw);
      if (!IsKnownDevice(r.controlPath)) Fail(dw, "unknown device " + Quoted(r.controlPath) + ".");
      scheme.deviceRequirements.push_back(std::move(r));
    }
    asset.control_schemes_.push_back(std::move(scheme));
  }

  static std::string KindName(ControlKind k) { return k == ControlKind::Button ? "Button" : "Vector2"; }
};

// Parses on every call. The parsed tree is a temporary that lasts until Build returns.
std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(const std::string& json) {
  DefinitionBuilder builder;
  return builder.Build(builder.Parse(json));
}

namespace {
// The kept parse of an embedded definition, by its text's address (a few for the whole game).
const json& KeptParse(const char* text) {
  // The key is the pointer, not the characters: equal text at another address is parsed again, and
  // a text must stay in place and unchanged once it has been kept.
  struct Parsed {
    const char* text;
    json root;
  };
  static auto* parsed = new std::vector<Parsed>();  // never freed, like the texts
  auto it = std::find_if(parsed->begin(), parsed->end(), [text](const Parsed& p) { return p.text == text; });
  if (it != parsed->end()) return it->root;
  json root = DefinitionBuilder().Parse(text);  // a text that does not parse is not kept
  // Adding an entry can move the others, so a returned reference should be used before another new
  // text is kept.
  parsed->push_back({text, std::move(root)});
  return parsed->back().root;
}
}  // namespace

// Only the parse is shared; each call builds a separate asset.
std::unique_ptr<InputActionAsset> InputActionAsset::FromDefinition(const char* text) {
  return DefinitionBuilder().Build(KeptParse(text));
}

// Does the parsing ahead of time. Only JSON syntax is checked here; names, paths and composites
// are checked when an asset is built.
void InputActionAsset::KeepDefinition(const char* text) { KeptParse(text); }

}  // namespace engine::input
