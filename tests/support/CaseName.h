#pragma once
// Names the rows of a parameterised table after their `name` field, so a failure says which case.
#include <gtest/gtest.h>

#include <string>

namespace varda::test {

struct CaseName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& row) const {
        return row.param.name;
    }
};

}  // namespace varda::test
