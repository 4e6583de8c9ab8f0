#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/statements/StatementBase.h"
#include "support/StatementStage.h"

namespace zxtest {

// A battle layer with the four drawing layers at their tags and z-orders, in a running scene, plus small
// generated frames for the pictures the statements show, so no sheet file is needed.
class Statements1To3Fixture : public StatementStage {
protected:
    void SetUp() override;

    // Children of the four drawing layers, in tag order 103 to 106.
    std::vector<size_t> childCounts() const;
};

} // namespace zxtest
