// TParticleFunction: a named source of a few numbers that a particle script reads every update
// (where an emitter stands, which way is up).
#pragma once

namespace PG50 {

class TParticleFunction {
public:
    // Type identity for IsKindOf: each class compares against the address of its own ClassId.
    static const void* const ClassId;

    virtual ~TParticleFunction() = default;

    virtual const char* GetTypeName() const { return "TParticleFunction"; }
    virtual bool IsKindOf(const void* classId) const { return classId == ClassId; }

    // How many values GetValue writes (an emitter position or direction has 2). At most kMaxDimension.
    virtual int GetDimension() = 0;
    // Writes GetDimension() values into the particle system's value list.
    virtual void GetValue(float* values) = 0;

    static constexpr int kMaxDimension = 4;
};

}  // namespace PG50
