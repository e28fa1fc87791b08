// SPDX-License-Identifier: GPL-3.0-or-later
// Static batching without GL: what a root merges (the same triangles in the same places, by
// material and cell), what it leaves alone, and how it gives the drawing back when a merged part
// changes after all.
#include "engine/render/StaticBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace hh;

namespace {

// A triangle in world space, corners in a canonical order, with the direction its vertex normals
// agree on.
struct WorldTriangle {
    // Sorted by Less, so the same triangle compares equal whichever corner its indices start from.
    // Sorting loses the winding, which is why Triangles checks that before the corners get here.
    std::array<Vec3, 3> Corners;
    Vec3 Normal;
};

// Orders by x, then y, then z, giving std::sort the strict ordering it needs.
bool Less(Vec3 a, Vec3 b) {
    return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
}

WorldTriangle Canonical(Vec3 a, Vec3 b, Vec3 c, Vec3 normal) {
    std::array<Vec3, 3> p{a, b, c};
    std::sort(p.begin(), p.end(), Less);
    return {p, normal};
}

// Every triangle a renderer draws, in world space. A batch's faces must wind the way their vertex
// normals point, else they would be culled inside out (the renderer draws a mirrored source as it
// is wound, so a source is not held to that).
std::vector<WorldTriangle> Triangles(const MeshRenderer& r, bool checkWinding) {
    std::vector<WorldTriangle> out;
    const Mat4 m = r.GetTransform().LocalToWorld();
    // Normals need the inverse transpose: under an uneven scale such as (1, 2, 0.5) the plain
    // matrix would tilt them off the surface.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    const Mesh& mesh = *r.Mesh;
    for (size_t i = 0; i + 2 < mesh.Indices.size(); i += 3) {
        const MeshVertex* v[3] = {&mesh.Vertices[mesh.Indices[i]],
                                  &mesh.Vertices[mesh.Indices[i + 1]],
                                  &mesh.Vertices[mesh.Indices[i + 2]]};
        Vec3 p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = Vec3(m * Vec4(v[k]->Position, 1.0f));
        // The three vertex normals are summed and made unit length, so one direction stands for
        // the triangle even where a curved mesh has a different normal at each corner.
        Vec3 n = glm::normalize(nm * (v[0]->Normal + v[1]->Normal + v[2]->Normal));
        // The cross product points to the side from which the corners run counter-clockwise, so
        // its sign against the vertex normals tells whether the face is turned inside out.
        const Vec3 face = glm::cross(p[1] - p[0], p[2] - p[0]);
        // A degenerate face has no winding to check.
        if (checkWinding && glm::length(face) > 1e-6f) {
            EXPECT_GT(glm::dot(face, n), 0.0f) << "a triangle of " << mesh.Name << " is inside out";
        }
        // Kept even when the winding check fails, so the comparison of places still runs on the
        // full set.
        out.push_back(Canonical(p[0], p[1], p[2], n));
    }
    return out;
}

// The multiset of triangles, rounded to a millimetre so float noise from a different order of
// matrix products does not count.
std::vector<std::string> Keys(const std::vector<WorldTriangle>& tris) {
    std::vector<std::string> keys;
    // Turns 1.2344 into "1234", so noise in the last digits mostly vanishes and the keys can be
    // compared as plain text.
    auto r = [](float v) { return std::to_string(static_cast<long>(std::lround(v * 1000.0f))); };
    for (const WorldTriangle& t : tris) {
        std::string k;
        for (const Vec3& p : t.Corners)
            k += r(p.x) + "," + r(p.y) + "," + r(p.z) + ";";
        // The extra factor of ten keeps four decimals of a unit normal: 0.70711 becomes "7071".
        k += r(t.Normal.x * 10) + "," + r(t.Normal.y * 10) + "," + r(t.Normal.z * 10);
        keys.push_back(k);
    }
    // Sources and batches are walked in different orders, so the keys are sorted before comparing.
    // Duplicates stay, so a triangle drawn both by a source and by its batch makes the lists
    // differ.
    std::sort(keys.begin(), keys.end());
    return keys;
}

class StaticBatchTest : public testing::Test {
protected:
    // Turns the echo off only for the length of a test; lines are still collected, and the change
    // tests read them back through Log::Lines.
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override { Log::SetEcho(true); }

    // The placement is local to the parent, so a prop under a moved or turned root takes on that
    // transform too. Returns the renderer so a test can change its flags in the same statement.
    MeshRenderer* Prop(const std::string& name, GameObject* parent, MeshPtr mesh,
                       MaterialPtr material, Vec3 at, Vec3 euler = Vec3(0.0f),
                       Vec3 scale = Vec3(1.0f)) {
        GameObject* o = GameObject::Create(name, parent);
        o->GetTransform().SetLocalPosition(at);
        o->GetTransform().SetLocalEulerAngles(euler);
        o->GetTransform().SetLocalScale(scale);
        return o->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    }
    // Every renderer under `root` that draws (enabled, on an active object), and its triangles.
    static std::vector<const MeshRenderer*> Drawn(GameObject* root) {
        std::vector<const MeshRenderer*> out;
        std::vector<Transform*> stack{&root->GetTransform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            // Skipping here also skips the children, which are pushed only further down, so a
            // whole inactive branch is left out.
            if (!t->Owner().ActiveInHierarchy())
                continue;
            for (const auto& c : t->Owner().Components())
                if (auto* r = dynamic_cast<const MeshRenderer*>(c.get()); r && r->Enabled())
                    out.push_back(r);
            for (Transform* child : t->Children())
                stack.push_back(child);
        }
        return out;
    }
    static std::vector<std::string> DrawnTriangles(GameObject* root) {
        std::vector<WorldTriangle> all;
        for (const MeshRenderer* r : Drawn(root)) {
            // Batches are recognised by the start of their mesh name, and only they have their
            // winding checked; a mirrored source would fail it.
            auto t = Triangles(*r, r->Mesh->Name.starts_with("StaticBatch "));
            all.insert(all.end(), t.begin(), t.end());
        }
        return Keys(all);
    }

    // Declared first, so it is built before the materials and destroyed after them.
    Engine engine_;
    MaterialPtr stone_ = Material::Make("Stone");
    MaterialPtr wood_ = Material::Make("Wood");
};

} // namespace

TEST_F(StaticBatchTest, MergesIntoOneBatchPerMaterialDrawingTheSameTriangles) {
    GameObject* root = GameObject::Create("Scenery");
    // The root is moved and turned before merging, so a batch that mixed up world space and the
    // root's own space would draw in the wrong place.
    root->GetTransform().SetPosition({5, 1, -3});
    root->GetTransform().SetEulerAngles({0, 30, 0});
    auto box = Mesh::Box({1, 2, 3});
    Prop("Plain", root, box, stone_, {0, 0, 0});
    Prop("Turned", root, box, stone_, {4, 0, 2}, {10, 45, -20}, {1, 2, 0.5f});
    // A negative scale on one axis reverses the winding, so the merge has to flip these triangles
    // for the batch to pass the check in Triangles.
    Prop("Mirrored", root, Mesh::Cone(1, 2, 8), stone_, {-4, 1, 0}, {0, 0, 0}, {-1, 1, 1});
    // Puts one source a level deeper, under a parent with its own offset, so the merge must walk
    // the whole tree and combine the transforms on the way.
    GameObject* post = GameObject::Create("Post", root);
    post->GetTransform().SetLocalPosition({0, 0, 8});
    Prop("Rail", post, Mesh::Cylinder(0.2f, 3, 6), wood_, {0, 1, 0}, {0, 0, 90});
    // Taken before the component is added, since adding it merges at once and switches the sources
    // off.
    const auto before = DrawnTriangles(root);

    auto* batch = root->AddComponent<StaticBatch>(); // awakes now: the root is active
    EXPECT_EQ(batch->SourceCount(), 4);
    ASSERT_EQ(batch->BatchCount(), 2) << "one per material";
    EXPECT_EQ(Drawn(root).size(), 2u) << "the sources no longer draw themselves";
    EXPECT_EQ(DrawnTriangles(root), before) << "the batches draw what the sources drew";
    for (const auto& b : batch->Batches())
        EXPECT_TRUE(b->GetComponent<MeshRenderer>()->Mesh->Name.starts_with("StaticBatch "));
    EXPECT_NE(GameObject::Find("Turned"), nullptr) << "the objects themselves stay";

    // The batches hang under the root, so they follow it where the sources go.
    root->GetTransform().SetPosition({-20, 0, 7});
    // Only the batches draw at this point; after Dissolve the sources must match this list, which
    // shows that both followed the root alike.
    const auto moved = DrawnTriangles(root);
    EXPECT_NE(moved, before);
    batch->Dissolve();
    EXPECT_EQ(Drawn(root).size(), 4u);
    EXPECT_EQ(DrawnTriangles(root), moved);
}

TEST_F(StaticBatchTest, CutsABigMaterialAlongCellsAndKeepsShadowFlagsApart) {
    GameObject* root = GameObject::Create("Scenery");
    auto rock = Mesh::Sphere(1.0f, 8, 10);
    for (float x : {-30.0f, -10.0f, 10.0f, 30.0f})
        Prop("Rock", root, rock, stone_, {x, 0, 5});
    // Lies in the same 20 m cell as the rock at x = 10 and shares its mesh and material, so only
    // the shadow flag can keep the two apart.
    MeshRenderer* flat = Prop("Flat", root, rock, stone_, {12, 0, 5});
    flat->CastShadows = false;
    const auto before = DrawnTriangles(root);

    auto* batch = root->AddComponent<StaticBatch>();
    EXPECT_EQ(batch->BatchCount(), 2) << "few triangles: one batch per material and flags";
    batch->CellSize = 20.0f;
    // Low enough that no group counts as small, which forces the cut into cells.
    batch->WholeBelowTriangles = 1;
    // Merging again without dissolving first must replace the two old batches, not add to them.
    batch->Merge();
    // Cells of 20 m along x: [-40,-20) [-20,0) [0,20) [20,40), the non-caster in its own.
    EXPECT_EQ(batch->BatchCount(), 5);
    EXPECT_EQ(DrawnTriangles(root), before);
    int casting = 0;
    for (const auto& b : batch->Batches()) {
        const MeshRenderer* r = b->GetComponent<MeshRenderer>();
        casting += r->CastShadows ? 1 : 0;
        const Vec3 lo = r->Mesh->BoundsMin(), hi = r->Mesh->BoundsMax();
        // Rocks in neighbouring cells have centres 20 m apart, so a batch holding two of them
        // would be far wider than this limit.
        EXPECT_LT(hi.x - lo.x, 2.5f) << "each cell holds one rock (triangles of one whole)";
    }
    // The fifth batch is the flat rock's, which must carry over its source's switched-off shadow.
    EXPECT_EQ(casting, 4);
}

TEST_F(StaticBatchTest, LeavesOutWhatMustStaySeparate) {
    GameObject* root = GameObject::Create("Scenery");
    auto box = Mesh::Box();
    Prop("Kept", root, box, stone_, {0, 0, 0});
    Prop("Hidden", root, box, stone_, {1, 0, 0})->Owner().SetActive(false);
    Prop("Off", root, box, stone_, {2, 0, 0})->SetEnabled(false);
    auto glass = Material::Make("Glass", Vec4(1, 1, 1, 0.5f));
    glass->Transparent = true;
    Prop("Glass", root, box, glass, {3, 0, 0});
    // Works on a copy of the box, because the other props share the original and would be broken
    // along with it. Index 999 points past the box's vertices, so the mesh cannot be merged.
    Prop("Broken", root, std::make_shared<Mesh>(*box), stone_, {4, 0, 0})->Mesh->Indices[0] = 999;
    GameObject* stand = GameObject::Create("Stand", root);
    Prop("Tree", stand, box, wood_, {5, 0, 0});
    stand->SetActive(false);
    // Added while the stand is off, so it merges nothing yet, and the root's own merge must also
    // leave the tree out.
    auto* own = stand->AddComponent<StaticBatch>();

    auto* batch = root->AddComponent<StaticBatch>();
    EXPECT_EQ(batch->SourceCount(), 1) << "only 'Kept'";
    // A source passed over must keep drawing itself, or it would vanish from the picture.
    EXPECT_TRUE(GameObject::Find("Glass")->GetComponent<MeshRenderer>()->Enabled());
    EXPECT_FALSE(GameObject::Find("Off")->GetComponent<MeshRenderer>()->Enabled())
        << "a renderer switched off stays so";

    // The stand merges itself when switched on, under itself, so it goes off with it.
    EXPECT_EQ(own->BatchCount(), 0);
    // Merging happens inside this call; no step is needed before the counts are read.
    stand->SetActive(true);
    EXPECT_EQ(own->SourceCount(), 1);
    ASSERT_EQ(own->BatchCount(), 1);
    EXPECT_TRUE(own->Batches()[0]->GetTransform().IsChildOf(stand->GetTransform()));
    stand->SetActive(false);
    EXPECT_FALSE(own->Batches()[0]->ActiveInHierarchy());
    // Changes to sources are noticed during a step. The tree is now inactive, as in the
    // SwitchedOff case further down, but here the root went off with it, so the batch must stay.
    engine_.Step(1.0 / 60.0);
    EXPECT_EQ(own->BatchCount(), 1) << "the whole stand going off is no change to undo";
}

TEST_F(StaticBatchTest, MergesWhenItsRootIsSwitchedOn) {
    GameObject* root = GameObject::Create("Environment");
    GameObject* group = GameObject::Create("Group", root);
    Prop("Wall", group, Mesh::Box(), stone_, {0, 0, 0});
    // Only the root is switched off; the group and the wall keep their own active flags and are
    // inactive just through their parent.
    root->SetActive(false);
    auto* batch = root->AddComponent<StaticBatch>();
    EXPECT_EQ(batch->SourceCount(), 0) << "nothing is merged while the root is off";
    root->SetActive(true);
    EXPECT_EQ(batch->SourceCount(), 1) << "children count as on though not yet told they are";
    EXPECT_EQ(Drawn(root).size(), 1u);
}

namespace {

// One way of disturbing a merged source. The name becomes the last part of the test's name, so it
// has to be unique and made of letters, digits or underscores.
struct Change {
    const char* Name;
    std::function<void(MeshRenderer&)> Apply;
};

// Uses WithParamInterface because StaticBatchTest already derives from testing::Test;
// TestWithParam would bring in that base a second time.
class StaticBatchChangeTest : public StaticBatchTest, public testing::WithParamInterface<Change> {};

} // namespace

TEST_P(StaticBatchChangeTest, ASourceThatChangesGetsItsDrawingBack) {
    GameObject* root = GameObject::Create("Scenery");
    MeshRenderer* a = Prop("A", root, Mesh::Box(), stone_, {0, 0, 0});
    MeshRenderer* b = Prop("B", root, Mesh::Box(), stone_, {3, 0, 0});
    auto* batch = root->AddComponent<StaticBatch>();
    ASSERT_EQ(batch->BatchCount(), 1);
    // A step with nothing changed must leave the batch alone; otherwise the test could not tell
    // that the change below is what undoes it.
    engine_.Step(1.0 / 60.0);
    ASSERT_EQ(batch->BatchCount(), 1) << "nothing changed yet";

    GetParam().Apply(*a);
    engine_.Step(1.0 / 60.0);
    // One changed source undoes the whole merge, not just its own part, so both counts fall to 0.
    EXPECT_EQ(batch->BatchCount(), 0);
    EXPECT_EQ(batch->SourceCount(), 0);
    // Only the other source is checked, since the changed one may by now be inactive or destroyed.
    EXPECT_TRUE(b->Enabled()) << "the untouched source draws itself again";
    EXPECT_EQ(GameObject::Find("StaticBatches", true), nullptr) << "the batches are gone";
    bool warned = false;
    for (const std::string& line : Log::Lines())
        warned = warned || line.find("static batch of 'Scenery'") != std::string::npos;
    EXPECT_TRUE(warned) << "and the log says which object to take out";
}

// Covers the object, its renderer, and what the renderer draws. RendererOn counts as a change
// because merging switched that renderer off; left on, it would draw on top of the batch.
INSTANTIATE_TEST_SUITE_P(
    Changes, StaticBatchChangeTest,
    testing::Values(Change{"SwitchedOff", [](MeshRenderer& r) { r.Owner().SetActive(false); }},
                    Change{"Destroyed", [](MeshRenderer& r) { GameObject::Destroy(&r.Owner()); }},
                    Change{"RendererOn", [](MeshRenderer& r) { r.SetEnabled(true); }},
                    Change{"OtherMaterial",
                           [](MeshRenderer& r) { r.Material = Material::Make("Snow"); }},
                    Change{"OtherMesh", [](MeshRenderer& r) { r.Mesh = Mesh::Sphere(); }},
                    Change{"MeshEdited",
                           [](MeshRenderer& r) {
                               r.Mesh->Vertices[0].Position.y += 1.0f;
                               // The renderer still points at the same mesh after this edit, so
                               // comparing pointers would not reveal it; the mesh has to be marked
                               // as changed.
                               r.Mesh->MarkChanged();
                           }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StaticBatchTest, RemovingTheComponentGivesTheDrawingBack) {
    GameObject* root = GameObject::Create("Scenery");
    MeshRenderer* a = Prop("A", root, Mesh::Box(), stone_, {0, 0, 0});
    auto* batch = root->AddComponent<StaticBatch>();
    // Shows that the merge took the drawing over; without this the check at the end would pass
    // even if nothing had been merged.
    ASSERT_FALSE(a->Enabled());
    // Destroys only the component, so the root and its parts stay. Destruction completes during
    // the step, and the source must be switched back on by then without a call to Dissolve.
    GameObject::Destroy(batch);
    engine_.Step(1.0 / 60.0);
    EXPECT_TRUE(a->Enabled());
    EXPECT_EQ(Drawn(root).size(), 1u);
}
