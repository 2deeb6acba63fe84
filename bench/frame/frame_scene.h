// The scene both frame benchmarks draw: 100 rotating pictures with two children each (300 sprites),
// with alpha, tint and one child on a negative layer, as on a busy board.
#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file.h"
#include "gfx/renderer.h"
#include "gfx/sprite.h"
#include "gfx/texture.h"
#include "png_fixture.h"

namespace framebench {

// A data folder with the scene's pictures; removed by the destructor.
class SceneData {
public:
    SceneData() {
        // The process id in the folder name keeps two runs at the same time from writing into, or
        // deleting, each other's pictures.
        root_ = std::filesystem::temp_directory_path() / ("veltrana_frame_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "pics");
        std::ofstream(root_ / "pics/item.png", std::ios::binary) << gfxtest::MakePng(40, 40, 200, 120, 40);
        std::ofstream(root_ / "pics/glow.png", std::ios::binary) << gfxtest::MakePng(48, 48, 255, 255, 255, 128);
        std::ofstream(root_ / "pics/tile.png", std::ios::binary) << gfxtest::MakePng(40, 40, 60, 90, 160);
        // MakeScene looks its textures up by names relative to this root, so a SceneData has to
        // exist before MakeScene is called.
        PG50::pfSetDataRoot(root_.string());
    }
    ~SceneData() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

private:
    std::filesystem::path root_;
};

// Only the parents are returned; the children are reached through them. The three textures are
// fetched once and shared by the sprites that use them.
inline std::vector<PG50::TSpriteRef> MakeScene() {
    std::vector<PG50::TSpriteRef> scene;
    auto item = PG50::TTexture::Get("pics/item");
    auto glow = PG50::TTexture::Get("pics/glow");
    auto tile = PG50::TTexture::Get("pics/tile");
    for (int i = 0; i < 100; ++i) {
        auto parent = PG50::TSprite::Create(0, item);
        // Twenty columns and five rows, 40 apart: i = 47 gives column 7 and row 2, so x = 92 + 280
        // = 372 and y = 170 + 80 = 250.
        parent->GetDrawSpec().SetPosition(92.0f + (i % 20) * 40.0f, 170.0f + (i / 20) * 40.0f);
        // Five alpha values in turn, 0.5 to 0.9: i = 47 has remainder 2 and gets 0.7.
        parent->GetDrawSpec().alpha = 0.5f + (i % 5) * 0.1f;
        auto under = PG50::TSprite::Create(-1, tile);
        auto over = PG50::TSprite::Create(1, glow);
        over->GetDrawSpec().flags |= PG50::TDrawSpec::kAdditive;
        over->GetDrawSpec().Scale(0.75f);
        over->GetDrawSpec().color = PG50::TColor(1, 0.8f, 0.4f, 1);
        parent->AddChild(under);
        parent->AddChild(over);
        scene.push_back(parent);
    }
    return scene;
}

inline void DrawScene(const std::vector<PG50::TSpriteRef>& scene) {
    PG50::TRenderer::Begin2d();
    for (const auto& sprite : scene) {
        // The vector is const but the sprites it refers to are not: each call changes the parents'
        // specs, so successive frames do not draw the same picture.
        sprite->GetDrawSpec().Rotate(0.01f);
        sprite->Draw();
    }
    PG50::TRenderer::End2d();
}

}  // namespace framebench
