// Focus order and movement among a modal window's widgets, and the focus glow.
#include "focus.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "base/event.h"
#include "gfx/renderer.h"
#include "modalwindow.h"

namespace PG50 {

namespace {

void CollectFocusable(TWindow* window, std::vector<TWindow*>& out) {
    if ((window->GetFlags() & TWindow::kShownEnabled) != TWindow::kShownEnabled || window->IsClosing()) return;
    if (window->IsFocusable()) out.push_back(window);
    for (size_t i = 0; i < window->GetChildCount(); ++i) CollectFocusable(window->GetChild(i), out);
}

TVec2 CentreOf(const TRect& r) {
    return TVec2(static_cast<float>(r.x1 + r.x2) * 0.5f, static_cast<float>(r.y1 + r.y2) * 0.5f);
}

}  // namespace

std::vector<TWindow*> pfFocusOrder(TModalWindow* modal) {
    std::vector<TWindow*> found;
    if (!modal) return found;
    CollectFocusable(modal, found);
    struct Placed {
        TWindow* window;
        TRect rect;
    };
    std::vector<Placed> placed;
    placed.reserve(found.size());
    for (TWindow* w : found) placed.push_back({w, w->GetScreenRect()});
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.rect.y1 < b.rect.y1; });
    std::vector<TWindow*> order;
    order.reserve(placed.size());
    for (size_t start = 0; start < placed.size();) {
        const TRect& head = placed[start].rect;
        size_t end = start + 1;
        while (end < placed.size()) {
            const float centre = CentreOf(placed[end].rect).y;
            if (centre < static_cast<float>(head.y1) || centre >= static_cast<float>(head.y2)) break;
            ++end;
        }
        std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(start),
                         placed.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Placed& a, const Placed& b) { return a.rect.x1 < b.rect.x1; });
        for (size_t i = start; i < end; ++i) order.push_back(placed[i].window);
        start = end;
    }
    return order;
}

TWindow* pfFocusNext(TModalWindow* modal, TWindow* from, int step) {
    const std::vector<TWindow*> order = pfFocusOrder(modal);
    if (order.empty()) return nullptr;
    const auto at = std::find(order.begin(), order.end(), from);
    if (at == order.end()) return step >= 0 ? order.front() : order.back();
    const int count = static_cast<int>(order.size());
    const int index = static_cast<int>(at - order.begin());
    return order[static_cast<size_t>(((index + step) % count + count) % count)];
}

TWindow* pfFocusToward(TModalWindow* modal, TWindow* from, int dx, int dy) {
    if (!from) return nullptr;
    const TVec2 origin = CentreOf(from->GetScreenRect());
    TWindow* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (TWindow* candidate : pfFocusOrder(modal)) {
        if (candidate == from) continue;
        const TVec2 centre = CentreOf(candidate->GetScreenRect());
        const float offX = centre.x - origin.x, offY = centre.y - origin.y;
        const float along = offX * static_cast<float>(dx) + offY * static_cast<float>(dy);
        const float across = std::abs(offX * static_cast<float>(dy)) + std::abs(offY * static_cast<float>(dx));
        // Within about 63 degrees of the arrow: a widget far off to the side is not "that way".
        if (along < 1.0f || across > 2.0f * along) continue;
        // Sideways distance counts three times: the player expects the widget in line, not the nearest corner.
        const float score = along + 3.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

bool pfIsSkipKey(int kind, int key) {
    if (kind == TWindow::kKeyChar) return key == ' ';
    return key == TEvent::kEnter || key == TEvent::kEscape;
}

void pfDrawOutline(const TRect& r, int width, const TColor& colour) {
    TRenderer::FillRect(TRect(r.x1, r.y1, r.x2, r.y1 + width), colour);
    TRenderer::FillRect(TRect(r.x1, r.y2 - width, r.x2, r.y2), colour);
    TRenderer::FillRect(TRect(r.x1, r.y1 + width, r.x1 + width, r.y2 - width), colour);
    TRenderer::FillRect(TRect(r.x2 - width, r.y1 + width, r.x2, r.y2 - width), colour);
}

void pfDrawFocusGlow(const TRect& rect) {
    // Rings that fade outwards, in the amber of the game's candle-lit buttons.
    constexpr int kRings = 4;
    constexpr int kRingWidth = 2;
    constexpr float kAlpha[kRings] = {0.85f, 0.5f, 0.28f, 0.12f};
    for (int i = 0; i < kRings; ++i) {
        const TColor colour(1.0f, 0.74f, 0.32f, kAlpha[i]);
        const int in = 1 + i * kRingWidth, out = in + kRingWidth;
        pfDrawOutline(TRect(rect.x1 - out, rect.y1 - out, rect.x2 + out, rect.y2 + out), kRingWidth, colour);
    }
    TRenderer::FillRect(rect, TColor(1.0f, 0.85f, 0.55f, 0.10f));
}

}  // namespace PG50
