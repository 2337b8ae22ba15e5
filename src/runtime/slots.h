// Typed places where game modules keep their own data, one per type: in a world (what changes
// as it plays) and in the registry (the ids a module looks up once, when it registers), so
// that nothing of a module lives in process globals.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace cubi {

constexpr int kModuleSlots = 16;
constexpr int kIdSlots = 40;

// A type T that lives here names its place with `static constexpr int kSlot` (see
// game/slots.h); it is made, value-initialised, the first time it is asked for.
template <int N>
class SlotTable {
 public:
  template <class T>
  T& get() {
    static_assert(T::kSlot >= 0 && T::kSlot < N, "slot out of range");
    auto& p = slots_[T::kSlot];
    if (!p) p = std::make_unique<Holder<T>>();
    return static_cast<Holder<T>&>(*p).value;
  }
  // One that must have been made already: asking before is a fault of the program.
  template <class T>
  const T& made() const {
    static_assert(T::kSlot >= 0 && T::kSlot < N, "slot out of range");
    const auto& p = slots_[T::kSlot];
    if (!p) {
      std::fprintf(stderr, "internal error: slot %d read before it was filled\n", T::kSlot);
      std::abort();
    }
    return static_cast<const Holder<T>&>(*p).value;
  }

 private:
  struct Base {
    virtual ~Base() = default;
  };
  template <class T>
  struct Holder final : Base {
    T value{};
  };
  std::array<std::unique_ptr<Base>, N> slots_;
};

using ModuleSlots = SlotTable<kModuleSlots>;

}  // namespace cubi
