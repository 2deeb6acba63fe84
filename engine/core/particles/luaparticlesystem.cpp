// The Lua particle system: emitters read from a script table, particles stepped and drawn as quads.
#include "luaparticlesystem.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <lua.hpp>

#include "base/debug.h"
#include "base/file.h"
#include "gfx/renderer.h"
#include "script/luabind.h"
#include "script/script.h"

namespace PG50 {

const void* const TParticleFunction::ClassId = &TParticleFunction::ClassId;

namespace {

constexpr float kPi = 3.14159265358979f;
// One call of Update never advances more than this; a stalled game does not fire a second's worth at once.
constexpr int32_t kMaxStepMs = 250;

// Each system gets its own generator, so particles never take numbers from the game's one.
uint64_t NextSeed() {
    static uint64_t systems = 0;
    return 0x9E3779B97F4A7C15ull * ++systems;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// A value from keys spread evenly over a particle's life.
float KeyAt(const std::vector<float>& keys, float t) {
    if (keys.empty()) return 1;
    if (keys.size() == 1) return keys[0];
    float pos = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(keys.size() - 1);
    size_t i = std::min(static_cast<size_t>(pos), keys.size() - 2);
    return Lerp(keys[i], keys[i + 1], pos - static_cast<float>(i));
}

TColor ColourAt(const std::vector<TColor>& keys, float t) {
    if (keys.empty()) return TColor();
    if (keys.size() == 1) return keys[0];
    float pos = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(keys.size() - 1);
    size_t i = std::min(static_cast<size_t>(pos), keys.size() - 2);
    float f = pos - static_cast<float>(i);
    const TColor& a = keys[i];
    const TColor& b = keys[i + 1];
    return TColor(Lerp(a.r, b.r, f), Lerp(a.g, b.g, f), Lerp(a.b, b.b, f), Lerp(a.a, b.a, f));
}

// print() inside a particle script goes to the debug output, tagged with the script.
int ScriptPrint(lua_State* L) {
    const str* name = pfClosureSelf<const str>(L);
    pfWriteDbg("particle script " + (name ? *name : str()) + ": " + pfPrintArguments(L));
    return 0;
}

// The fields of an emitter table, in the order they are read ("color" after "colour", so it wins).
enum Field : int {
    kTexture, kPosition, kOffset, kArea, kDirection, kSpread, kRate, kBurst, kDuration, kDelay, kGate, kLife,
    kSpeed, kGravity, kDrag, kColour, kColor, kAlpha, kSize, kSpin, kAngle, kAdditive, kNearest, kMax, kFinished,
    kFieldCount
};
constexpr std::string_view kFieldNames[kFieldCount] = {
    "texture", "position", "offset", "area", "direction", "spread", "rate", "burst", "duration", "delay", "gate",
    "life", "speed", "gravity", "drag", "colour", "color", "alpha", "size", "spin", "angle", "additive",
    "nearest", "max", "finished"};

// Pushes the field names, in field order, onto the stack: kFieldCount interned strings that every emitter
// table of this read is looked up with. The names are made once per Lua state and kept in its registry.
void PushFieldNames(lua_State* L) {
    static const char kRegistryKey = 0;
    lua_pushlightuserdata(L, const_cast<char*>(&kRegistryKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_createtable(L, kFieldCount, 0);
        for (int f = 0; f < kFieldCount; ++f) {
            lua_pushlstring(L, kFieldNames[f].data(), kFieldNames[f].size());
            lua_rawseti(L, -2, f + 1);
        }
        lua_pushlightuserdata(L, const_cast<char*>(&kRegistryKey));
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    const int names = lua_gettop(L);
    for (int f = 0; f < kFieldCount; ++f) lua_rawgeti(L, names, f + 1);
    lua_remove(L, names);
}

// The fields of the table given as the one argument, through ordinary lookups (__index included), as
// kFieldCount results in field order. Run protected: a metamethod may raise an error.
int GatherThroughLookups(lua_State* L) {
    if (!lua_checkstack(L, kFieldCount)) return luaL_error(L, "out of Lua stack");
    for (int f = 0; f < kFieldCount; ++f) lua_getfield(L, 1, kFieldNames[f].data());
    return kFieldCount;
}

// Reads one emitter table, warning once per field that has the wrong shape. The table's fields are first
// gathered into kFieldCount stack slots above it, then read from there in field order.
class FieldReader {
public:
    // The emitter table is at the top of the stack, the field names (PushFieldNames) start at stack index
    // `names`; the caller has made room for the slots.
    FieldReader(lua_State* L, int names, const str& script, int index, std::set<std::string>& warned)
        : L_(L), script_(script), index_(index), warned_(warned), table_(lua_gettop(L)), slots_(table_ + 1) {
        if (lua_getmetatable(L_, table_)) {
            // Its fields may come through __index: look each up as a script's own lookup would.
            lua_pop(L_, 1);
            lua_pushcfunction(L_, GatherThroughLookups);
            lua_pushvalue(L_, table_);
            if (lua_pcall(L_, 1, kFieldCount, 0) != 0) {
                const char* message = lua_tostring(L_, -1);
                error_ = message ? message : "error reading the emitter";
                lua_settop(L_, table_);
                lua_settop(L_, table_ + kFieldCount);   // every slot nil
            }
            return;
        }
        for (int f = 0; f < kFieldCount; ++f) {
            lua_pushvalue(L_, names + f);
            lua_rawget(L_, table_);
        }
    }
    // The error a metamethod raised while the fields were gathered (they then all read as absent).
    const std::string& Error() const { return error_; }
    // Leaves the emitter table at the top again.
    ~FieldReader() { lua_settop(L_, table_); }
    FieldReader(const FieldReader&) = delete;
    FieldReader& operator=(const FieldReader&) = delete;

    float Number(Field field, float fallback) {
        const int at = Slot(field);
        float value = fallback;
        if (lua_type(L_, at) == LUA_TNUMBER) {
            value = Finite(static_cast<float>(lua_tonumber(L_, at)), fallback);
        } else if (!lua_isnil(L_, at)) {
            Warn(field, "a number");
        }
        return value;
    }

    bool Bool(Field field, bool fallback) {
        const int at = Slot(field);
        return lua_isnil(L_, at) ? fallback : lua_toboolean(L_, at) != 0;
    }

    // A text into `out` (which keeps its storage: the same names are read step after step); none: empty.
    void String(Field field, str& out) {
        const int at = Slot(field);
        if (lua_type(L_, at) == LUA_TSTRING) {
            out.assign(StringAt(at));
        } else {
            out.assign({});
            if (!lua_isnil(L_, at)) Warn(field, "a string");
        }
    }

    // A number, or {low, high}.
    void Range(Field field, float& low, float& high) {
        const int at = Slot(field);
        if (lua_type(L_, at) == LUA_TNUMBER) {
            low = high = Finite(static_cast<float>(lua_tonumber(L_, at)), low);
        } else if (lua_istable(L_, at)) {
            low = Element(at, 1, low);
            high = Element(at, 2, low);
            if (high < low) std::swap(low, high);
        } else if (!lua_isnil(L_, at)) {
            Warn(field, "a number or {low, high}");
        }
    }

    bool Vec2(Field field, TVec2& out) {
        const int at = Slot(field);
        if (lua_istable(L_, at)) {
            out = TVec2(Element(at, 1, 0), Element(at, 2, 0));
            return true;
        }
        if (!lua_isnil(L_, at)) Warn(field, "{x, y}");
        return false;
    }

    // A radius, or {rx, ry}: the ellipse particles are born in. Negative radii count as 0.
    void Area(Field field, TVec2& out) {
        const int at = Slot(field);
        if (lua_type(L_, at) == LUA_TNUMBER) {
            const float r = Finite(static_cast<float>(lua_tonumber(L_, at)), 0);
            out = TVec2(r, r);
        } else if (lua_istable(L_, at)) {
            out = TVec2(Element(at, 1, 0), Element(at, 2, 0));
        } else if (!lua_isnil(L_, at)) {
            Warn(field, "a radius or {rx, ry}");
        }
        out = TVec2(std::max(0.0f, out.x), std::max(0.0f, out.y));
    }

    // A data source name or a fixed {x, y}.
    void SourceOrVec2(Field field, str& source, TVec2& value) {
        const int at = Slot(field);
        if (lua_type(L_, at) == LUA_TSTRING) {
            source.assign(StringAt(at));
        } else if (lua_istable(L_, at)) {
            source.assign({});
            value = TVec2(Element(at, 1, 0), Element(at, 2, 0));
        } else if (!lua_isnil(L_, at)) {
            Warn(field, "a data source name or {x, y}");
        }
    }

    // A number, or a list of numbers.
    void Keys(Field field, std::vector<float>& out) {
        const int at = Slot(field);
        if (lua_type(L_, at) == LUA_TNUMBER) {
            out.assign(1, Finite(static_cast<float>(lua_tonumber(L_, at)), 1));
        } else if (lua_istable(L_, at)) {
            float keys[kMaxKeys];
            const int count = std::min(static_cast<int>(lua_objlen(L_, at)), kMaxKeys);
            for (int i = 0; i < count; ++i) keys[i] = Element(at, i + 1, 1);
            if (count > 0) out.assign(keys, keys + count);
        } else if (!lua_isnil(L_, at)) {
            Warn(field, "a number or a list of numbers");
        }
    }

    // One {r, g, b, a} or a list of them.
    void Colours(Field field, std::vector<TColor>& out) {
        const int at = Slot(field);
        if (lua_istable(L_, at)) {
            lua_rawgeti(L_, at, 1);
            const bool single = lua_type(L_, -1) == LUA_TNUMBER;
            lua_pop(L_, 1);
            TColor keys[kMaxKeys];
            int count = 0;
            if (single) {
                keys[count++] = ColourIn(at);
            } else {
                const int listed = std::min(static_cast<int>(lua_objlen(L_, at)), kMaxKeys);
                for (int i = 1; i <= listed; ++i) {
                    lua_rawgeti(L_, at, i);
                    if (lua_istable(L_, -1)) keys[count++] = ColourIn(lua_gettop(L_));
                    else Warn(field, "a list of {r, g, b, a}");
                    lua_pop(L_, 1);
                }
            }
            if (count > 0) out.assign(keys, keys + count);
        } else if (!lua_isnil(L_, at)) {
            Warn(field, "{r, g, b, a} or a list of them");
        }
    }

private:
    // A list of keys (colours, alphas, sizes) is read up to this long.
    static constexpr int kMaxKeys = 16;

    static float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

    // The stack slot holding a field's value.
    int Slot(Field field) const { return slots_ + field; }

    // Up to the first NUL byte, as the name's C form would be.
    std::string_view StringAt(int at) { return std::string_view(lua_tostring(L_, at)); }

    // Element i of the table at stack index `table` (absolute) when it is a number.
    float Element(int table, int i, float fallback) {
        lua_rawgeti(L_, table, i);
        float value = lua_type(L_, -1) == LUA_TNUMBER ? Finite(static_cast<float>(lua_tonumber(L_, -1)), fallback)
                                                      : fallback;
        lua_pop(L_, 1);
        return value;
    }

    // The {r, g, b, a} at stack index `table` (absolute).
    TColor ColourIn(int table) {
        auto c = [&](int i) { return std::clamp(Element(table, i, 1), 0.0f, 1.0f); };
        return TColor(c(1), c(2), c(3), c(4));
    }

    void Warn(Field field, const char* shape) {
        const char* key = kFieldNames[field].data();   // the names are literals: NUL-terminated
        std::string id = script_.std_str() + '\n' + std::to_string(index_) + key;
        if (!warned_.insert(id).second) return;
        pfWriteDbg(str::getFormatted("!W! particle script %s: emitter %d: '%s' should be %s", script_.c_str(),
                                     index_, key, shape));
    }

    lua_State* L_;
    const str& script_;
    int index_;
    std::set<std::string>& warned_;
    const int table_, slots_;
    std::string error_;
};

const TParticleEmitterDef& EmitterDefaults() {
    static const TParticleEmitterDef defaults;
    return defaults;
}

std::set<std::string>& Warned() {
    // Per process: a script that is loaded again and again (a restarted effect) warns once.
    static std::set<std::string>* warned = new std::set<std::string>();
    return *warned;
}

}  // namespace

TLuaParticleSystem::TLuaParticleSystem() : random_(NextSeed()) { OpenState(); }

TLuaParticleSystem::~TLuaParticleSystem() { CloseState(); }

void TLuaParticleSystem::OpenState() {
    state_ = luaL_newstate();
    if (state_ == nullptr) {
        pfWriteDbg("!E! TLuaParticleSystem: no memory for a Lua state");
        return;
    }
    // Particle scripts describe effects; they get no files, no processes and no module loader.
    static const luaL_Reg kLibraries[] = {
        {"", luaopen_base}, {LUA_TABLIBNAME, luaopen_table}, {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math}};
    for (const luaL_Reg& lib : kLibraries) {
        lua_pushcfunction(state_, lib.func);
        lua_pushstring(state_, lib.name);
        lua_call(state_, 1, 0);
    }
    for (const char* name : {"dofile", "loadfile", "load", "loadstring", "module", "require"}) {
        lua_pushnil(state_);
        lua_setglobal(state_, name);
    }
    pfRegisterClosure(state_, "print", ScriptPrint, &scriptName_);
    script_ = std::make_unique<TScript>(state_);
}

void TLuaParticleSystem::CloseState() {
    script_.reset();
    if (state_ != nullptr) lua_close(state_);
    state_ = nullptr;
}

void TLuaParticleSystem::Clear() {
    emitters_.clear();
    particles_.clear();
    loaded_ = false;
    hasUpdateHook_ = false;
}

void TLuaParticleSystem::Fail(const str& message) {
    pfWriteDbg("!E! particle script " + message);
    Clear();
}

void TLuaParticleSystem::NewScript() {
    lua_State* old = state_;
    state_ = nullptr;
    script_.reset();
    Clear();
    OpenState();
    if (old == nullptr || state_ == nullptr) {
        if (old) lua_close(old);
        return;
    }
    // Carry the host's globals over: C functions (with plain upvalues) and light userdata.
    lua_pushnil(old);
    while (lua_next(old, LUA_GLOBALSINDEX) != 0) {
        if (lua_type(old, -2) == LUA_TSTRING) {
            const char* name = lua_tostring(old, -2);
            lua_getglobal(state_, name);
            const bool taken = !lua_isnil(state_, -1);
            lua_pop(state_, 1);
            if (!taken && lua_type(old, -1) == LUA_TLIGHTUSERDATA) {
                lua_pushlightuserdata(state_, lua_touserdata(old, -1));
                lua_setglobal(state_, name);
            } else if (!taken && lua_iscfunction(old, -1)) {
                int up = 0;
                bool plain = true;
                while (const char* upName = lua_getupvalue(old, -1, up + 1)) {
                    (void)upName;
                    switch (lua_type(old, -1)) {
                        case LUA_TNIL: lua_pushnil(state_); break;
                        case LUA_TBOOLEAN: lua_pushboolean(state_, lua_toboolean(old, -1)); break;
                        case LUA_TNUMBER: lua_pushnumber(state_, lua_tonumber(old, -1)); break;
                        case LUA_TLIGHTUSERDATA: lua_pushlightuserdata(state_, lua_touserdata(old, -1)); break;
                        case LUA_TSTRING: {
                            size_t length = 0;
                            const char* bytes = lua_tolstring(old, -1, &length);
                            lua_pushlstring(state_, bytes, length);
                            break;
                        }
                        default: plain = false;
                    }
                    lua_pop(old, 1);
                    if (!plain) break;
                    ++up;
                }
                if (plain) {
                    lua_pushcclosure(state_, lua_tocfunction(old, -1), up);
                    lua_setglobal(state_, name);
                } else {
                    lua_pop(state_, up);
                    pfWriteDbg(str("!W! TLuaParticleSystem::NewScript: '") + name +
                               "' holds Lua values and does not carry over");
                }
            }
        }
        lua_pop(old, 1);
    }
    lua_close(old);
}

void TLuaParticleSystem::RegisterDataSource(const str& name, TParticleFunction* source) {
    if (source == nullptr) sources_.erase(name);
    else sources_[name] = source;
}

bool TLuaParticleSystem::ReadDataSource(const str& name, float* values, int& dimension) const {
    auto it = sources_.find(name);
    if (it == sources_.end()) return false;
    dimension = it->second->GetDimension();
    if (dimension < 0 || dimension > TParticleFunction::kMaxDimension) {
        dimension = 0;
        return false;
    }
    it->second->GetValue(values);
    return true;
}

TVec2 TLuaParticleSystem::SourcePoint(const str& name, TVec2 fallback) const {
    if (name.empty()) return fallback;
    float values[TParticleFunction::kMaxDimension] = {};
    int dimension = 0;
    if (!ReadDataSource(name, values, dimension) || dimension < 2) {
        std::string key = scriptName_.std_str() + '\n' + name.std_str();
        if (Warned().insert(key).second) {
            pfWriteDbg("!W! particle script " + scriptName_ + ": no two-value data source '" + name + "'");
        }
        return fallback;
    }
    return TVec2(values[0], values[1]);
}

bool TLuaParticleSystem::Load(const str& scriptName) {
    Clear();
    scriptName_ = scriptName;
    emittedTotal_ = 0;
    if (state_ == nullptr) {
        Fail(scriptName + ": no Lua state");
        return false;
    }
    std::optional<std::string> text = pfReadFile(scriptName);
    if (!text) {
        Fail(scriptName + ": cannot be read");
        return false;
    }
    const std::string chunk = "@" + scriptName.std_str();
    if (luaL_loadbuffer(state_, text->data(), text->size(), chunk.c_str()) != 0 ||
        lua_pcall(state_, 0, 0, 0) != 0) {
        const char* error = lua_tostring(state_, -1);
        str message = error ? str(error) : str(scriptName + ": unknown error");
        lua_pop(state_, 1);
        Fail(message);
        return false;
    }
    if (!ReadEmitters()) return false;
    // A hook taken away later is noticed when it is next called.
    lua_getglobal(state_, "update");
    hasUpdateHook_ = lua_isfunction(state_, -1);
    lua_pop(state_, 1);
    loaded_ = true;
    return true;
}

bool TLuaParticleSystem::ReadEmitters(uint32_t which) {
    lua_getglobal(state_, "emitters");
    if (!lua_istable(state_, -1)) {
        lua_pop(state_, 1);
        Fail(scriptName_ + ": the script sets no 'emitters' table");
        return false;
    }
    // Room for the field names, an emitter table's slots (FieldReader) and what reading them pushes.
    if (!lua_checkstack(state_, 2 * kFieldCount + 8)) {
        lua_pop(state_, 1);
        Fail(scriptName_ + ": out of Lua stack reading the emitters");
        return false;
    }
    int count = static_cast<int>(lua_objlen(state_, -1));
    if (count > kMaxEmitters) {
        if (Warned().insert(scriptName_.std_str() + "\ncount").second) {
            pfWriteDbg(str::getFormatted("!W! particle script %s: %d emitters, only the first %d are used",
                                         scriptName_.c_str(), count, kMaxEmitters));
        }
        count = kMaxEmitters;
    }
    if (static_cast<int>(emitters_.size()) != count) which = kAllEmitters;
    if (static_cast<int>(emitters_.size()) > count) {
        // Particles of emitters the script dropped go with them.
        std::erase_if(particles_, [count](const TParticle& p) { return p.emitter >= count; });
        emitters_.resize(count);
    }
    emitters_.resize(count);
    if (which == 0) {
        lua_pop(state_, 1);
        return true;
    }
    const int list = lua_gettop(state_);
    PushFieldNames(state_);
    for (int i = 0; i < count; ++i) {
        if ((which >> i & 1u) == 0) continue;
        lua_rawgeti(state_, list, i + 1);
        // Read afresh each time: the table is the truth, a field the hook removed is back at its default. The
        // copy of the defaults keeps the storage of the def's texts and lists, so a step allocates nothing.
        TParticleEmitterDef& d = emitters_[i].def;
        d = EmitterDefaults();
        if (lua_istable(state_, -1)) {
            FieldReader f(state_, list + 1, scriptName_, i + 1, Warned());
            if (!f.Error().empty()) {
                const str message = str::getFormatted("%s: emitter %d: %s", scriptName_.c_str(), i + 1,
                                                      f.Error().c_str());
                lua_settop(state_, list - 1);
                Fail(message);
                return false;
            }
            f.String(kTexture, d.texture);
            f.SourceOrVec2(kPosition, d.positionSource, d.position);
            f.Vec2(kOffset, d.offset);
            f.Area(kArea, d.area);
            f.SourceOrVec2(kDirection, d.directionSource, d.direction);
            d.spreadDegrees = std::clamp(f.Number(kSpread, 360), 0.0f, 360.0f);
            d.rate = std::clamp(f.Number(kRate, 0), 0.0f, 10000.0f);
            d.burst = static_cast<int>(std::clamp(f.Number(kBurst, 0), 0.0f, 10000.0f));
            d.duration = std::max(0.0f, f.Number(kDuration, 0));
            d.delay = std::max(0.0f, f.Number(kDelay, 0));
            f.String(kGate, d.gate);
            f.Range(kLife, d.lifeMin, d.lifeMax);
            d.lifeMin = std::max(1.0f, d.lifeMin);
            d.lifeMax = std::max(d.lifeMin, d.lifeMax);
            f.Range(kSpeed, d.speedMin, d.speedMax);
            f.Vec2(kGravity, d.gravity);
            d.drag = std::clamp(f.Number(kDrag, 0), 0.0f, 1.0f);
            f.Colours(kColour, d.colours);
            f.Colours(kColor, d.colours);
            f.Keys(kAlpha, d.alphas);
            f.Keys(kSize, d.sizes);
            f.Range(kSpin, d.spinMin, d.spinMax);
            f.Range(kAngle, d.angleMin, d.angleMax);
            d.additive = f.Bool(kAdditive, false);
            d.nearest = f.Bool(kNearest, false);
            d.maxParticles = static_cast<int>(std::clamp(f.Number(kMax, 500), 0.0f,
                                                         static_cast<float>(kMaxParticlesPerSystem)));
            d.finished = f.Bool(kFinished, false);
        } else {
            d.finished = true;
            if (Warned().insert(scriptName_.std_str() + "\nshape" + std::to_string(i)).second) {
                pfWriteDbg(str::getFormatted("!W! particle script %s: emitter %d is not a table",
                                             scriptName_.c_str(), i + 1));
            }
        }
        lua_pop(state_, 1);
    }
    lua_settop(state_, list - 1);
    return true;
}

bool TLuaParticleSystem::CallUpdateHook(int32_t ms) {
    lua_getglobal(state_, "update");
    if (!lua_isfunction(state_, -1)) {
        lua_pop(state_, 1);
        hasUpdateHook_ = false;
        return true;
    }
    const int base = lua_gettop(state_) - 1;
    lua_pushnumber(state_, ms);
    if (lua_pcall(state_, 1, LUA_MULTRET, 0) != 0) {
        const char* error = lua_tostring(state_, -1);
        str message = error ? str(error) : str(scriptName_ + ": error in update");
        lua_pop(state_, 1);
        Fail(message);
        return false;
    }
    const uint32_t which = ChangedEmitters(base + 1, lua_gettop(state_));
    lua_settop(state_, base);
    return ReadEmitters(which);
}

uint32_t TLuaParticleSystem::ChangedEmitters(int first, int last) const {
    if (first > last) return kAllEmitters;   // nothing returned: anything may have changed
    if (first == last && lua_type(state_, first) == LUA_TBOOLEAN) {
        return lua_toboolean(state_, first) ? kAllEmitters : 0;
    }
    if (first == last && lua_isnil(state_, first)) return kAllEmitters;
    uint32_t which = 0;
    for (int at = first; at <= last; ++at) {
        const lua_Number n = lua_type(state_, at) == LUA_TNUMBER ? lua_tonumber(state_, at) : 0;
        if (n < 1 || n > kMaxEmitters || n != std::floor(n)) {
            // Not an answer the hook may give: read everything rather than miss a change.
            if (Warned().insert(scriptName_.std_str() + "\nupdate answer").second) {
                pfWriteDbg("!W! particle script " + scriptName_ +
                           ": update() should return nothing, true, false or emitter numbers; every emitter is "
                           "read again");
            }
            return kAllEmitters;
        }
        which |= 1u << (static_cast<int>(n) - 1);
    }
    return which;
}

bool TLuaParticleSystem::GateOpen(const EmitterState& emitter) const {
    if (emitter.def.gate.empty()) return true;
    lua_getglobal(state_, emitter.def.gate.c_str());
    bool open = lua_toboolean(state_, -1) != 0;
    // Scripts written for 0/1 flags count 0 as closed, as a C programmer would expect.
    if (lua_type(state_, -1) == LUA_TNUMBER && lua_tonumber(state_, -1) == 0) open = false;
    lua_pop(state_, 1);
    return open;
}

bool TLuaParticleSystem::CanEmitAgain(const EmitterState& e) const {
    const TParticleEmitterDef& d = e.def;
    if (d.finished) return false;
    if (d.duration > 0 && e.emitTime >= d.duration) return false;
    if (!d.gate.empty()) return true;   // it may open again
    if (d.rate > 0) return true;
    return d.burst > 0 && !e.burstDone;
}

bool TLuaParticleSystem::IsDone() const {
    if (!loaded_) return true;
    if (!particles_.empty()) return false;
    for (const EmitterState& e : emitters_) {
        if (CanEmitAgain(e)) return false;
    }
    return true;
}

void TLuaParticleSystem::Emit(EmitterState& emitter, uint16_t index, int count) {
    const TParticleEmitterDef& d = emitter.def;
    count = std::min(count, d.maxParticles - emitter.live);
    count = std::min(count, kMaxParticlesPerSystem - static_cast<int>(particles_.size()));
    if (count <= 0) return;
    const TVec2 origin = SourcePoint(d.positionSource, d.position) + d.offset;
    TVec2 dir = d.directionSource.empty() ? d.direction : SourcePoint(d.directionSource, d.direction);
    const float centre = (dir.x == 0 && dir.y == 0) ? -kPi / 2 : std::atan2(dir.y, dir.x);
    const float spread = d.spreadDegrees * kPi / 180.0f;
    for (int n = 0; n < count; ++n) {
        TParticle p;
        p.position = origin;
        if (d.area.x > 0 || d.area.y > 0) {
            // Uniform over the ellipse's surface.
            const float around = random_.RandFloat() * 2 * kPi;
            const float out = std::sqrt(random_.RandFloat());
            p.position += TVec2(std::cos(around) * d.area.x * out, std::sin(around) * d.area.y * out);
        }
        const float angle = centre + (random_.RandFloat() - 0.5f) * spread;
        const float speed = Lerp(d.speedMin, d.speedMax, random_.RandFloat());
        p.velocity = TVec2(std::cos(angle) * speed, std::sin(angle) * speed);
        p.life = Lerp(d.lifeMin, d.lifeMax, random_.RandFloat());
        p.angle = Lerp(d.angleMin, d.angleMax, random_.RandFloat());
        p.spin = Lerp(d.spinMin, d.spinMax, random_.RandFloat());
        p.emitter = index;
        particles_.push_back(p);
    }
    emitter.live += count;
    emittedTotal_ += static_cast<uint64_t>(count);
}

void TLuaParticleSystem::Update(int32_t ms) {
    if (!loaded_ || ms <= 0) return;
    ms = std::min(ms, kMaxStepMs);
    if (hasUpdateHook_ && !CallUpdateHook(ms)) return;
    const float dt = static_cast<float>(ms);

    // Move the living first, so that particles born in this step start exactly at their emitter.
    for (size_t i = 0; i < particles_.size();) {
        TParticle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            if (p.emitter < emitters_.size()) --emitters_[p.emitter].live;
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        const TParticleEmitterDef& d = emitters_[p.emitter].def;
        p.velocity += d.gravity * dt;
        if (d.drag > 0) p.velocity = p.velocity * std::max(0.0f, 1.0f - d.drag * dt);
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
        ++i;
    }

    // No Lua runs in this loop, so a gate global that several emitters share is looked up once.
    const str* lastGate = nullptr;
    bool lastGateOpen = false;
    for (size_t i = 0; i < emitters_.size(); ++i) {
        EmitterState& e = emitters_[i];
        const TParticleEmitterDef& d = e.def;
        const float before = e.elapsed;
        e.elapsed += dt;
        if (!CanEmitAgain(e) || e.elapsed <= d.delay) {
            e.wasActive = false;
            continue;
        }
        if (lastGate == nullptr || *lastGate != d.gate) {
            lastGate = &d.gate;
            lastGateOpen = GateOpen(e);
        }
        if (!lastGateOpen) {
            e.wasActive = false;
            e.owed = 0;
            continue;
        }
        // The part of this step that falls after the delay and inside the duration.
        float active = std::min(dt, e.elapsed - std::max(before, d.delay));
        if (d.duration > 0) active = std::min(active, d.duration - e.emitTime);
        active = std::max(0.0f, active);
        e.emitTime += active;
        if (!e.wasActive) {
            // Each time the emitter comes on (the first time, and each time its gate opens) it fires its burst.
            e.wasActive = true;
            if (d.burst > 0) Emit(e, static_cast<uint16_t>(i), d.burst);
            e.burstDone = true;
        }
        e.owed += d.rate * active / 1000.0f;
        const int whole = static_cast<int>(e.owed);
        e.owed -= static_cast<float>(whole);
        if (whole > 0) Emit(e, static_cast<uint16_t>(i), whole);
    }
}

void TLuaParticleSystem::Draw(const TVec3& offset) {
    if (particles_.empty()) return;
    for (EmitterState& e : emitters_) {
        if (e.def.texture != e.loadedTexture) {
            e.loadedTexture = e.def.texture;
            e.texture = e.def.texture.empty() ? TTextureRef() : TTexture::Get(e.def.texture);
        }
    }
    const TVec2 shift(offset.x, offset.y);
    static constexpr TVec2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const TParticle& p : particles_) {
        const EmitterState& e = emitters_[p.emitter];
        if (!e.texture) continue;
        const float t = p.age / p.life;
        const float size = KeyAt(e.def.sizes, t);
        if (size <= 0) continue;
        TColor colour = ColourAt(e.def.colours, t);
        colour.a *= std::clamp(KeyAt(e.def.alphas, t), 0.0f, 1.0f);
        if (colour.a <= 0) continue;
        const float hw = static_cast<float>(e.texture->GetWidth()) * size / 2;
        const float hh = static_cast<float>(e.texture->GetHeight()) * size / 2;
        const float c = std::cos(p.angle), s = std::sin(p.angle);
        const TVec2 centre = p.position + shift;
        const TVec2 local[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
        TQuad quad;
        for (int k = 0; k < 4; ++k) {
            quad.corners[k] = centre + TVec2(local[k].x * c - local[k].y * s, local[k].x * s + local[k].y * c);
            quad.uv[k] = kUv[k];
        }
        TRenderer::DrawQuad(e.texture->GetId(), quad, colour, e.def.additive  ? BlendMode::kAdditive
                                                          : e.def.nearest ? BlendMode::kAlphaNearest
                                                                          : BlendMode::kAlpha);
    }
}

}  // namespace PG50
