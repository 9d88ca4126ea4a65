/*
 * Builds game objects from JSON in two phases. The first walks a document depth first (includes,
 * templates, statics, then objects), creating objects and components and queueing each listed
 * component with its JSON. The second, run by Finish, sets all queued fields and then lets each
 * component check itself, so a reference may name an object that comes later. Templates are the
 * exception: they are built on first use and go through both phases at once. The first error stops
 * the build and is the one reported.
 */
#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/json_read.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/scene/assets.h"

namespace engine {
namespace {

// Holds the file and JSON pointer of the component being checked, and is empty between checks. It
// is process-wide state, so two loads must not run their checks at the same time.
std::string& CheckingAtRef() {
  static std::string where;
  return where;
}

const std::set<std::string> kObjectKeys = {"name",     "tag",      "layer",  "active",     "id",
                                           "position", "rotation", "scale",  "components", "children",
                                           "template", "include",  "comment"};
// Deeper than any scene needs, and far from what the recursive tree walks could not take.
constexpr int kMaxObjectDepth = 128;

const std::set<std::string> kDocumentKeys = {"include", "templates", "objects", "statics", "comment"};

// The definition stays as JSON until something asks for the template. File and pointer are kept
// because the request may come from another file, yet errors inside the definition must name the
// place where it was written.
struct TemplateDef {
  const Json* def;
  std::string file;
  std::string pointer;
};

// A component whose fields are set once every object of the build exists, so references may
// point forwards in the file.
struct PendingFields {
  Component* component;
  const Json* def;
  std::string file;
  std::string pointer;
};

// One Builder serves one load. Ids and templates are shared by all files of that load, so their
// names must be unique across includes.
class Builder {
 public:
  explicit Builder(Scene& scene) : scene_(scene) {}

  // `from` and `where` name the include entry that asked for the file (empty for the scene
  // itself), so a bad include points at the line that wrote it.
  bool LoadFile(const std::string& path, Transform* parent, const std::string& from = "",
                const std::string& where = "") {
    // Only files still being read are on the stack, so including one file twice in a row is no
    // cycle, while a including b including a is reported at b's include entry.
    if (std::find(stack_.begin(), stack_.end(), path) != stack_.end())
      return Fail(from, where, "include cycle through \"" + path + "\"");
    // Each document has its own heap allocation, so growing the vector during nested includes
    // moves the pointers but not the JSON that templates and pending entries point to.
    Json& doc = *docs_.emplace_back(std::make_unique<Json>());
    std::string err, full;
    // A path that cannot be used, or a file that cannot be read, is the including file's
    // fault; a file that reads but does not parse names its own line and column.
    if (!Assets::Resolve(path, full, err)) return Fail(from, where, err);
    std::string text;
    if (!ReadRegularFile(full, text, err))
      return Fail(from, where,
                  (from.empty() ? path : "include \"" + path + "\"") + ": cannot open it (" + err + ")");
    // The parser's message already carries the label and position, so no file or pointer is put in
    // front of it.
    if (!Assets::ParseJson(text, path, doc, err)) return Fail("", "", err);
    stack_.push_back(path);
    bool ok = Document(doc, path, parent);
    stack_.pop_back();
    return ok;
  }

  bool Document(const Json& doc, const std::string& file, Transform* parent) {
    if (!doc.is_object()) return Fail(file, "", "expected an object with \"objects\"");
    for (auto& [k, v] : doc.items())
      if (!kDocumentKeys.count(k)) return Fail(file, "/" + k, "unknown key \"" + k + "\"");
    if (doc.contains("include")) {
      const Json& inc = doc["include"];
      if (!inc.is_array()) return Fail(file, "/include", "expected an array of file names");
      for (size_t i = 0; i < inc.size(); ++i) {
        if (!inc[i].is_string()) return Fail(file, "/include/" + std::to_string(i), "expected a file name");
        // Included files are handled completely, objects too, before this file's own sections, so
        // their templates are known here and their objects come first. LoadFile has recorded the
        // error by the time it returns false.
        if (!LoadFile(inc[i].get<std::string>(), parent, file, "/include/" + std::to_string(i))) return false;
      }
    }
    if (doc.contains("templates")) {
      const Json& t = doc["templates"];
      if (!t.is_object()) return Fail(file, "/templates", "expected an object of named templates");
      for (auto& [name, def] : t.items()) {
        std::string ptr = "/templates/" + name;
        if (!def.is_object()) return Fail(file, ptr, "expected an object");
        if (templates_.count(name)) return Fail(file, ptr, "template \"" + name + "\" is defined twice");
        // Registering does not build anything, so templates may use one another in any order. One
        // that nothing uses is never built, and mistakes inside it stay unreported.
        templates_[name] = {&def, file, ptr};
      }
    }
    // Static fields are set before this document's objects are created, so component code that
    // runs during creation already sees the new values.
    if (doc.contains("statics") && !Statics(doc["statics"], file)) return false;
    if (doc.contains("objects")) {
      const Json& objs = doc["objects"];
      if (!objs.is_array()) return Fail(file, "/objects", "expected an array");
      for (size_t i = 0; i < objs.size(); ++i)
        if (!BuildObject(objs[i], file, "/objects/" + std::to_string(i), parent, scene_)) return false;
    }
    return true;
  }

  // Fields, then the components' own checks, for everything built so far.
  bool Finish() {
    if (!SetFields(pending_)) return false;
    return CheckLoaded(pending_);
  }

  const std::string& error() const { return error_; }

 private:
  bool Fail(const std::string& file, const std::string& pointer, const std::string& what) {
    // The innermost failure reports first, and callers that fail in turn cannot overwrite it with
    // a vaguer message.
    if (error_.empty()) {
      error_ = file.empty()      ? what
               : pointer.empty() ? file + ": " + what
                                 : file + ": " + pointer + ": " + what;
    }
    return false;
  }

  bool Statics(const Json& s, const std::string& file) {
    if (!s.is_object()) return Fail(file, "/statics", "expected an object of static types");
    for (auto& [typeName, fields] : s.items()) {
      std::string ptr = "/statics/" + typeName;
      const TypeInfo* type = TypeRegistry::Get().Find(typeName);
      if (!type || !type->isStatic) return Fail(file, ptr, "no static type \"" + typeName + "\"");
      if (!fields.is_object()) return Fail(file, ptr, "expected an object of fields");
      for (auto& [fname, value] : fields.items()) {
        const FieldInfo* f = type->FindField(fname);
        if (!f) return Fail(file, ptr + "/" + fname, typeName + " has no field \"" + fname + "\"");
        // No owner and no object resolver are given to this context: a static field belongs to no
        // game object, and the scene's objects may not exist yet.
        FieldContext ctx;
        ctx.file = file;
        ctx.pointer = ptr + "/" + fname;
        std::string err;
        if (!f->set(nullptr, value, ctx, err)) return Fail(file, ctx.pointer, err);
      }
    }
    return true;
  }

  // Returns the finished template, building it at the first request, or null once an error is
  // recorded. building_ catches loops through several templates: if A holds a B and B holds an A,
  // the second request for A fails instead of recursing without end.
  GameObject* Template(const std::string& name, const std::string& file, const std::string& ptr) {
    if (GameObject* t = scene_.FindTemplate(name)) return t;
    auto it = templates_.find(name);
    if (it == templates_.end()) return Fail(file, ptr, "no template \"" + name + "\""), nullptr;
    if (building_.count(name)) return Fail(file, ptr, "template \"" + name + "\" contains itself"), nullptr;
    building_.insert(name);
    // A template is finished (fields set and checked) before its first copy is made, since a
    // copy takes the template's field values as they are.
    std::vector<PendingFields> outer;
    // The template gets an empty queue of its own, so finishing it leaves the outer objects'
    // fields alone. This can happen while SetFields is looping over pending_; swapping vectors
    // keeps iterators and references valid, so that loop carries on correctly after the swap back.
    outer.swap(pending_);
    const TemplateDef& def = it->second;
    Scene& into = scene_.templates();
    GameObject* made = nullptr;
    bool ok = BuildObject(*def.def, def.file, def.pointer, nullptr, into, &made);
    // The key the template is listed under wins over a "name" inside its definition.
    if (made) made->name = name;
    // These fields are set now, so they can refer only to objects and ids that exist at this
    // moment, unlike fields of ordinary scene objects.
    if (ok) ok = SetFields(pending_) && CheckLoaded(pending_);
    pending_.swap(outer);
    building_.erase(name);
    return ok ? made : nullptr;
  }

  bool BuildObject(const Json& def, const std::string& file, const std::string& ptr, Transform* parent,
                   Scene& into, GameObject** made = nullptr) {
    if (!def.is_object()) return Fail(file, ptr, "expected an object");
    if (def.contains("include")) {
      // Even a "comment" beside the include is refused, since other keys would have no object to
      // apply to.
      if (def.size() != 1 || !def["include"].is_string())
        return Fail(file, ptr + "/include", "an include entry holds only the file name");
      return LoadFile(def["include"].get<std::string>(), parent, file, ptr + "/include");
    }
    for (auto& [k, v] : def.items())
      if (!kObjectKeys.count(k)) return Fail(file, ptr + "/" + k, "unknown key \"" + k + "\"");

    GameObject* go = nullptr;
    const bool fromTemplate = def.contains("template");
    if (fromTemplate) {
      if (!def["template"].is_string()) return Fail(file, ptr + "/template", "expected a template name");
      GameObject* t = Template(def["template"].get<std::string>(), file, ptr + "/template");
      if (!t) return false;
      // With a parent the copy is attached to it; without one it becomes a root of the target
      // scene, which is the template scene while a template is being built.
      go = parent ? Instantiate(t, parent) : InstantiateInto(t, &into);
    } else {
      go = GameObject::Create("GameObject", &into);
      if (parent) go->transform().SetParent(parent, false);
    }
    // Includes inside children add up past any one file's nesting; the walks of the
    // transform tree (dirty marks, activation, paths) recurse, so the tree stays shallow.
    int depth = 0;
    // Counts ancestors, so a root has depth 0 and an object with 128 ancestors is still accepted.
    // Testing before the children are built also bounds this function's own recursion.
    for (Transform* t = go->transform().parent(); t; t = t->parent()) ++depth;
    if (depth > kMaxObjectDepth)
      return Fail(file, ptr, "objects are nested more than " + std::to_string(kMaxObjectDepth) + " deep");

    FieldContext ctx;
    ctx.file = file;
    std::string err;
    // A missing key counts as success and leaves the value alone. A bad value is reported with the
    // pointer of its own key.
    auto read = [&](const char* key, auto& value) {
      if (!def.contains(key)) return true;
      ctx.pointer = ptr + "/" + key;
      using V = std::decay_t<decltype(value)>;
      if (!FieldTraits<V>::FromJson(value, def[key], ctx, err)) return Fail(file, ctx.pointer, err);
      return true;
    };
    // Starting from the object's present values means a template copy keeps whatever the entry
    // leaves out. Nothing is written back until every key has been read and the layer checked.
    std::string name = go->name, tag = go->tag;
    int layer = go->layer;
    bool active = go->activeSelf();
    vec3 pos = go->transform().localPosition(), scale = go->transform().localScale();
    quat rot = go->transform().localRotation();
    if (!read("name", name) || !read("tag", tag) || !read("layer", layer) || !read("active", active) ||
        !read("position", pos) || !read("rotation", rot) || !read("scale", scale))
      return false;
    if (layer < 0 || layer > 31) return Fail(file, ptr + "/layer", "layer must be 0 to 31");
    go->name = name;
    go->tag = tag;
    go->layer = layer;
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalRotation(rot);
    go->transform().SetLocalScale(scale);
    if (def.contains("id")) {
      if (!def["id"].is_string()) return Fail(file, ptr + "/id", "expected a string id");
      std::string id = def["id"].get<std::string>();
      if (ids_.count(id)) return Fail(file, ptr + "/id", "id \"" + id + "\" is used twice");
      // An id inside a template definition refers to the template's own object; copies made from
      // it are not entered here.
      ids_[id] = go;
    }

    if (def.contains("components")) {
      const Json& comps = def["components"];
      if (!comps.is_array()) return Fail(file, ptr + "/components", "expected an array");
      for (size_t i = 0; i < comps.size(); ++i) {
        std::string cptr = ptr + "/components/" + std::to_string(i);
        if (!BuildComponent(comps[i], file, cptr, go, fromTemplate)) return false;
      }
    }
    if (def.contains("children")) {
      const Json& kids = def["children"];
      if (!kids.is_array()) return Fail(file, ptr + "/children", "expected an array");
      // On a template copy these children are added beside the ones it brought along; to change an
      // existing part, a component entry uses "path" instead.
      for (size_t i = 0; i < kids.size(); ++i)
        if (!BuildObject(kids[i], file, ptr + "/children/" + std::to_string(i), &go->transform(), into))
          return false;
    }
    // The active flag is applied last, when the components and the whole subtree are in place.
    go->SetActive(active);
    if (made) *made = go;
    return true;
  }

  bool BuildComponent(const Json& def, const std::string& file, const std::string& ptr, GameObject* go,
                      bool fromTemplate) {
    if (!def.is_object() || !def.contains("type") || !def["type"].is_string())
      return Fail(file, ptr, "a component needs a \"type\"");
    const std::string typeName = def["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    if (!type || type->isStatic) return Fail(file, ptr + "/type", "no component type \"" + typeName + "\"");
    GameObject* target = go;
    if (def.contains("path")) {
      // Changes a component on a part of a template copy: {"type": .., "path": "Head"}.
      if (!def["path"].is_string()) return Fail(file, ptr + "/path", "expected a child path");
      Transform* t = go->transform().Find(def["path"].get<std::string>());
      if (!t) return Fail(file, ptr + "/path", "no child \"" + def["path"].get<std::string>() + "\"");
      target = t->gameObject();
    }
    engine::Component* c = nullptr;
    // On a template copy, or a part reached by path, an entry edits the first live component of
    // exactly that type and adds one only if there is none. Listing the same type twice there
    // changes one component twice, whereas on a plain object it creates two.
    if (fromTemplate || target != go) {
      for (auto& owned : target->components())
        if (&owned->GetType() == type && !owned->IsDestroying()) {
          c = owned.get();
          break;
        }
    }
    if (!c) {
      if (!type->create)
        return Fail(file, ptr + "/type", "component type \"" + typeName + "\" cannot be created");
      c = target->AddComponent(*type);
      if (!c) return Fail(file, ptr + "/type", "could not add " + typeName);
    }
    // Queued even when the entry has no fields, so that the component's own check still runs.
    pending_.push_back({c, &def, file, ptr});
    return true;
  }

  // Finds the object a field refers to. In an object form a string id is tried first, then a
  // template, then a path; a plain string is a path. Null comes with a message in err.
  GameObject* Resolve(const Json& j, FieldContext& ctx, std::string* err) {
    std::string path;
    if (j.is_object()) {
      if (j.contains("id") && j["id"].is_string()) {
        auto it = ids_.find(j["id"].get<std::string>());
        if (it == ids_.end())
          return *err = "no object with id \"" + j["id"].get<std::string>() + "\"", nullptr;
        return it->second;
      }
      if (j.contains("template") && j["template"].is_string()) {
        GameObject* t = Template(j["template"].get<std::string>(), ctx.file, ctx.pointer);
        // Template may have failed deep inside its definition; passing on the recorded error keeps
        // that more exact message.
        if (!t) *err = error_.empty() ? "no template \"" + j["template"].get<std::string>() + "\"" : error_;
        return t;
      }
      if (!j.contains("path") || !j["path"].is_string())
        return *err = "expected a path, an id or a template", nullptr;
      path = j["path"].get<std::string>();
    } else if (j.is_string()) {
      path = j.get<std::string>();
    } else {
      return *err = "expected an object path", nullptr;
    }
    GameObject* found = nullptr;
    if (ctx.self && (path == "." || path == ".." || path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0)) {
      Transform* t = &ctx.self->transform();
      std::string rest = path;
      // Each ".." climbs one parent. From Body/Arm, "../Leg" moves to Body and leaves "Leg" to be
      // found under it. Climbing above a root makes t null, which ends as "no object".
      while (t && (rest == ".." || rest.rfind("../", 0) == 0)) {
        t = t->parent();
        rest = rest.size() > 2 ? rest.substr(3) : "";
      }
      if (rest == ".") rest.clear();
      if (rest.rfind("./", 0) == 0) rest = rest.substr(2);
      if (t) found = rest.empty() ? t->gameObject() : (t->Find(rest) ? t->Find(rest)->gameObject() : nullptr);
    } else {
      // The owner's scene is searched first, so a component inside a template finds its neighbours
      // among the templates before the scene being loaded is tried.
      found = ctx.self ? ctx.self->scene()->Find(path, true) : scene_.Find(path, true);
      if (!found) found = scene_.Find(path, true);
    }
    if (!found) *err = "no object \"" + path + "\"";
    return found;
  }

  // Sets fields without emptying the list, because CheckLoaded needs the same entries afterwards.
  bool SetFields(std::vector<PendingFields>& list) {
    for (const PendingFields& p : list) {
      const TypeInfo& type = p.component->GetType();
      FieldContext ctx;
      ctx.file = p.file;
      ctx.self = p.component->gameObject();
      // The lambda holds ctx by reference, so Resolve sees the pointer of the current key. It is
      // valid only during this loop step and must not be stored by a field setter.
      ctx.resolveObject = [this, &ctx](const Json& j, std::string* err) { return Resolve(j, ctx, err); };
      for (auto& [key, value] : p.def->items()) {
        if (key == "type" || key == "path" || key == "comment") continue;
        ctx.pointer = p.pointer + "/" + key;
        if (key == "enabled") {
          if (!value.is_boolean()) return Fail(p.file, ctx.pointer, "expected true or false");
          p.component->SetEnabled(value.get<bool>());
          continue;
        }
        const FieldInfo* f = type.FindField(key);
        if (!f) return Fail(p.file, ctx.pointer, type.name + " has no field \"" + key + "\"");
        std::string err;
        if (!f->set(p.component, value, ctx, err)) return Fail(p.file, ctx.pointer, err);
      }
    }
    return true;
  }

  // Runs after the fields of the whole list are set, so a check may rely on other components in
  // it.
  bool CheckLoaded(std::vector<PendingFields>& list) {
    for (const PendingFields& p : list) {
      std::string err;
      CheckingAtRef() = p.file + ": " + p.pointer;
      const bool ok = p.component->OnFieldsLoaded(err);
      // Cleared before the result is looked at, so a failed check does not leave a stale place
      // behind.
      CheckingAtRef().clear();
      if (!ok) return Fail(p.file, p.pointer, err);
    }
    list.clear();
    return true;
  }

  Scene& scene_;
  std::vector<std::unique_ptr<Json>> docs_;  // kept alive: pending entries point into them
  std::vector<std::string> stack_;
  std::map<std::string, TemplateDef> templates_;
  std::set<std::string> building_;
  std::map<std::string, GameObject*> ids_;
  std::vector<PendingFields> pending_;
  std::string error_;
};

}  // namespace

// Returns a reference to the live string, so a caller that needs the place after the check must
// copy it.
const std::string& SceneLoader::CheckingAt() { return CheckingAtRef(); }

// A failure leaves the objects built so far in the scene, so the caller should discard it or clean
// it up.
bool SceneLoader::LoadInto(Scene& scene, const std::string& path, std::string& err) {
  Builder b(scene);
  if (b.LoadFile(path, nullptr) && b.Finish()) return true;
  err = b.error();
  return false;
}

// The document must outlive this call only, since pending entries point into it. The label appears
// in errors alone; includes are still read from the assets folder.
bool SceneLoader::LoadDocument(Scene& scene, const Json& doc, const std::string& label, std::string& err) {
  Builder b(scene);
  if (b.Document(doc, label, nullptr) && b.Finish()) return true;
  err = b.error();
  return false;
}

// The new scene is released on failure, so callers get a complete scene or null with err filled
// in.
std::unique_ptr<Scene> SceneLoader::Load(const std::string& path, const std::string& name, int buildIndex,
                                         std::string& err) {
  auto scene = std::make_unique<Scene>(name, buildIndex);
  if (!LoadInto(*scene, path, err)) return nullptr;
  return scene;
}

}  // namespace engine
