// The developers' Lua console: off without cheat mode; toggled, typed into and run when it is on.
#include <gtest/gtest.h>

#include "base/platform.h"
#include "ui/luaconsole.h"
#include "ui_harness.h"

namespace vtest {
namespace {

class ConsoleTest : public UiHarnessTest {
protected:
    static PG50::TEvent Key(int key, int modifiers = 0) {
        PG50::TEvent e;
        e.type = PG50::TEvent::kKeyDown;
        e.param1 = key;
        e.param2 = modifiers;
        return e;
    }
    static PG50::TEvent Char(char c) {
        PG50::TEvent e;
        e.type = PG50::TEvent::kChar;
        e.text[0] = c;
        return e;
    }
    void TypeLine(PG50::TLuaConsole& console, const std::string& line) {
        for (char c : line) console.HandleEvent(Char(c));
        console.HandleEvent(Key(PG50::TEvent::kEnter));
    }
    static constexpr int kF12 = PG50::TEvent::kF1 + 11;
};

TEST_F(ConsoleTest, WithoutCheatModeItTakesNothing) {
    PG50::TLuaConsole console;
    console.Init(768, 576);
    EXPECT_FALSE(console.IsEnabled());
    EXPECT_FALSE(console.HandleEvent(Key(kF12)));
    EXPECT_FALSE(console.HandleEvent(Char('x')));
    EXPECT_TRUE(Manager().GetOverlayWindows().empty());
}

TEST_F(ConsoleTest, ItTogglesRunsLinesAndShowsValues) {
    harness->Platform().SetConfig(PG50::TPlatform::kCheatMode, "1");
    PG50::TLuaConsole console;
    console.Init(768, 576);
    ASSERT_TRUE(console.IsEnabled());
    EXPECT_FALSE(console.HandleEvent(Char('x')));   // closed: the game gets it
    EXPECT_TRUE(console.HandleEvent(Key(kF12)));
    EXPECT_TRUE(console.IsOpen());
    TypeLine(console, "gFromConsole = 6 * 7");
    EXPECT_EQ(Global("gFromConsole"), 42);
    TypeLine(console, "gFromConsole + 1");
    EXPECT_EQ(console.GetLines().back(), PG50::str("43"));
    TypeLine(console, "print('a', 2)");
    EXPECT_EQ(console.GetLines().back(), PG50::str("a\t2"));
    TypeLine(console, "this is wrong");
    EXPECT_TRUE(console.GetLines().back().starts_with("error:"));
    // print is the game's own again afterwards.
    EXPECT_TRUE(Lua("gPrintIsLua = (print == _G.print) and 1 or 0"));
    // History: Up brings the last line back.
    console.HandleEvent(Key(PG50::TEvent::kUp));
    EXPECT_EQ(console.GetInput(), PG50::str("this is wrong"));
    console.HandleEvent(Key(PG50::TEvent::kBackspace));
    EXPECT_EQ(console.GetInput(), PG50::str("this is wron"));
    // Drawn while open, over everything.
    Frame();
    bool drawn = false;
    for (const auto& text : harness->FrameTexts()) drawn = drawn || text.find("> this is wron") != std::string::npos;
    EXPECT_TRUE(drawn);
    // Ctrl+backquote closes it; the backquote character that follows is not typed anywhere.
    EXPECT_TRUE(console.HandleEvent(Key('`', 2)));
    EXPECT_FALSE(console.IsOpen());
    EXPECT_TRUE(console.HandleEvent(Char('`')));
    EXPECT_FALSE(console.HandleEvent(Char('`')));
    console.ShutDown();
    EXPECT_TRUE(Manager().GetOverlayWindows().empty());
    EXPECT_FALSE(console.HandleEvent(Key(kF12)));
}

TEST_F(ConsoleTest, TheWindowManagerGoingFirstLeavesTheConsoleSafe) {
    harness->Platform().SetConfig(PG50::TPlatform::kCheatMode, "true");
    PG50::TLuaConsole console;
    console.Init(400, 300);
    PG50::TWindowManager::Destroy();   // deletes the panel it had adopted
    console.ShutDown();                // nothing left to delete twice
    EXPECT_FALSE(console.IsEnabled());
}

}  // namespace
}  // namespace vtest
