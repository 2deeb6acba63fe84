// A window type for the tests: it records what the window manager asks of it.
#pragma once

#include <string>
#include <vector>

#include "ui/window.h"
#include "ui_harness.h"

namespace vtest {

// Every call any probe received, as "<name>:<what>", in order.
std::vector<std::string>& ProbeLog();

// Sits in a layout like an ordinary window and writes down the calls it gets, so that a test can
// check them afterwards. Creation, Init, input and destruction go into the shared ProbeLog, while
// messages are kept in the probe itself. Init reads consume and animate from the layout: consume
// decides what the input handlers other than OnMouseLeave return, and animate starts the steps
// that OnTaskAnimate counts. ProbeTest registers Create first, since a layout can name the type
// only after that.
class TProbe : public PG50::TWindow {
public:
    static PG50::TWindow* Create() { return new TProbe(); }
    static PG50::TClassId Id() { return PG50::pfClassIdOf(&Create); }

    // The layout has not been read yet, so the entry carries "?" in place of a name.
    TProbe() { ProbeLog().push_back("?:constructor"); }
    ~TProbe() override { ProbeLog().push_back(GetName().std_str() + ":destructor"); }
    const char* GetTypeName() const override { return "TProbe"; }
    bool IsKindOf(PG50::TClassId id) const override { return id == Id() || TWindow::IsKindOf(id); }

    void Init(PG50::TWindowStyle& style) override {
        TWindow::Init(style);
        ProbeLog().push_back(GetName().std_str() + ":Init");
        consume = style.GetBool("consume", true);
        animate = style.GetInt("animate", 0);
        if (animate > 0) StartWindowAnimation(static_cast<uint32_t>(animate), 1);
    }
    void PostChildrenInit(PG50::TWindowStyle& style) override {
        TWindow::PostChildrenInit(style);
        ProbeLog().push_back(GetName().std_str() + ":PostChildrenInit(" + std::to_string(GetChildCount()) + ")");
    }
    bool OnNewParent() override {
        ProbeLog().push_back("?:OnNewParent");
        return true;
    }
    // With stopAfter at 3, steps 1 and 2 return true and step 3 returns false, which ends the
    // animation.
    bool OnTaskAnimate() override {
        ++steps;
        return steps < stopAfter;
    }
    bool OnMouseDown(const PG50::TVec2& p) override { return Note("down", p); }
    bool OnMouseUp(const PG50::TVec2& p) override { return Note("up", p); }
    bool OnMouseMove(const PG50::TVec2& p) override { return Note("move", p); }
    bool OnMouseLeave() override {
        ProbeLog().push_back(GetName().std_str() + ":leave");
        return false;
    }
    bool OnExtendedMouseEvent(const PG50::TVec2& p, int kind) override {
        return Note("extended" + std::to_string(kind), p);
    }
    bool OnChar(const PG50::str& text) override {
        // Logs the first byte alone; the cast keeps it positive, so a text starting with byte C3
        // gives char195.
        ProbeLog().push_back(GetName().std_str() + ":char" + std::to_string(static_cast<unsigned char>(text[0])));
        return consume;
    }
    bool OnMessage(const PG50::TMessage& message) override {
        messages.push_back(message);
        return consume;
    }

    bool consume = true;
    int animate = 0;
    int steps = 0;
    int stopAfter = 1 << 30;
    std::vector<PG50::TMessage> messages;

private:
    bool Note(const std::string& what, const PG50::TVec2& p) {
        ProbeLog().push_back(GetName().std_str() + ":" + what + "@" + std::to_string(static_cast<int>(p.x)) + "," +
                             std::to_string(static_cast<int>(p.y)));
        return consume;
    }
};

// A fixture with the probe registered as the layout type "Probe" and an empty log.
class ProbeTest : public UiHarnessTest {
protected:
    void SetUp() override {
        UiHarnessTest::SetUp();
        // Entries left by an earlier test in the same process could otherwise satisfy this test's
        // searches.
        ProbeLog().clear();
        Manager().AddWindowType("Probe", &TProbe::Create);
    }
};

}  // namespace vtest
