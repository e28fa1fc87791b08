// SPDX-License-Identifier: GPL-3.0-or-later
// Static batches drawn offscreen: the same picture as the objects drew one by one, lit, shadowed
// and textured, in fewer draws; and a material changed after merging still shows.
#include "RenderFixture.h"

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/StaticBatch.h"

using namespace hh;
using hh::test::RenderFixture;

namespace {

class StaticBatchPixelsTest : public RenderFixture {
protected:
    // A yard of posts, rails and boulders on a plane under a slanted sun, seen from above and
    // aside, with two materials shared by many objects.
    void Build() {
        auto* s = GameObject::Create("RenderSettings")->AddComponent<RenderSettings>();
        s->Fog = FogMode::Off;
        GameObject* sun = GameObject::Create("Sun");
        sun->GetTransform().SetEulerAngles({50, 30, 0});
        sun->AddComponent<Light>()->ShadowStrength = 0.8f;
        GameObject* cam = GameObject::Create("Camera");
        cam->GetTransform().SetPosition({0, 9, -14});
        cam->GetTransform().SetEulerAngles({32, 0, 0});
        cam->AddComponent<Camera>()->FarClip = 200.0f;

        root_ = GameObject::Create("Yard");
        wood_ =
            Material::Make("Wood", Vec4(0.8f, 0.6f, 0.4f, 1.0f), ProceduralTextures::Wood(64, 3));
        stone_ = Material::Make("Stone", Vec4(0.6f, 0.6f, 0.65f, 1.0f));
        auto ground = Material::Make("Ground", Vec4(0.4f, 0.7f, 0.3f, 1.0f));
        Add(Mesh::Plane({40, 40}, 4), ground, {0, 0, 0}, Vec3(0.0f));
        auto post = Mesh::Box({0.3f, 1.5f, 0.3f});
        auto rail = Mesh::Box({0.1f, 0.15f, 3.0f});
        for (int i = 0; i < 6; ++i) {
            const float z = -6.0f + 3.0f * i;
            Add(post, wood_, {-4, 0.75f, z}, {0, 10.0f * i, 0});
            Add(rail, wood_, {-4, 1.1f, z + 1.5f}, {5, 0, 0});
            Add(Mesh::Sphere(0.6f, 8, 10), stone_, {2.0f + (i % 3), 0.4f, z}, {0, 40.0f * i, 0},
                {1.4f, 0.8f, 1.0f});
        }
    }
    void Add(MeshPtr mesh, MaterialPtr material, Vec3 at, Vec3 euler, Vec3 scale = Vec3(1.0f)) {
        GameObject* o = GameObject::Create("Part", root_);
        o->GetTransform().SetLocalPosition(at);
        o->GetTransform().SetLocalEulerAngles(euler);
        o->GetTransform().SetLocalScale(scale);
        // Standing scenery, like the batches made of it: both pictures show the kept shadows.
        o->AddComponent<MeshRenderer>(std::move(mesh), std::move(material))->Fixed = true;
    }
    // The largest difference of any channel over the picture, in 8-bit steps.
    static int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int worst = 0;
        for (size_t i = 0; i < a.size(); ++i)
            worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
        return worst;
    }
    // Pixels with any channel more than `steps` apart.
    static int PixelsApart(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                           int steps) {
        int n = 0;
        for (size_t i = 0; i + 3 < a.size(); i += 4)
            for (size_t k = 0; k < 3; ++k)
                if (std::abs(int(a[i + k]) - int(b[i + k])) > steps) {
                    ++n;
                    break;
                }
        return n;
    }

    GameObject* root_ = nullptr;
    MaterialPtr wood_, stone_;
};

} // namespace

TEST_F(StaticBatchPixelsTest, BatchesDrawTheSamePictureInFewerDraws) {
    Build();
    RenderFrame();
    RenderFrame(); // the shadow map of a settled scene
    const auto alone = pixels_;
    const int aloneDraws = renderer_->Stats().DrawCalls;

    auto* batch = root_->AddComponent<StaticBatch>();
    ASSERT_EQ(batch->BatchCount(), 3);
    RenderFrame();
    RenderFrame();
    // Normals are made unit length per vertex in a batch, not per object: a shade's step or two
    // along the curve of a squashed boulder, nothing more.
    EXPECT_LE(MaxDifference(alone, pixels_), 8) << "merging must not change the picture";
    EXPECT_LT(PixelsApart(alone, pixels_, 2), kW * kH / 200);
    EXPECT_LE(renderer_->Stats().DrawCalls, aloneDraws - 15) << "19 objects became 3 batches";

    // The weather recolours a shared material in place: the batch shows it.
    stone_->Color = Vec4(0.9f, 0.1f, 0.1f, 1.0f);
    RenderFrame();
    const auto recoloured = pixels_;
    batch->Dissolve();
    RenderFrame();
    EXPECT_LE(MaxDifference(recoloured, pixels_), 8);
    EXPECT_LT(PixelsApart(recoloured, pixels_, 2), kW * kH / 200);
    EXPECT_GT(MaxDifference(alone, recoloured), 40) << "the change itself shows";
}
