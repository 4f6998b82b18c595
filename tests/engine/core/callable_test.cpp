// Callable: a callback wrapper that keeps small callables in itself and big ones in the pool.
// Every callable it holds is made, copied and destroyed exactly as often as the wrapper says.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/callable.h"

using engine::Callable;

namespace {

// Counts live copies through a shared counter; `pad` sets the size of the callable.
template <std::size_t Pad>
struct Counted {
  std::shared_ptr<int> live;
  std::array<char, Pad> pad{};
  int add = 0;
  explicit Counted(std::shared_ptr<int> l, int a) : live(std::move(l)), add(a) { ++*live; }
  Counted(const Counted& o) : live(o.live), pad(o.pad), add(o.add) { ++*live; }
  Counted(Counted&& o) noexcept : live(o.live), pad(o.pad), add(o.add) { ++*live; }
  ~Counted() { --*live; }
  int operator()(int x) const { return x + add; }
};

template <class F>
void CheckCopiesMovesAndDestroys() {
  auto live = std::make_shared<int>(0);
  {
    Callable<int(int)> a = F(live, 5);
    EXPECT_EQ(*live, 1);
    EXPECT_EQ(a(1), 6);
    Callable<int(int)> b = a;
    EXPECT_EQ(*live, 2) << "a copy owns its own callable";
    Callable<int(int)> c = std::move(a);
    EXPECT_FALSE(a) << "moved from: empty";
    EXPECT_EQ(*live, 2);
    EXPECT_EQ(c(2), 7);
    b = c;
    EXPECT_EQ(*live, 2) << "assignment drops the old callable";
    b = nullptr;
    EXPECT_EQ(*live, 1);
    c = Callable<int(int)>(F(live, 10));
    EXPECT_EQ(c(0), 10);
    EXPECT_EQ(*live, 1);
  }
  EXPECT_EQ(*live, 0) << "nothing left alive";
}

TEST(Callable, HoldsSmallAndLargeCallablesWithTheirCopiesCounted) {
  CheckCopiesMovesAndDestroys<Counted<8>>();    // kept in the wrapper
  CheckCopiesMovesAndDestroys<Counted<200>>();  // kept in a pool block
  CheckCopiesMovesAndDestroys<Counted<9000>>();  // beyond the pool's sizes: the heap
}

TEST(Callable, NullSourcesMakeEmptyCallablesAndCallingOneThrows) {
  Callable<void()> none;
  EXPECT_FALSE(none);
  EXPECT_THROW(none(), std::bad_function_call);
  EXPECT_FALSE(Callable<void()>(std::function<void()>())) << "an empty std::function";
  void (*fp)() = nullptr;
  EXPECT_FALSE(Callable<void()>(fp)) << "a null function pointer";
  int calls = 0;
  Callable<void()> fromFunction = std::function<void()>([&calls] { ++calls; });
  fromFunction();
  EXPECT_EQ(calls, 1);
}

TEST(Callable, PassesArgumentsAndResultsThrough) {
  std::string seen;
  Callable<void(const std::string&, std::unique_ptr<int>)> take = [&seen](const std::string& s, std::unique_ptr<int> p) {
    seen = s + std::to_string(*p);
  };
  take("v", std::make_unique<int>(3));
  EXPECT_EQ(seen, "v3");
  Callable<std::string(std::string)> echo = [](std::string s) { return s + s; };
  EXPECT_EQ(echo("ab"), "abab");
}

}  // namespace
