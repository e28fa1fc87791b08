// SPDX-License-Identifier: GPL-3.0-or-later
// The minimap camera's place and viewport; see the header.
#include "gameplay/MinimapFollow.h"

#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/GamePlayKVZ.h"

#include <optional>

using namespace hh;

// Lifts the camera Height metres above the tractor, then turns the on-screen corners of the Screen
// element into its viewport. Without a tractor the camera keeps its last place, but the viewport
// is still updated.
void MinimapFollow::LateUpdate() {
    if (GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get())
        GetTransform().SetPosition(tractor->GetTransform().Position() + Vec3(0, Height, 0));
    Camera* camera = Owner().GetComponent<Camera>();
    UiSystem* ui = UiSystem::TryCurrent();
    if (!camera || !ui)
        return;
    std::optional<UiNode> node;
    if (GameObject* screen = Screen.Get(); screen && screen->ActiveInHierarchy())
        node = ui->NodeOf(*screen);
    if (!node) {
        camera->Viewport = Vec4(0.0f);
        return;
    }
    Vec2 lo(1e9f), hi(-1e9f);
    for (Vec2 c : node->ScreenCorners()) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    // Window pixels have y down; viewports count from the bottom.
    const Vec2 size = ui->ScreenSize();
    // In a window 1000 pixels high, an element from y 100 to 300 gives a bottom of 1 - 0.3 = 0.7
    // and a height of 0.2.
    camera->Viewport = {lo.x / size.x, 1.0f - hi.y / size.y, (hi.x - lo.x) / size.x,
                        (hi.y - lo.y) / size.y};
}
