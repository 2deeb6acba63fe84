// A two-value particle data source, as the particle sprite's locus and up vector are.
#pragma once

#include "base/pgmath.h"
#include "particles/particlefunction.h"

namespace vtest {

class PointSource : public PG50::TParticleFunction {
public:
    explicit PointSource(PG50::TVec2 v) : value(v) {}
    int GetDimension() override { return 2; }
    void GetValue(float* values) override {
        values[0] = value.x;
        values[1] = value.y;
    }
    PG50::TVec2 value;
};

}  // namespace vtest
