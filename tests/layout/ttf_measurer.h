// Text metrics of the shipped fonts as the game's SDL backend measures them (SDL_ttf), behind the headless
// backend's font measurer, so layouts are checked at their real sizes without a display.
#pragma once

#include <map>
#include <string>

#include "headless/headless_backend.h"

struct _TTF_Font;

namespace layout_test {

class TtfMeasurer : public PG50::THeadlessBackend::TFontMeasurer {
public:
    TtfMeasurer();
    ~TtfMeasurer() override;
    bool Ready() const { return ready_; }

    uint32_t Open(const std::string& path, int pixelSize) override;
    void Close(uint32_t handle) override;
    bool Measure(uint32_t handle, const std::string& utf8, bool bold, int& width, int& height) override;
    int LineHeight(uint32_t handle) override;
    bool HasGlyphs(uint32_t handle, const std::string& utf8) override;

private:
    _TTF_Font* Face(uint32_t handle) const;

    bool ready_ = false;
    uint32_t next_ = 1;
    std::map<uint32_t, _TTF_Font*> fonts_;
};

}  // namespace layout_test
