// Typed places where game modules keep their own data in a world, one per type, so that two
// worlds in one process never share a module's memory.
#pragma once

#include <array>
#include <memory>

namespace cubi {

constexpr int kModuleSlots = 16;

// A type T that lives here names its place with `static constexpr int kSlot` (see
// game/slots.h); it is made, value-initialised, the first time it is asked for.
class ModuleSlots {
 public:
  template <class T>
  T& get() {
    static_assert(T::kSlot >= 0 && T::kSlot < kModuleSlots, "slot out of range");
    auto& p = slots_[T::kSlot];
    if (!p) p = std::make_unique<Holder<T>>();
    return static_cast<Holder<T>&>(*p).value;
  }

 private:
  struct Base {
    virtual ~Base() = default;
  };
  template <class T>
  struct Holder final : Base {
    T value{};
  };
  std::array<std::unique_ptr<Base>, kModuleSlots> slots_;
};

}  // namespace cubi
