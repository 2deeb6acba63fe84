// TFxSprite and its companions: particle systems placed in the sprite tree, the "CreateFx" binding of their
// scripts, and the task that steps them.
#include "powerups/fx_sprite.h"

#include <lua.hpp>

#include <algorithm>
#include <vector>

#include "base/debug.h"
#include "base/platform.h"
#include "script/script.h"

using PG50::str;

namespace veltrana {

const void* const TEmitterLocus::ClassId = &TEmitterLocus::ClassId;
const void* const TEmitterUp::ClassId = &TEmitterUp::ClassId;

namespace {

constexpr const char* kCreateFxName = "CreateFx";
constexpr const char* kParentName = "gParent";

// The one particle task and the clock it runs on. The task belongs to the platform; this only looks at it.
std::weak_ptr<TFxSpriteAnimTask> gAnimTask;
std::weak_ptr<PG50::TClock> gParticleClock;

double numberField(lua_State* L, int table, const char* name, double fallback) {
    lua_getfield(L, table, name);
    const double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : fallback;
    lua_pop(L, 1);
    return value;
}

str stringField(lua_State* L, int table, const char* name) {
    lua_getfield(L, table, name);
    size_t length = 0;
    const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
    str value = text ? str(text, length) : str();
    lua_pop(L, 1);
    return value;
}

// CreateFx{x =, y =, layer =, spec =}: a child particle sprite of the script's own sprite, at (x, y) from it,
// running the script `spec` of the parent's folder.
int createFx(lua_State* L) {
    const int top = lua_gettop(L);
    try {
        lua_getglobal(L, kParentName);
        auto* parent = static_cast<TFxSprite*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        if (parent && lua_istable(L, 1)) {
            const float y = static_cast<float>(numberField(L, 1, "y", 0));
            const float x = static_cast<float>(numberField(L, 1, "x", 0));
            const int layer = static_cast<int>(numberField(L, 1, "layer", 0));
            str spec = stringField(L, 1, "spec");
            if (!parent->getFolder().empty()) spec = parent->getFolder() + "/" + spec;
            TFxSpriteRef child = TFxSprite::Create(layer, spec);
            child->GetDrawSpec().SetPosition(x, y);
            parent->AddChild(child, false);
        }
    } catch (...) {
        PG50::pfWriteDbg("!E! fxsprite::CreateFx thrown an exception!");
    }
    lua_settop(L, top);
    return 0;
}

}  // namespace

str TFxSprite::folderOf(const str& spec) {
    const size_t slash = spec.rfind("/");
    return slash == str::npos ? str() : spec.substr(0, slash);
}

TFxSprite::TFxSprite(int layer) : PG50::TSprite(layer) {}

TFxSprite::~TFxSprite() {
    // The system's state may outlive nothing of ours, but its sources point into this sprite.
    system_.RegisterDataSource("dLocus", nullptr);
    system_.RegisterDataSource("dUp", nullptr);
}

void TFxSprite::bindScript() {
    lua_State* L = system_.GetState();
    if (!L) return;
    lua_pushcclosure(L, createFx, 0);
    lua_setfield(L, LUA_GLOBALSINDEX, kCreateFxName);
    lua_pushlightuserdata(L, this);
    lua_setfield(L, LUA_GLOBALSINDEX, kParentName);
}

TFxSpriteRef TFxSprite::Create(int layer, const str& spec, const TFxSpriteAnimTaskRef& task) {
    auto sprite = std::make_shared<TFxSprite>(layer);
    sprite->bindScript();
    sprite->folder_ = folderOf(spec);
    if (!spec.empty())
        sprite->Init(spec, task, false);
    else
        PG50::pfWriteDbg("!E! fxSprite::Create()::particleSystem.has_data()=FALSE");
    return sprite;
}

bool TFxSprite::Init(const str& spec, const TFxSpriteAnimTaskRef& task, bool restart) {
    if (restart) {
        ready_ = false;
        system_.NewScript();
    }
    if (spec.empty()) {
        PG50::pfWriteDbg("!E! fxSprite::Init()::particleSystem.has_data()=FALSE");
        return true;
    }
    system_.RegisterDataSource("dLocus", &locus_);
    system_.RegisterDataSource("dUp", &up_);
    if (!system_.Load(spec)) {
        PG50::pfWriteDbg(str::getFormatted("!E! particle effect loading failed: %s", spec.c_str()));
        return false;
    }
    spec_ = spec;
    TFxSpriteAnimTaskRef stepper = task;
    if (stepper)
        PG50::pfWriteDbg("!E! task != FALSE");
    else
        stepper = TFxSpriteAnimTask::obtain();
    auto self = std::static_pointer_cast<TFxSprite>(shared_from_this());
    if (stepper) stepper->add(self);
    return true;
}

void TFxSprite::runLua(const str& text) {
    if (PG50::TScript* script = system_.GetScript()) script->DoLuaString(text, -1, 0);
}

void TFxSprite::Draw(const PG50::TDrawSpec& parent, int depth) {
    if (!IsVisible()) return;
    try {
        const PG50::TDrawSpec world = GetWorldSpec(parent);
        locus_.value = world.matrix.GetTranslation();
        up_.value = PG50::TVec2(world.matrix[1].x, -world.matrix[1].y);
        ready_ = true;
        if (depth != 0) DrawChildren(world, depth, true);
        DrawPicture(world);
        system_.Draw(offset_);
        if (depth != 0) DrawChildren(world, depth, false);
    } catch (...) {
        PG50::pfWriteDbg("!E! fxsprite::Draw thrown an exception!");
    }
}

void TFxSprite::Update(int32_t ms) {
    if (!ready_) return;
    try {
        system_.Update(ms);
    } catch (...) {
        PG50::pfWriteDbg("!E! fxsprite::Update thrown an exception!");
    }
}

TFxSpriteAnimTaskRef TFxSpriteAnimTask::current() {
    TFxSpriteAnimTaskRef task = gAnimTask.lock();
    return task && !task->IsDone() ? task : nullptr;
}

TFxSpriteAnimTaskRef TFxSpriteAnimTask::obtain() {
    if (TFxSpriteAnimTaskRef task = current()) return task;
    PG50::TPlatform* platform = PG50::TPlatform::GetInstance();
    if (!platform) return nullptr;
    auto task = std::make_shared<TFxSpriteAnimTask>();
    task->SetDelay(kRunDelayMs, PG50::TAnimTask::kRepeat);
    if (PG50::TClockRef clock = gParticleClock.lock()) task->retarget(clock);
    platform->AdoptTask(task);
    gAnimTask = task;
    return task;
}

void TFxSpriteAnimTask::setParticleClock(const PG50::TClockRef& clock) {
    gParticleClock = clock;
    if (TFxSpriteAnimTaskRef task = current()) task->retarget(clock);
}

TFxSpriteAnimTask::TFxSpriteAnimTask() : lastTime_(GetTime()) {}

TFxSpriteAnimTask::~TFxSpriteAnimTask() = default;

void TFxSpriteAnimTask::retarget(const PG50::TClockRef& clock) {
    SetClock(clock);
    // A new time line: counting from the old clock's time would make one huge or negative step.
    lastTime_ = GetTime();
}

void TFxSpriteAnimTask::add(const TFxSpriteRef& sprite) {
    if (sprite) sprites_.insert(sprite);
}

bool TFxSpriteAnimTask::Animate() {
    try {
        const uint32_t now = GetTime();
        const uint32_t elapsed = now - lastTime_;
        uint32_t steps = elapsed / kStepMs;
        // Particle time follows the clock step for step: the part of a step not yet due is kept for the
        // next run. A long frame is not made up for: past kMaxSteps the rest of it is dropped, so particles
        // never jump further than 48 ms at once.
        if (steps >= kMaxSteps) {
            steps = kMaxSteps;
            lastTime_ = now;
        } else {
            lastTime_ += steps * kStepMs;
        }
        // A step may create sprites (a script's "CreateFx") or end them; walk a copy.
        const std::vector<std::weak_ptr<TFxSprite>> entries(sprites_.begin(), sprites_.end());
        for (const std::weak_ptr<TFxSprite>& entry : entries) {
            TFxSpriteRef sprite = entry.lock();
            if (sprite && !sprite->GetParticleSystem().IsDone()) {
                for (uint32_t i = 0; i < steps; ++i) sprite->Update(static_cast<int32_t>(kStepMs));
                continue;
            }
            sprites_.erase(entry);
            if (sprite) {
                if (PG50::TSpriteRef parent = sprite->GetParent()) parent->RemoveChild(sprite);
            }
        }
        return !sprites_.empty();
    } catch (...) {
        PG50::pfWriteDbg("!E! fxsprite::Animate thrown an exception!");
        return false;
    }
}

}  // namespace veltrana
