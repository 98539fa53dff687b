// Every test starts from the game's state at program start, whatever the tests before it left
// behind, so the tests pass in any order.
#include <gtest/gtest.h>

#include "engine/shell/form.h"

namespace {

class TResetStateListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& /*test*/) override { ResetAllState(); }
};

// Registered before main runs the tests; the listener list owns it.
const bool Registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new TResetStateListener);
  return true;
}();

}  // namespace
