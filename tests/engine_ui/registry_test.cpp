// The window registry on its own: windows live against a host that is not the window manager, and the
// registry keeps their ids, the mouse capture and the windows closed while a handler runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ui/modalwindow.h"
#include "ui/windowmanager.h"
#include "ui/windowregistry.h"

namespace vtest {
namespace {

// Records close requests and departures instead of acting on them, so a test can check what
// reached the host. The fixture builds a registry around this host, windows created afterwards
// register with it, and the dispatch scopes a test opens hold back the destruction of buried
// windows. The closed list keeps raw pointers and destroys nothing, while gone keeps ids, which
// can still be compared once the window itself no longer exists.
class FakeHost : public PG50::TWindowHost {
public:
    PG50::TModalWindow* GetScreenWindow() override { return screen; }
    void CloseWindow(PG50::TWindow* window) override { closed.push_back(window); }
    PG50::TTextureRef GetGUITexture(const PG50::str&) override { return nullptr; }
    bool DoLuaString(PG50::TWindow*, const PG50::str&) override { return false; }
    lua_State* GetLuaState() override { return nullptr; }
    void OnWindowGone(PG50::TWindow* window) override { gone.push_back(window->GetID()); }

    PG50::TModalWindow* screen = nullptr;
    std::vector<PG50::TWindow*> closed;
    std::vector<int> gone;
};

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A window manager left from an earlier test would break the check that windows here work
        // without one, so it goes before the registry is built.
        if (PG50::TWindowManager::Exists()) PG50::TWindowManager::Destroy();
        registry = std::make_unique<PG50::TWindowRegistry>(host);
    }
    // Runs after the windows local to the test body are destroyed, and while the host given to the
    // registry is still alive.
    void TearDown() override { registry.reset(); }

    bool Gone(int id) const { return std::find(host.gone.begin(), host.gone.end(), id) != host.gone.end(); }

    FakeHost host;
    std::unique_ptr<PG50::TWindowRegistry> registry;
};

TEST_F(RegistryTest, WindowsRegisterWithTheirHostAndAreForgottenWhenDestroyed) {
    auto a = std::make_unique<PG50::TWindow>();
    auto b = std::make_unique<PG50::TWindow>();
    EXPECT_EQ(PG50::TWindowRegistry::Get(), registry.get());
    EXPECT_FALSE(PG50::TWindowManager::Exists());   // no window needed the manager
    EXPECT_GT(a->GetID(), 0);
    EXPECT_GT(b->GetID(), a->GetID());
    EXPECT_EQ(registry->Find(a->GetID()), a.get());
    // Saved first, because the id is needed for the lookups after the window is destroyed.
    const int id = a->GetID();
    a.reset();
    EXPECT_EQ(registry->Find(id), nullptr);
    EXPECT_TRUE(Gone(id));
    EXPECT_EQ(registry->Find(b->GetID()), b.get());
    // An id is never given again, so a handler holding an old one cannot find a newer window by it.
    PG50::TWindow c;
    EXPECT_GT(c.GetID(), b->GetID());
}

TEST_F(RegistryTest, AWindowBuriedInsideAHandlerWaitsUntilTheOutermostHandlerEnds) {
    struct Case {
        // With 0 the window is destroyed within Bury itself. With 1 it lasts until the block ends.
        // With 3 the loop below closes two scopes, finding the window after each, and the block's
        // end closes the last.
        int scopes;   // DispatchScopes open around the Bury
    } cases[] = {{0}, {1}, {3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scopes);
        auto window = std::make_unique<PG50::TWindow>();
        PG50::TWindow* raw = window.get();
        const int id = window->GetID();
        {
            std::vector<std::unique_ptr<PG50::TWindowRegistry::DispatchScope>> scopes;
            for (int i = 0; i < c.scopes; ++i) scopes.push_back(std::make_unique<PG50::TWindowRegistry::DispatchScope>());
            registry->Bury(std::move(window));
            EXPECT_EQ(registry->GetPendingDestroyCount(), c.scopes > 0 ? 1u : 0u);
            EXPECT_EQ(registry->Find(id) != nullptr, c.scopes > 0);
            // Without a scope the window is already destroyed here, so raw may only be followed
            // when one is open.
            if (c.scopes > 0) {
                EXPECT_TRUE(raw->IsClosing());
            }
            while (scopes.size() > 1) {
                scopes.pop_back();
                EXPECT_NE(registry->Find(id), nullptr);   // an outer handler still runs
            }
        }
        EXPECT_EQ(registry->GetPendingDestroyCount(), 0u);
        EXPECT_EQ(registry->Find(id), nullptr);
        EXPECT_TRUE(Gone(id));
    }
}

TEST_F(RegistryTest, FlushIfIdleDestroysOnlyWhenNoOtherHandlerRuns) {
    for (const int outer : {0, 1}) {
        SCOPED_TRACE(outer);
        auto window = std::make_unique<PG50::TWindow>();
        const int id = window->GetID();
        std::unique_ptr<PG50::TWindowRegistry::DispatchScope> handler;
        if (outer) handler = std::make_unique<PG50::TWindowRegistry::DispatchScope>();
        {
            // Counts as a running handler too, yet FlushIfIdle tolerates it: with outer 0 the
            // window goes at once while this scope is still open. With outer 1 the flush leaves it
            // alone, and it is gone once the outer handler is reset.
            PG50::TWindowRegistry::DispatchScope own;
            registry->Bury(std::move(window));
            registry->FlushIfIdle();
            EXPECT_EQ(registry->Find(id) == nullptr, outer == 0);
        }
        handler.reset();
        EXPECT_EQ(registry->Find(id), nullptr);
    }
}

TEST_F(RegistryTest, TheCaptureGoesWithAWindowThatStopsTakingInputOrIsDestroyed) {
    auto window = std::make_unique<PG50::TWindow>();
    PG50::TWindow other;
    registry->SetCaptureId(window->GetID());
    other.RemoveFlags(PG50::TWindow::kEnabled);
    EXPECT_EQ(registry->GetCaptureId(), window->GetID());   // another window's flags do not matter
    window->RemoveFlags(PG50::TWindow::kShown);
    EXPECT_EQ(registry->GetCaptureId(), 0);
    // Shown and captured again, so that the last check depends on destruction alone.
    window->AddFlags(PG50::TWindow::kShown);
    registry->SetCaptureId(window->GetID());
    window.reset();
    EXPECT_EQ(registry->GetCaptureId(), 0);
}

TEST_F(RegistryTest, AWindowAsksItsHostToCloseAndForItsScreen) {
    auto screen = std::make_unique<PG50::TModalWindow>();
    host.screen = screen.get();
    PG50::TWindow loose;
    // A window without a parent gets its answer from the host's screen.
    EXPECT_EQ(loose.FindParentModal(), screen.get());
    auto* child = screen->AddChild(new PG50::TWindow());
    EXPECT_EQ(child->FindParentModal(), screen.get());
    // The host only notes the request, so the child stays alive in its parent and the pointer can
    // be compared below.
    child->Close();
    ASSERT_EQ(host.closed.size(), 1u);
    EXPECT_EQ(host.closed[0], child);
}

}  // namespace
}  // namespace vtest
