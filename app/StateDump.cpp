// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StateDump.h"

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/FocusNavigator.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// The generic lambda runs with the value's actual type, so numbers, booleans and strings keep
// their JSON kind.
json ToJson(const hh::StateEntry& e) {
    return std::visit([](const auto& v) { return json(v); }, e.Value);
}

json Vec(hh::Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

// "enabled" is written only for a disabled component, after the described fields, so it replaces a
// described field of that name. Without it, the component is enabled unless its own fields say
// otherwise.
json DescribeComponents(const hh::GameObject& o) {
    json comps = json::object();
    for (const auto& c : o.Components()) {
        hh::StateList list;
        c->Describe(list);
        json fields = json::object();
        for (const auto& e : list)
            fields[e.Key] = ToJson(e);
        if (!c->Enabled())
            fields["enabled"] = false;
        // Two components of one type on one object: the later one gets a suffix.
        std::string name = c->TypeName();
        // Three components of type T come out as "T", "T#2" and "T#3", in component order.
        for (int n = 2; comps.contains(name); ++n)
            name = c->TypeName() + "#" + std::to_string(n);
        comps[name] = std::move(fields);
    }
    return comps;
}

// Appends to one flat array, parent before children; nesting shows only in each entry's path. An
// object without components gets no "components" key.
void DumpObject(const hh::GameObject& o, json& out) {
    json entry;
    entry["path"] = o.GetTransform().Path();
    entry["active"] = o.ActiveInHierarchy();
    entry["activeSelf"] = o.ActiveSelf();
    entry["tag"] = o.Tag;
    entry["localPosition"] = Vec(o.GetTransform().LocalPosition());
    entry["localScale"] = Vec(o.GetTransform().LocalScale());
    json comps = DescribeComponents(o);
    if (!comps.empty())
        entry["components"] = std::move(comps);
    out.push_back(std::move(entry));
    for (const hh::Transform* c : o.GetTransform().Children())
        DumpObject(c->Owner(), out);
}

} // namespace

std::string DumpState(const PrefList& prefs) {
    hh::Engine& engine = hh::Engine::Current();
    json doc;
    doc["scene"] = engine.ActiveSceneName();
    doc["timeScale"] = engine.TimeScale();
    doc["qualityLevel"] = hh::Platform::QualityLevel();
    doc["gameTime"] = engine.GameTime();
    doc["realTime"] = engine.RealTime();
    doc["frame"] = engine.FrameCount();
    // The path of what keyboard or controller focus is on, "" for nothing.
    const hh::FocusNavigator* nav = engine.GetSystem<hh::FocusNavigator>();
    doc["focus"] = nav && nav->Focused() ? nav->Focused()->GetTransform().Path() : "";
    json manager = json::object();
    // The condition is always true; the `if` only limits the scope of gm, which marks that a
    // manager was found. Only components on root objects are searched, and the first root with a
    // match ends the search. With none, "gameManager" stays an empty object.
    if (hh::GameObject* gm = nullptr; true) {
        for (hh::GameObject* root : engine.RootObjects()) {
            for (const auto& c : root->Components()) {
                if (c->TypeName() == "GameManager") {
                    hh::StateList list;
                    c->Describe(list);
                    for (const auto& e : list)
                        manager[e.Key] = ToJson(e);
                    gm = root;
                }
            }
            if (gm)
                break;
        }
    }
    doc["gameManager"] = std::move(manager);
    json p = json::object();
    for (const auto& entry : prefs)
        p[entry.Key] = std::visit([](const auto& v) { return json(v); }, entry.Value);
    doc["prefs"] = std::move(p);
    doc["log"] = hh::Log::Lines();
    json objects = json::array();
    for (hh::GameObject* root : engine.RootObjects())
        DumpObject(*root, objects);
    doc["objects"] = std::move(objects);
    // Log lines may carry bytes from outside (a feed, a server reply): never let them break the
    // dump.
    return doc.dump(2, ' ', false, json::error_handler_t::replace);
}

bool WriteStateDump(const std::string& path, const PrefList& prefs, std::string* why) {
    std::string error;
    if (!hh::WriteFile(path, DumpState(prefs) + "\n", hh::FolderRule::AsNamed, &error)) {
        hh::Log::Error("cannot write the state dump: " + error);
        if (why)
            *why = "cannot write the state dump: " + error;
        return false;
    }
    return true;
}
