// TPlatform: configuration and switches, the display through the backend, time, random numbers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "base/platform.h"
#include "harness.h"

using namespace PG50;

namespace {
// Checks the platform object as the layer between settings and the backend. A value set on the
// platform is read back from the backend and, for display switches, the other way round as well.
// Time moves when the harness steps its clock, and the same step runs and drops finished tasks.
// The seed tests replace the single platform instance with a new one and carry the backend over,
// so a reference to the earlier instance must not be used after them.
class PlatformTest : public vtest::HarnessTest {
protected:
    vtest::HarnessOptions Options() override { return vtest::HarnessOptions::Fixtures(true); }
    TPlatform& platform() { return harness->Platform(); }
};

// Runs `body` with VELTRANA_SEED set (or unset for nullptr) on a platform made anew.
template <class Body>
void withSeedEnv(const char* value, Body body) {
    const char* old = std::getenv("VELTRANA_SEED");
    // Copied, because changing the environment may invalidate the pointer from getenv. Afterwards
    // the pointer serves just as a null test, which tells a variable set to empty text from one
    // that was not set.
    const std::string saved = old ? old : "";
    if (value) {
        setenv("VELTRANA_SEED", value, 1);
    } else {
        unsetenv("VELTRANA_SEED");
    }
    // The backend is taken out before the old platform is destroyed and given to the new one, so
    // it outlives the change. The variable is already set by then, so the new platform starts with
    // it in place.
    auto backend = TPlatform::GetInstance()->TakeBackend();
    TPlatform::Destroy();
    pfPGInit();
    TPlatform::GetInstance()->SetBackend(std::move(backend));
    body(*TPlatform::GetInstance());
    if (old) {
        setenv("VELTRANA_SEED", saved.c_str(), 1);
    } else {
        unsetenv("VELTRANA_SEED");
    }
}
}  // namespace

TEST_F(PlatformTest, ConfigurationAndSwitches) {
    EXPECT_EQ(platform().GetConfig(TPlatform::kGameVersion), "");
    EXPECT_EQ(platform().GetConfig(TPlatform::kGameVersion, "1.0"), "1.0");
    platform().SetConfig(TPlatform::kGameName, "Veltrana");
    EXPECT_EQ(platform().GetConfig(TPlatform::kGameName), "Veltrana");
    struct Case {
        const char* value;
        bool enabled;
    };
    // Just "1" and "true" switch on here. Other text such as "yes" counts as off, and so does an
    // empty value.
    for (const Case& c : {Case{"1", true}, Case{"true", true}, Case{"0", false}, Case{"yes", false}, Case{"", false}}) {
        platform().SetConfig(TPlatform::kCheatMode, c.value);
        EXPECT_EQ(platform().IsEnabled(TPlatform::kCheatMode), c.enabled) << c.value;
    }
    EXPECT_FALSE(platform().IsEnabled("never-set"));
    platform().SetEnabled(TPlatform::kCheatMode, true);
    EXPECT_TRUE(platform().IsEnabled(TPlatform::kCheatMode));
}

TEST_F(PlatformTest, DisplayGoesThroughTheBackend) {
    ASSERT_TRUE(platform().IsDisplayOpen());
    EXPECT_TRUE(platform().SetDisplay(1024, 768, true, true, 0));
    EXPECT_TRUE(harness->Backend().GetDisplayMode().fullscreen);
    EXPECT_TRUE(harness->Backend().GetDisplayMode().letterbox);
    EXPECT_TRUE(platform().IsFullscreen());
    // The switches follow a change made through SetDisplay. Further down, changing the letterbox
    // switch changes the backend's mode, so the two stay in step both ways.
    EXPECT_TRUE(platform().IsEnabled(TPlatform::kFullscreen));
    EXPECT_TRUE(platform().IsEnabled(TPlatform::kLetterbox));
    platform().SetFullscreen(false);
    EXPECT_FALSE(harness->Backend().IsFullscreen());
    EXPECT_TRUE(platform().IsLetterbox());
    platform().SetEnabled(TPlatform::kLetterbox, false);
    EXPECT_FALSE(harness->Backend().GetDisplayMode().letterbox);
    // A width of zero is refused with false.
    EXPECT_FALSE(platform().SetDisplay(0, 768, false, false, 0));
    platform().ShowCursor(false);
    EXPECT_FALSE(harness->Backend().IsCursorShown());
    platform().SetConfig(TPlatform::kWindowTitle, "Veltrana - a title");
    EXPECT_EQ(harness->Backend().GetTitle(), "Veltrana - a title");
}

TEST_F(PlatformTest, TimeIsTheBackendsClock) {
    const uint64_t start = platform().GetTime64();
    EXPECT_EQ(start, harness->Now());
    harness->Step(250);
    EXPECT_EQ(platform().GetTime64() - start, 250u);
    // The 32-bit time is the low half of the clock and wraps after about 49.7 days, hence the cast
    // on the expected side.
    EXPECT_EQ(platform().GetTime(), static_cast<uint32_t>(harness->Now()));
}

TEST_F(PlatformTest, FormatTimeUsesLocalTime) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const str year = platform().FormatTime("%Y");
    // Around New Year's midnight the two readings may differ by one.
    EXPECT_LE(std::abs(year.to_int() - (local.tm_year + 1900)), 1);
    const str stamp = platform().FormatTime("%d_%m_%Y_%H_%M_%S");
    // Five fields of two digits, one of four and five underscores: 10 + 4 + 5 = 19.
    EXPECT_EQ(stamp.length(), 19u);
    EXPECT_EQ(platform().FormatTime("plain text"), "plain text");
    EXPECT_EQ(platform().FormatTime(""), "");
}

TEST_F(PlatformTest, TasksAreOwnedAndDroppedWhenDone) {
    struct Once : TAnimTask {
        // Returning false means the task is done, so the first step that runs it also drops it.
        bool Animate() override { return false; }
    };
    auto task = std::make_shared<Once>();
    platform().AdoptTask(task);
    platform().AdoptTask(task);   // the same task twice is one task
    platform().AdoptTask(nullptr);
    EXPECT_EQ(platform().GetTaskCount(), 1u);
    // The weak pointer watches the task without owning it. Once the local pointer is reset, the
    // platform is the one keeping it alive.
    std::weak_ptr<Once> weak = task;
    task.reset();
    EXPECT_FALSE(weak.expired());   // the platform keeps it alive
    harness->Step(16);
    EXPECT_EQ(platform().GetTaskCount(), 0u);
    EXPECT_TRUE(weak.expired());
}

TEST_F(PlatformTest, RandomNumbersComeFromOneSeededGenerator) {
    TRandom reference(1);   // the harness seeds with 1
    // Both sides must draw in the same order and equally often. One extra draw on the platform's
    // generator would put all later comparisons out of step.
    EXPECT_EQ(platform().Rand(), reference.Next());
    EXPECT_EQ(platform().RandRange(0, 9), reference.RandRange(0, 9));
    EXPECT_EQ(platform().RandFloat(), reference.RandFloat());
}

TEST_F(PlatformTest, SeedFromTheEnvironment) {
    std::vector<uint32_t> first, second;
    withSeedEnv("424242", [&](TPlatform& p) {
        for (int i = 0; i < 5; ++i) first.push_back(p.Rand());
    });
    withSeedEnv("424242", [&](TPlatform& p) {
        for (int i = 0; i < 5; ++i) second.push_back(p.Rand());
    });
    EXPECT_EQ(first, second);
    // Equal runs alone would also pass with a fixed default seed. Comparing with a generator
    // seeded directly shows that the number in the variable was used.
    TRandom reference(424242);
    for (uint32_t v : first) EXPECT_EQ(v, reference.Next());

    harness->ClearDebug();
    // A value that is not a number leaves a log line naming the variable, and drawing a number
    // still works.
    withSeedEnv("not-a-number", [&](TPlatform& p) { p.Rand(); });
    EXPECT_TRUE(harness->DebugContains("VELTRANA_SEED"));
}
