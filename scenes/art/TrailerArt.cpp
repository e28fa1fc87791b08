// SPDX-License-Identifier: GPL-3.0-or-later
// Trailers and cargo from posed primitives, one mesh per material as the tractors are.
#include "scenes/art/TrailerArt.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralTextures.h"
#include "scenes/art/MeshKit.h"

#include <string>

namespace art {

using hh::GameObject;
using hh::MaterialPtr;
using hh::Vec3;
using hh::Vec4;

namespace {

// Textures shared by every build of every scene in the run.
const hh::TexturePtr& PlankTexture() {
    static const hh::TexturePtr t = hh::ProceduralTextures::Wood(128);
    return t;
}
const hh::TexturePtr& HayTexture() {
    static const hh::TexturePtr t = hh::ProceduralTextures::Hay(128);
    return t;
}
const hh::TexturePtr& BarkTexture() {
    static const hh::TexturePtr t = hh::ProceduralTextures::Bark(128);
    return t;
}
const hh::TexturePtr& EndGrainTexture() {
    static const hh::TexturePtr t = hh::ProceduralTextures::EndGrain(64);
    return t;
}

void Show(const std::string& name, GameObject* parent, MeshBuilder& parts, MaterialPtr material) {
    if (parts.Empty())
        return;
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<hh::MeshRenderer>(parts.Build(name), std::move(material));
}

struct Kit {
    MeshBuilder Paint, Deck, Steel, Trim;
};

// The A-frame drawbar from the bed's front corners to the eye, the eye itself (a ring you can
// see through from above), the parking jack and the safety chain's bracket.
void Drawbar(Kit& k) {
    const Vec3 eye(0, kHitchEyeY, kHitchEyeZ - 0.18f);
    for (float s : {-1.0f, 1.0f}) {
        const Vec3 from(s * 0.75f, -0.22f, 1.7f);
        const Vec3 along = eye - from;
        const float length = glm::length(along);
        const float yaw = glm::degrees(std::atan2(along.x, along.z));
        const float pitch = -glm::degrees(std::asin(along.y / length));
        k.Steel.Box({0.12f, 0.12f, length}, (from + eye) * 0.5f, {pitch, yaw, 0});
    }
    k.Steel.Box({0.16f, 0.12f, 0.35f}, {0, kHitchEyeY, kHitchEyeZ - 0.2f});
    for (int i = 0; i < 8; ++i) {
        const float a = glm::radians(45.0f * i);
        k.Trim.Box({0.06f, 0.06f, 0.07f},
                   {std::sin(a) * 0.1f, kHitchEyeY, kHitchEyeZ + std::cos(a) * 0.1f},
                   {0, 45.0f * i, 0});
    }
    k.Trim.Cylinder(0.05f, 0.6f, 8, {0.18f, -0.55f, 2.95f});              // jack
    k.Trim.Box({0.18f, 0.03f, 0.18f}, {0.18f, -0.86f, 2.95f});            // its foot
    k.Steel.Cylinder(0.03f, 0.12f, 6, {0.18f, -0.2f, 2.95f}, {0, 0, 90}); // handle
}

// Chassis rails, axle, mudguards and lamps common to all three.
void Running(Kit& k) {
    for (float s : {-1.0f, 1.0f}) {
        k.Steel.Box({0.12f, 0.2f, 3.5f}, {s * 0.6f, -0.25f, 0.0f});
        k.Paint.Box({0.45f, 0.04f, 1.2f}, {s * kTrailerTrack, 0.12f + 0.12f, kTrailerAxleZ});
        k.Paint.Box({0.45f, 0.35f, 0.04f}, {s * kTrailerTrack, 0.05f, kTrailerAxleZ - 0.6f});
        k.Trim.Box({0.22f, 0.1f, 0.05f}, {s * 0.8f, -0.05f, -1.83f}); // rear lamp housing
    }
    k.Steel.CylinderX(0.07f, kTrailerTrack * 2.0f, 8, {0, -0.38f, kTrailerAxleZ});
    for (float s : {-1.0f, 1.0f})
        k.Steel.Box({0.1f, 0.1f, 0.9f}, {s * 0.6f, -0.32f, kTrailerAxleZ}); // spring packs
}

void Dropside(Kit& k) {
    Running(k);
    k.Deck.Box({2.0f, 0.12f, 3.6f}, {0, 0.09f, 0}, Vec3(0.0f), 1.0f);
    // Plank sides on hinged posts, a tail board and a tall front board.
    for (float s : {-1.0f, 1.0f}) {
        k.Deck.Box({0.06f, 0.5f, 3.6f}, {s * 0.97f, 0.4f, 0}, Vec3(0.0f), 1.0f);
        for (float z : {-1.75f, -0.6f, 0.6f, 1.75f})
            k.Paint.Box({0.09f, 0.56f, 0.08f}, {s * 1.0f, 0.42f, z});
    }
    k.Deck.Box({2.0f, 0.5f, 0.06f}, {0, 0.4f, -1.77f}, Vec3(0.0f), 1.0f);
    k.Deck.Box({2.0f, 0.8f, 0.08f}, {0, 0.55f, 1.76f}, Vec3(0.0f), 1.0f);
    k.Paint.Box({2.04f, 0.1f, 3.64f}, {0, -0.02f, 0}); // the painted sole frame
}

void Flatbed(Kit& k) {
    Running(k);
    k.Deck.Box({2.2f, 0.1f, 3.7f}, {0, 0.1f, 0}, Vec3(0.0f), 1.0f);
    k.Paint.Box({2.24f, 0.14f, 3.74f}, {0, 0.0f, 0});
    // A headboard rack of rails, so a load cannot slide onto the tractor.
    for (float s : {-1.0f, 1.0f})
        k.Paint.Box({0.1f, 1.4f, 0.1f}, {s * 1.05f, 0.85f, 1.8f});
    for (int i = 0; i < 4; ++i)
        k.Paint.Box({2.1f, 0.06f, 0.06f}, {0, 0.35f + i * 0.35f, 1.8f});
    // Stake pockets and tie rings along the edges.
    for (float s : {-1.0f, 1.0f})
        for (float z : {-1.5f, -0.5f, 0.5f, 1.5f})
            k.Trim.Box({0.08f, 0.1f, 0.12f}, {s * 1.12f, 0.05f, z});
}

void Tipper(Kit& k) {
    Running(k);
    k.Trim.Box({1.4f, 0.15f, 3.5f}, {0, -0.05f, 0}); // subframe
    // A steel body whose sides flare outwards, with ribs down them and a hinged tail gate.
    k.Paint.Box({2.0f, 0.08f, 3.6f}, {0, 0.1f, 0});
    for (float s : {-1.0f, 1.0f}) {
        k.Paint.Taper({0.06f, 3.6f}, {0.06f, 3.6f}, 0.9f, 0.0f, {s * 1.0f, 0.6f, 0},
                      {0, 0, -s * 6.0f});
        for (float z : {-1.2f, -0.4f, 0.4f, 1.2f})
            k.Steel.Box({0.05f, 0.9f, 0.1f}, {s * 1.06f, 0.6f, z}, {0, 0, -s * 6.0f});
        k.Steel.Box({0.12f, 0.1f, 3.64f}, {s * 1.06f, 1.07f, 0}); // top rail
    }
    k.Paint.Box({2.1f, 1.0f, 0.08f}, {0, 0.62f, 1.78f});
    k.Paint.Box({2.1f, 0.9f, 0.08f}, {0, 0.58f, -1.8f});
    k.Steel.Box({2.1f, 0.08f, 0.1f}, {0, 1.05f, -1.86f});
    // The ram that tips it, at the front.
    k.Steel.Cylinder(0.1f, 0.7f, 10, {0, -0.05f, 1.95f}, {-20, 0, 0});
    k.Trim.Cylinder(0.14f, 0.3f, 10, {0, -0.3f, 1.88f}, {-20, 0, 0});
}

} // namespace

TrailerArt BuildTrailerArt(int index, GameObject* parent) {
    TrailerArt art;
    if (index < 0 || index >= kTrailerDesigns)
        return art;
    const std::string tag = "Trailer" + std::to_string(index + 1);
    Kit k;
    using Body = void (*)(Kit&);
    const Body bodies[kTrailerDesigns] = {Dropside, Flatbed, Tipper};
    bodies[index](k);
    Drawbar(k);
    const Vec4 paints[kTrailerDesigns] = {
        {0.70f, 0.10f, 0.08f, 1}, {0.10f, 0.40f, 0.18f, 1}, {0.92f, 0.72f, 0.10f, 1}};

    art.Looks = GameObject::Create("Looks", parent);
    Show(tag + "Body", art.Looks, k.Paint, Paint(tag + "Paint", paints[index], 0.55f));
    Show(tag + "Deck", art.Looks, k.Deck, Paint("Planks", {1, 1, 1, 1}, 0.15f, PlankTexture()));
    Show(tag + "Steel", art.Looks, k.Steel, Paint("Steel", {0.4f, 0.41f, 0.43f, 1}, 0.7f));
    Show(tag + "Trim", art.Looks, k.Trim, Paint("Trim", {0.1f, 0.1f, 0.11f, 1}, 0.3f));
    MeshBuilder lamps;
    for (float s : {-1.0f, 1.0f})
        lamps.Box({0.18f, 0.07f, 0.03f}, {s * 0.8f, -0.05f, -1.86f});
    Show(tag + "TailLamps", art.Looks, lamps, Paint("TailLamp", {0.8f, 0.05f, 0.04f, 1}, 0.9f));

    auto tyre = Paint("Tyre", {0.06f, 0.06f, 0.06f, 1}, 0.1f);
    auto rim = Paint("TrailerRim", {0.75f, 0.75f, 0.78f, 1}, 0.6f);
    auto tread = TreadTyre(kTrailerWheelRadius, 0.32f, 16, 0.03f);
    auto hub = WheelHub(kTrailerWheelRadius * 0.6f, 0.34f);
    for (int i = 0; i < 2; ++i) {
        const float s = i == 0 ? -1.0f : 1.0f;
        GameObject* w =
            GameObject::Create(i == 0 ? "WheelLeftVisual" : "WheelRightVisual", art.Looks);
        w->GetTransform().SetLocalPosition(
            {s * kTrailerTrack, kTrailerGroundY + kTrailerWheelRadius, kTrailerAxleZ});
        w->AddComponent<hh::MeshRenderer>(tread, tyre);
        GameObject* h = GameObject::Create("Hub", w);
        h->AddComponent<hh::MeshRenderer>(hub, rim);
        art.Wheels[static_cast<size_t>(i)] = w;
    }
    return art;
}

const std::array<const char*, kCargoKinds>& CargoNames() {
    static const std::array<const char*, kCargoKinds> names = {"HayBales", "Logs", "Barrels"};
    return names;
}

GameObject* BuildCargoArt(int kind, GameObject* parent, float aboveBed) {
    if (kind < 0 || kind >= kCargoKinds)
        return nullptr;
    GameObject* looks = GameObject::Create("Load", parent);
    const float floor = -aboveBed; // the bed's top in the load's frame
    if (kind == 0) {
        // Three round bales lying across the bed, twine bands round them.
        MeshBuilder bales;
        for (int i = 0; i < 3; ++i)
            bales.CylinderX(0.56f, 1.55f, 18, {0, floor + 0.56f, -1.1f + i * 1.1f});
        Show("HayBales", looks, bales, Paint("Hay", {1, 1, 1, 1}, 0.1f, HayTexture()));
    } else if (kind == 1) {
        // Logs in a pyramid, bark on the sides, sawn ends, held by stakes.
        MeshBuilder bark, ends, stakes;
        const float r = 0.2f;
        int row = 0;
        for (int count : {4, 3, 2}) {
            for (int i = 0; i < count; ++i) {
                const float x = (static_cast<float>(i) - (count - 1) * 0.5f) * r * 2.05f;
                const float y = floor + r + row * r * 1.75f;
                const Vec3 at(x, y, 0.0f);
                bark.Cylinder(r, 3.1f, 10, at, {90, 0, 0});
                ends.Cylinder(r * 0.97f, 3.14f, 10, at, {90, 0, 0});
            }
            ++row;
        }
        for (float s : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f})
                stakes.Box({0.08f, 1.1f, 0.08f}, {s * 0.88f, floor + 0.55f, z});
        Show("Bark", looks, bark, Paint("Bark", {1, 1, 1, 1}, 0.1f, BarkTexture()));
        Show("SawnEnds", looks, ends, Paint("SawnEnds", {1, 1, 1, 1}, 0.2f, EndGrainTexture()));
        Show("Stakes", looks, stakes, Paint("Steel", {0.4f, 0.41f, 0.43f, 1}, 0.7f));
    } else {
        // Eight oil drums standing in two rows, hoops round them, lids with a bung.
        MeshBuilder drums, hoops, lids;
        for (int i = 0; i < 4; ++i) {
            for (float x : {-0.42f, 0.42f}) {
                const Vec3 at(x, floor + 0.45f, -1.05f + i * 0.7f);
                drums.Cylinder(0.3f, 0.88f, 14, at);
                for (float h : {-0.15f, 0.15f})
                    hoops.Cylinder(0.31f, 0.04f, 14, at + Vec3(0, h, 0));
                lids.Cylinder(0.29f, 0.02f, 14, at + Vec3(0, 0.445f, 0));
                lids.Cylinder(0.04f, 0.04f, 6, at + Vec3(0.15f, 0.46f, 0));
            }
        }
        Show("Drums", looks, drums, Paint("DrumPaint", {0.12f, 0.30f, 0.65f, 1}, 0.6f));
        Show("Hoops", looks, hoops, Paint("DrumHoops", {0.08f, 0.18f, 0.42f, 1}, 0.6f));
        Show("Lids", looks, lids, Paint("DrumLids", {0.6f, 0.6f, 0.62f, 1}, 0.7f));
    }
    return looks;
}

} // namespace art
