// TFxSprite: a sprite that runs one Lua particle system, with its two data sources (TEmitterLocus, where the
// sprite stands; TEmitterUp, which way is up for it), the script function "CreateFx" by which a particle
// script spawns child particle sprites, and TFxSpriteAnimTask, the one task that steps every particle sprite
// in fixed 12 ms steps.
#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "base/clock.h"
#include "base/pgmath.h"
#include "base/str.h"
#include "gfx/sprite.h"
#include "particles/luaparticlesystem.h"
#include "particles/particlefunction.h"

namespace veltrana {

class TFxSprite;
class TFxSpriteAnimTask;
using TFxSpriteRef = std::shared_ptr<TFxSprite>;
using TFxSpriteAnimTaskRef = std::shared_ptr<TFxSpriteAnimTask>;

// A two-value data source of a particle script.
class TEmitterPoint : public PG50::TParticleFunction {
public:
    explicit TEmitterPoint(PG50::TVec2 start) : value(start) {}
    int GetDimension() override { return 2; }
    void GetValue(float* values) override {
        values[0] = value.x;
        values[1] = value.y;
    }
    PG50::TVec2 value;
};

// "dLocus": where the particle sprite stands on screen.
class TEmitterLocus : public TEmitterPoint {
public:
    static const void* const ClassId;
    TEmitterLocus() : TEmitterPoint(PG50::TVec2(400, 300)) {}
    const char* GetTypeName() const override { return "TEmitterLocus"; }
    bool IsKindOf(const void* classId) const override {
        return classId == ClassId || PG50::TParticleFunction::IsKindOf(classId);
    }
};

// "dUp": the sprite's up direction on screen.
class TEmitterUp : public TEmitterPoint {
public:
    static const void* const ClassId;
    TEmitterUp() : TEmitterPoint(PG50::TVec2(0, -1)) {}
    const char* GetTypeName() const override { return "TEmitterUp"; }
    bool IsKindOf(const void* classId) const override {
        return classId == ClassId || PG50::TParticleFunction::IsKindOf(classId);
    }
};

class TFxSprite : public PG50::TSprite {
public:
    // A particle sprite on `layer` running the script `spec` (a data name). The sprite is returned even when
    // the script failed to load: its system is then empty and the particle task does not step it. `task` is
    // the task to step it with; empty means the shared TFxSpriteAnimTask.
    static TFxSpriteRef Create(int layer, const PG50::str& spec, const TFxSpriteAnimTaskRef& task = nullptr);

    // Public for std::make_shared; always made through Create.
    explicit TFxSprite(int layer);
    ~TFxSprite() override;

    // Loads `spec` (restart: into a fresh Lua state, so a one-shot effect plays again from its start) and
    // registers the sprite with the particle task. False when the script did not load.
    bool Init(const PG50::str& spec, const TFxSpriteAnimTaskRef& task, bool restart);

    const char* GetTypeName() const { return "TFxSprite"; }
    // Feeds the sprite's place and up direction to the script, then draws the children below the particles,
    // its own picture, the particles and the other children.
    void Draw(const PG50::TDrawSpec& parent = PG50::TDrawSpec(), int depth = -1) override;
    // Steps the particle system; nothing until the sprite has been drawn once (it has no place before).
    void Update(int32_t ms) override;

    PG50::TLuaParticleSystem& GetParticleSystem() { return system_; }
    const PG50::TLuaParticleSystem& GetParticleSystem() const { return system_; }
    bool isLoaded() const { return system_.has_data(); }
    // Runs a line of Lua in the particle system's own state ("gEffectActive = true;").
    void runLua(const PG50::str& text);
    const PG50::str& getSpec() const { return spec_; }
    // The folder of the script, which the specs of "CreateFx" are relative to; empty for a script at the top.
    const PG50::str& getFolder() const { return folder_; }
    bool isReady() const { return ready_; }
    const TEmitterLocus& getLocus() const { return locus_; }
    const TEmitterUp& getUp() const { return up_; }

    // The folder part of a script name: everything before its last "/".
    static PG50::str folderOf(const PG50::str& spec);

private:
    void bindScript();

    PG50::TVec3 offset_;
    TEmitterLocus locus_;
    TEmitterUp up_;
    PG50::TLuaParticleSystem system_;
    PG50::str spec_;
    PG50::str folder_;
    bool ready_ = false;
};

// The task that steps every registered particle sprite by 12 ms steps, at most 4 a run, until its system is
// done; then it lets the sprite go (a child sprite leaves its parent). At most one exists; it ends when no
// sprite is left and the next registration makes a new one.
class TFxSpriteAnimTask : public PG50::TAnimTask {
public:
    static constexpr uint32_t kStepMs = 12;
    static constexpr uint32_t kMaxSteps = 4;
    static constexpr uint32_t kRunDelayMs = 15;

    // The task, made and handed to the platform on first use.
    static TFxSpriteAnimTaskRef obtain();
    // The task that exists now, or null.
    static TFxSpriteAnimTaskRef current();
    // The clock the particles run on (the play window's animation clock); kept for later tasks too.
    static void setParticleClock(const PG50::TClockRef& clock);

    TFxSpriteAnimTask();
    ~TFxSpriteAnimTask() override;

    bool Animate() override;
    void add(const TFxSpriteRef& sprite);
    size_t size() const { return sprites_.size(); }
    bool holds(const TFxSpriteRef& sprite) const { return sprites_.count(sprite) > 0; }
    uint32_t getLastTime() const { return lastTime_; }
    // Moves the task onto `clock` and starts counting from its time now.
    void retarget(const PG50::TClockRef& clock);

private:
    std::set<std::weak_ptr<TFxSprite>, std::owner_less<std::weak_ptr<TFxSprite>>> sprites_;
    uint32_t lastTime_ = 0;
};

}  // namespace veltrana
