// The picture tests' data tree plus one test face and its descriptor (the headless glyph metrics are fixed).
#pragma once

#include <string>

#include "../engine_gfx/gfx_fixture.h"
#include "text/font.h"

namespace texttest {

// The first bytes of a TrueType file are all the headless backend reads of a font.
inline std::string FakeTtf() { return std::string("\0\1\0\0fake glyph tables", 22); }

class TextTest : public gfxtest::GfxTest {
protected:
    static constexpr int kSize = 20;                 // test texts use 20 px: 11 px per glyph, 12 in bold
    static constexpr int kAdvance = 11;
    static constexpr int kBoldAdvance = 12;

    void SetUp() override {
        gfxtest::GfxTest::SetUp();
        PG50::TFont::ResetDefaults();
        harness->WriteDataFile("fonts/test.ttf", FakeTtf());
        harness->WriteDataFile("fonts/test_font.mvec", "# the face of the tests\nfile = fonts/test.ttf\nsize = 20\n");
        harness->Backend().BeginFrame();
    }
    void TearDown() override {
        PG50::TFont::ResetDefaults();
        gfxtest::GfxTest::TearDown();
    }
};

}  // namespace texttest
