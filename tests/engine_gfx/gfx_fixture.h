// The fixture of the picture and sound tests: a headless platform over a fresh data folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/renderer.h"
#include "gfx/sprite.h"
#include "gfx/texture.h"
#include "png_fixture.h"
#include "sound/sound.h"
#include "harness.h"

namespace gfxtest {

using PG50::THeadlessBackend;

class GfxTest : public vtest::HarnessTest {
protected:
    vtest::HarnessOptions Options() override { return vtest::HarnessOptions::Fixtures(); }
    void SetUp() override {
        vtest::HarnessTest::SetUp();
        PG50::TRenderer::Reset();
    }
    void TearDown() override {
        // Sounds and voices belong to this test's backend; the next test gets a new one.
        PG50::TSoundManager::Shutdown();
        PG50::TRenderer::Reset();
        vtest::HarnessTest::TearDown();
    }

    THeadlessBackend& Backend() { return harness->Backend(); }

    // A picture of the given size in the data folder.
    void WritePicture(const std::string& name, int width, int height) {
        harness->WriteDataFile(name, MakePng(width, height));
    }
    PG50::TTextureRef Picture(const std::string& name, int width, int height) {
        WritePicture(name + ".png", width, height);
        return PG50::TTexture::Get(name.c_str());
    }

    // Runs `draw` inside one frame and returns what reached the backend.
    template <typename F>
    std::vector<THeadlessBackend::DrawRecord> DrawFrame(F&& draw) {
        Backend().ClearRecords();
        Backend().BeginFrame();
        PG50::TRenderer::Begin2d();
        draw();
        PG50::TRenderer::End2d();
        Backend().EndFrame();
        return Backend().GetFrameDraws();
    }

    static bool EndsWith(const std::string& text, const std::string& suffix) {
        return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
    // The file names (without folder) of the drawn pictures, in draw order.
    static std::vector<std::string> Names(const std::vector<THeadlessBackend::DrawRecord>& draws) {
        std::vector<std::string> names;
        for (const auto& d : draws) {
            const size_t slash = d.source.rfind('/');
            names.emplace_back(slash == std::string::npos ? d.source : d.source.substr(slash + 1));
        }
        return names;
    }
    static PG50::TVec2 Centre(const PG50::TQuad& q) {
        return (q.corners[0] + q.corners[1] + q.corners[2] + q.corners[3]) / 4.0f;
    }
    static float Distance(PG50::TVec2 a, PG50::TVec2 b) { return (a - b).Length(); }
};

}  // namespace gfxtest
