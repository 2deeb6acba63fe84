// TLuaParticleSystem: particles driven by emitters that a Lua script describes, one Lua state per system.
//
// A script sets a global table `emitters`, one table per emitter (all fields optional):
//   texture = "particlesystems/magic_glow"  picture of every particle (TTexture::Get); none: nothing drawn
//   position = "dLocus" | {x, y}            a data source name or a fixed point;  offset = {dx, dy} added
//   area = {rx, ry}                         particles are born anywhere in this ellipse round the point (a
//                                           number: a circle); none: all at the point
//   direction = "dUp" | {x, y}              centre of the emission cone (default straight up, {0, -1})
//   spread = 360                            width of the cone in degrees
//   rate = 40                               particles per second
//   burst = 12                              particles at once each time the emitter comes on
//   duration = 800                          ms of emitting (0 or none: no limit); time with a closed gate
//                                           does not count
//   delay = 0                               ms before the emitter starts
//   gate = "gEffectActive"                  emits only while that global is true; without `duration` the
//                                           emitter then waits for the next true and never finishes
//   life = {600, 900}                       ms, random in the range (a single number: fixed)
//   speed = {0.05, 0.12}                    pixels per ms, random in the range
//   gravity = {0, 0.0002}                   pixels per ms per ms
//   drag = 0                                fraction of the velocity lost per ms
//   colour = {{1,1,1,1}, {1,0.5,0,0}}       rgba keys spread evenly over the life (also `color`)
//   alpha = {1, 0}                          keys multiplying the colour's alpha over the life
//   size = {1.0, 0.2}                       keys of the picture's scale over the life
//   spin = {-0.002, 0.002}                  radians per ms, random in the range;  angle = {0, 6.28} at birth
//   additive = true                         colours add up on the display
//   nearest = true                          the nearest texel is read, not four filtered: for big soft pictures
//                                           (the same look, less work for a software rasterizer); not additive
//   max = 500                               live particles of this emitter at most
// An optional `function update(ms)` runs before every step; it may change the emitters' fields or set
// `finished = true` on an emitter to end it at once. What it returns says which tables are read again after
// it: nothing (nil, true) every emitter; `false` none; emitter numbers (`return 1, 3`) those. When the list of
// emitters has grown or shrunk, every one is read.
// The system is done when no emitter can emit again and no particle lives.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/pgmath.h"
#include "base/random.h"
#include "base/str.h"
#include "gfx/texture.h"
#include "particlefunction.h"

struct lua_State;

namespace PG50 {

class TScript;

// One emitter as its script table describes it.
struct TParticleEmitterDef {
    str texture;
    str positionSource;               // empty: `position` is fixed
    TVec2 position;
    TVec2 offset;
    TVec2 area;                       // radii of the ellipse particles are born in; 0: at the point
    str directionSource;              // empty: `direction` is fixed
    TVec2 direction{0, -1};
    float spreadDegrees = 360;
    float rate = 0;                   // per second
    int burst = 0;
    float duration = 0;               // ms, 0 = no limit
    float delay = 0;                  // ms
    str gate;                         // empty: always on
    float lifeMin = 1000, lifeMax = 1000;
    float speedMin = 0, speedMax = 0;
    TVec2 gravity;
    float drag = 0;
    std::vector<TColor> colours{TColor(1, 1, 1, 1)};
    std::vector<float> alphas{1};
    std::vector<float> sizes{1};
    float spinMin = 0, spinMax = 0;
    float angleMin = 0, angleMax = 0;
    bool additive = false;
    bool nearest = false;
    int maxParticles = 500;
    bool finished = false;            // set by the script to end the emitter now
};

struct TParticle {
    TVec2 position;                   // display coordinates, before the draw offset
    TVec2 velocity;                   // pixels per ms
    float age = 0, life = 1;          // ms
    float angle = 0, spin = 0;        // radians, radians per ms
    uint16_t emitter = 0;
};

class TLuaParticleSystem {
public:
    static constexpr int kMaxParticlesPerSystem = 4000;
    static constexpr int kMaxEmitters = 32;
    static constexpr uint32_t kAllEmitters = 0xFFFFFFFFu;   // one bit per emitter

    // A system with an empty script and no particles (it is done until a script loads).
    TLuaParticleSystem();
    virtual ~TLuaParticleSystem();
    TLuaParticleSystem(const TLuaParticleSystem&) = delete;
    TLuaParticleSystem& operator=(const TLuaParticleSystem&) = delete;

    // Runs the script (a data name) in this system's Lua state and reads its emitters. A missing file or a
    // script error writes the error, with file and line, to the debug output; the system is then empty
    // and done, and false is returned.
    virtual bool Load(const str& scriptName);
    // Advances emission and particles by `ms` milliseconds (the script's update hook first).
    virtual void Update(int32_t ms);
    // Draws every live particle moved by `offset` (x, y; z is unused), in the renderer's current coordinates.
    virtual void Draw(const TVec3& offset);
    // True when no emitter can emit again and no particle lives; an empty system is done.
    bool IsDone() const;
    // True once a script has loaded (and has not failed since).
    bool has_data() const { return loaded_; }

    // A fresh Lua state: particles, emitters and script globals are gone. Globals the host put there (C
    // functions and light userdata, such as a "CreateFx" binding and its "gParent") carry over, as do the
    // data sources; Load then runs the script again.
    void NewScript();
    // The system's own Lua state, for the host's bindings and globals ("gEffectActive = true;"). Valid until
    // the next NewScript; null only when Lua could not make a state.
    TScript* GetScript() { return script_.get(); }
    lua_State* GetState() const { return state_; }

    // Named sources read by emitters ("dLocus", "dUp"); not owned, must outlive the system or be replaced.
    // A null source removes the name.
    void RegisterDataSource(const str& name, TParticleFunction* source);
    // Values of a source now; false when no source has that name.
    bool ReadDataSource(const str& name, float* values, int& dimension) const;

    const str& GetScriptName() const { return scriptName_; }
    size_t GetParticleCount() const { return particles_.size(); }
    size_t GetEmitterCount() const { return emitters_.size(); }
    const std::vector<TParticle>& GetParticles() const { return particles_; }
    const TParticleEmitterDef& GetEmitter(size_t index) const { return emitters_[index].def; }
    // Particles born since the script loaded (tests and statistics).
    uint64_t GetEmittedCount() const { return emittedTotal_; }

private:
    struct EmitterState {
        TParticleEmitterDef def;
        TTextureRef texture;
        str loadedTexture;            // the name `texture` was fetched for
        float elapsed = 0;            // ms since the system loaded
        float emitTime = 0;           // ms the emitter has been emitting (what `duration` limits)
        float owed = 0;               // fractional particles carried to the next step
        bool burstDone = false;
        bool wasActive = false;       // emitting in the previous step
        int live = 0;
    };

    void OpenState();
    void CloseState();
    void Clear();
    void Fail(const str& message);
    // Reads the emitter tables whose bit is set in `which` (bit i: emitter i + 1); a change in their number
    // reads every one.
    bool ReadEmitters(uint32_t which = kAllEmitters);
    bool CallUpdateHook(int32_t ms);
    // The emitters the hook's results (stack `first` to `last`) say it changed, as ReadEmitters' bits.
    uint32_t ChangedEmitters(int first, int last) const;
    bool GateOpen(const EmitterState& emitter) const;
    bool CanEmitAgain(const EmitterState& emitter) const;
    void Emit(EmitterState& emitter, uint16_t index, int count);
    TVec2 SourcePoint(const str& name, TVec2 fallback) const;

    lua_State* state_ = nullptr;
    std::unique_ptr<TScript> script_;  // wraps state_ for the host; gone before the state closes
    std::map<str, TParticleFunction*> sources_;
    std::vector<EmitterState> emitters_;
    std::vector<TParticle> particles_;
    str scriptName_;
    bool loaded_ = false;
    bool hasUpdateHook_ = false;
    uint64_t emittedTotal_ = 0;
    TRandom random_;
};

}  // namespace PG50
